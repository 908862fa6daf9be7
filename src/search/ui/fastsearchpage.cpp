#include "search/ui/fastsearchpage.h"

FastSearchPage::FastSearchPage(Tform1* main, QWidget* parent) : QWidget(parent), m_main(main) {}
