#include "search/ui/resultspage.h"

ResultsPage::ResultsPage(Tform1* main, QWidget* parent) : QWidget(parent), m_main(main) {}
