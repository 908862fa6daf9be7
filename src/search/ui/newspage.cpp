#include "search/ui/newspage.h"

NewsPage::NewsPage(Tform1* main, QWidget* parent) : QWidget(parent), m_main(main) {}
