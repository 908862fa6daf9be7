#pragma once

#include <QWidget>

class Tform1;

// TabSheet3 "收藏夹" of pagecon: the favourites list.
class FavoritesPage : public QWidget
{
    Q_OBJECT
  public:
    explicit FavoritesPage(Tform1* main, QWidget* parent = nullptr);

  private:
    Tform1* m_main;
};
