#include "category/ui/auxsearchpage.h"

AuxSearchPage::AuxSearchPage(Tform1* main, QWidget* parent) : QWidget(parent), m_main(main) {}
