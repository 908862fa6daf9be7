// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/ui/resultlistpage.h"

class LinkLabel;
class QLabel;
class QMenu;

// The news page ("新闻资讯"): the news list that the news digests fill.
class NewsPage : public ResultListPage
{
    Q_OBJECT
  public:
    explicit NewsPage(PageHost* host, QWidget* parent = nullptr);

    QMenu* newsMenu() const { return m_newsMenu; }
    LinkLabel* newsUrlLink() const { return m_newsUrlLink; }
    QLabel* newsTitle() const { return m_newsTitle; }

    // A news digest by its worker ("csearcherNew") or digest name ("new", "stock", "game",
    // "sport"): shows this page, clears the list and starts the worker.
    bool startDigest(const QByteArray& name);

  public slots:
    void showNewsItem(int row);
    void openNewsInBrowser();        // open in the built-in browser
    void openNewsInDefaultBrowser(); // open in the default browser
    void showNewsFlash();            // the four digests
    void showStockNews();
    void showGameNews();
    void showSportsNews();

  private:
    QMenu* m_newsMenu;
    LinkLabel* m_newsUrlLink;
    QLabel* m_newsTitle;
};
