#pragma once

#include <QWidget>

class Tform1;

// TabSheet5 "Fast Search!" of Pageweb: the result list, its toolbar and the info pages.
class ResultsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ResultsPage(Tform1* main, QWidget* parent = nullptr);

private:
    Tform1* m_main;
};
