// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/keyword.h"
#include "search/resultrow.h"
#include "shell/command.h"
#include "shell/listappearance.h"
#include "shell/statuspanel.h"

#include <QByteArray>
#include <functional>

class HttpClients;
class IniFile;
class QAction;
class QMenu;
class QObject;
class QString;
class QWidget;
class SearchWorkers;
class WebView;

// What the pages see of the main window that holds them: questions and requests, never
// another page. The window answers them from the pages it owns.
class PageHost
{
  public:
    virtual ~PageHost() = default;

    // The window itself, as the parent of dialogs.
    virtual QWidget* hostWidget() const = 0;

    // A command's QAction, wherever it lives; null when that part of the window is not
    // built yet.
    virtual QAction* command(Command command) const = 0;
    // A top-level menu: the favourites menu, which the browser commands rebuild.
    virtual QMenu* favoritesMenu() const = 0;

    // Browser: open in a new tab / in the current tab when it is blank (see TabManager).
    virtual void openInNewTab(const QString& url) = 0;
    virtual void openInBlankTab(const QString& url) = 0;
    // The current tab's view. The browser starts (first tab, start pages) on first use of
    // these three; until then there is no tab.
    virtual WebView* currentView() = 0;
    // Selects the browser page of the right-hand page control.
    virtual void showBrowser() = 0;
    // Selects a page of either page control.
    virtual void showPage(QWidget* page) = 0;
    // Selects the page that shows the list: the fast search results or the news.
    virtual void showResultList(ResultList list) = 0;
    // The left panel: hidden and shown again by "信息栏".
    virtual void hideInfoPanel() = 0;
    virtual void showStatusBar() = 0;
    virtual void showIconLegend() = 0;

    virtual void setStatusText(StatusPanel panel, const QString& text) = 0;

    // The keyword as typed in the fast search page's keyword box.
    virtual QString typedKeyword() const = 0;
    // The keyword-form menu of the fast search page, shared with the category search: its
    // checked item says how a typed keyword is converted.
    virtual QMenu* keywordFormMenu() const = 0;
    virtual KeywordForm keywordForm() const = 0;
    // Starts a worker, by class or category name ("csearchVCL", "sport"), into the list,
    // which is cleared first; the keyword as given. False when the roster has no such worker.
    virtual bool startWorker(ResultList list, const QByteArray& worker,
                             const QByteArray& keyword) = 0;

    virtual HttpClients* clients() const = 0;
    virtual SearchWorkers* searchWorkers() const = 0;
    // websearch.dat beside the executable, for the category search.
    virtual const IniFile& categoryFile() const = 0;

    virtual const ListAppearance& listAppearance() const = 0;
    virtual void setListAppearance(const ListAppearance& look) = 0;
    // Calls apply with each new look until receiver is destroyed.
    virtual void watchListAppearance(QObject* receiver,
                                     std::function<void(const ListAppearance&)> apply) = 0;

    // The two prompts the options window switches.
    virtual void setAskOnExit(bool on) = 0;
    virtual void setAskOnCloseAll(bool on) = 0;

  protected:
    PageHost() = default;
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;
};
