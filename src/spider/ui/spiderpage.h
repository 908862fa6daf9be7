#pragma once

#include <QWidget>

class Tform1;

// TabSheet11 "网际蜘蛛" of pagecon: the image spider controls.
class SpiderPage : public QWidget
{
    Q_OBJECT
public:
    explicit SpiderPage(Tform1* main, QWidget* parent = nullptr);

private:
    Tform1* m_main;
};
