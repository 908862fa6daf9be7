#pragma once

#include <QWidget>

class Tform1;

// TabSheet2 "域名申请" of pagecon: domain-name registration.
class DomainPage : public QWidget
{
    Q_OBJECT
public:
    explicit DomainPage(Tform1* main, QWidget* parent = nullptr);

private:
    Tform1* m_main;
};
