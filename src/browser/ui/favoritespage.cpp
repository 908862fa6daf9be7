#include "browser/ui/favoritespage.h"

FavoritesPage::FavoritesPage(Tform1* main, QWidget* parent) : QWidget(parent), m_main(main) {}
