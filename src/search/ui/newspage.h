#pragma once

#include "search/ui/resultlistpage.h"

class LinkLabel;
class QLabel;
class QMenu;

// TabSheet7 "新闻资讯" of Pageweb: the news list `Listview2` that the news digests fill.
class NewsPage : public ResultListPage
{
    Q_OBJECT
  public:
    explicit NewsPage(Tform1* main, QWidget* parent = nullptr);

    QMenu* popupMenu2() const { return m_popupMenu2; }
    LinkLabel* urlLabel3() const { return m_urlLabel3; }
    QLabel* label25() const { return m_label25; }

    // A news digest by its worker ("csearcherNew") or digest name ("new", "stock", "game",
    // "sport"): shows this page, clears the list and starts the worker.
    bool startDigest(const QByteArray& name);

  public slots:
    void Listview2SelectItem(int row);
    void MenuItem3Click(); // open in the built-in browser
    void MenuItem5Click(); // open in the default browser
    void NewButtonClick(); // the four digests
    void stocknewsClick();
    void GameNewClick();
    void sportClick();

  private:
    QMenu* m_popupMenu2;
    LinkLabel* m_urlLabel3;
    QLabel* m_label25;
};
