#pragma once

#include <QWidget>

class Tform1;

// TabSheet4 "分类搜索" of pagecon: the category search.
class CategoryPage : public QWidget
{
    Q_OBJECT
public:
    explicit CategoryPage(Tform1* main, QWidget* parent = nullptr);

private:
    Tform1* m_main;
};
