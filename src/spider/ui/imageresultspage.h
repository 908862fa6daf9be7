#pragma once

#include <QWidget>

class Tform1;

// TabSheet12 "图片搜索" of Pageweb: image spider results and preview.
class ImageResultsPage : public QWidget
{
    Q_OBJECT
public:
    explicit ImageResultsPage(Tform1* main, QWidget* parent = nullptr);

private:
    Tform1* m_main;
};
