#pragma once

#include <QWidget>

class Tform1;

// TabSheet1 "快速搜索" of pagecon: keyword box, search categories, search button.
class FastSearchPage : public QWidget
{
    Q_OBJECT
public:
    explicit FastSearchPage(Tform1* main, QWidget* parent = nullptr);

private:
    Tform1* m_main;
};
