#include "spider/ui/spiderpage.h"

SpiderPage::SpiderPage(Tform1* main, QWidget* parent) : QWidget(parent), m_main(main) {}
