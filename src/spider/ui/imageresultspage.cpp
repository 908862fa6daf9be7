#include "spider/ui/imageresultspage.h"

ImageResultsPage::ImageResultsPage(Tform1* main, QWidget* parent) : QWidget(parent), m_main(main) {}
