#pragma once

#include <QWidget>

class Tform1;

// TabSheet10 "辅助搜索" of pagecon: stock quotes, news digests, special engines.
class AuxSearchPage : public QWidget
{
    Q_OBJECT
public:
    explicit AuxSearchPage(Tform1* main, QWidget* parent = nullptr);

private:
    Tform1* m_main;
};
