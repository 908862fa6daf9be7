#pragma once

#include <QWidget>

class Tform1;

// TabSheet7 "新闻资讯" of Pageweb: the news list.
class NewsPage : public QWidget
{
    Q_OBJECT
public:
    explicit NewsPage(Tform1* main, QWidget* parent = nullptr);

private:
    Tform1* m_main;
};
