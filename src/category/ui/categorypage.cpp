#include "category/ui/categorypage.h"

CategoryPage::CategoryPage(Tform1* main, QWidget* parent) : QWidget(parent), m_main(main) {}
