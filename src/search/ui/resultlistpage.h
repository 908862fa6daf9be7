// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "shell/commandtable.h"
#include "shell/pagedialogs.h"

#include <QByteArray>
#include <QStringList>
#include <QWidget>

class PageHost;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class ResultListModel;
class ResultListView;
class SearchSession;
struct RosterEntry;

// What the two result pages share: a list that workers fill, and opening an address in the
// built-in or the default browser.
class ResultListPage : public QWidget
{
    Q_OBJECT
  public:
    // merge: rows of one address are one row, the list can be ordered and asked for more
    // pages (the main list).
    ResultListPage(PageHost* host, const QStringList& headers, const QList<int>& widths,
                   QWidget* parent = nullptr, bool merge = false);

    ResultListModel* model() const { return m_model; }
    ResultListView* view() const { return m_view; }
    // The commands of the page's own bars and menus.
    QAction* command(Command command) const { return m_commands.find(command); }

    // Clears the list and starts the worker, whose rows are appended to the list in order. A
    // search still running for this list is cancelled first and its rows are dropped.
    void startWorker(const RosterEntry& entry, const QByteArray& keyword = {});
    // Status panel 3 once a search or digest has ended.
    inline static const QString SearchDoneText = QStringLiteral("搜索完成");
    // By worker class name ("csearchVCL") or category name ("websearch", "sport"); false
    // when the roster has no such worker.
    bool startWorker(const QByteArray& name, const QByteArray& keyword = {});
    // The roster's worker by class name or category name; null when there is none.
    static const RosterEntry* findWorker(const QByteArray& name);

    void setDialogs(const PageDialogs& dialogs) { m_dialogs = dialogs; }
    // 1 while this list's search runs (its rows all arrive before its end), else 0.
    int activeWorkers() const;
    SearchSession* session() const { return m_session; }

    // The line under the list: progress while a search runs, then how every engine did, with
    // the per-engine table one click away.
    QWidget* statusLine() const { return m_statusLine; }
    QLabel* searchStatus() const { return m_searchStatus; }
    QProgressBar* searchProgress() const { return m_searchProgress; }
    QToolButton* reportButton() const { return m_reportButton; }
    // "下一页" and "排序" (the main list only; null otherwise).
    QPushButton* nextPageButton() const { return m_nextPageButton; }
    QComboBox* orderBox() const { return m_orderBox; }

  public slots:
    // Ends the running search with the rows found so far.
    void stopSearch();
    bool isSearching() const;
    // The per-engine table of the last search.
    void showSearchReport();
    // The selected row's address in a new browser tab (also a double-click on a row).
    void openSelectedInNewTab();
    // Asks the engines that answered for their next page; nothing while a page is fetched.
    bool nextPage();
    // Removes the selected rows.
    void removeSelectedRows();

  signals:
    void workerEnded();
    void searchRunningChanged(bool running);

  protected:
    // Shows the browser page and navigates its current view to the trimmed address; nothing
    // for an empty address or "about:blank".
    void openInBrowser(const QString& address);
    // Hands the address to the default browser; nothing for an empty address or
    // "about:blank".
    void openInDefaultBrowser(const QString& address);
    // Opens the trimmed address in a new browser tab and shows the browser page; nothing for
    // an empty address or "about:blank".
    void openInNewTab(const QString& address);

    // The list no longer shows a search's rows: the status line forgets it.
    void forgetSearch();

    PageHost* m_host;
    CommandTable m_commands;
    PageDialogs m_dialogs = PageDialogs::standard();
    ResultListModel* m_model;
    ResultListView* m_view;

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildStatusLine();
    void showSearchStatus();
    void updateNextPage();

    SearchSession* m_session;
    QWidget* m_statusLine = nullptr;
    QLabel* m_searchStatus = nullptr;
    QProgressBar* m_searchProgress = nullptr;
    QToolButton* m_reportButton = nullptr;
    QPushButton* m_nextPageButton = nullptr;
    QComboBox* m_orderBox = nullptr;
    bool m_searched = false; // a search ran into this list since it was last filled otherwise
};
