#include "category/ui/domainpage.h"

DomainPage::DomainPage(Tform1* main, QWidget* parent) : QWidget(parent), m_main(main) {}
