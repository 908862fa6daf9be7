// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "platform/ini.h"
#include "shell/commandtable.h"
#include "shell/pagehost.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

class AuxSearchPage;
class BrowserPage;
class CategoryPage;
class DomainPage;
class FastSearchPage;
class FavoritesPage;
class HttpClients;
class ImageResultsPage;
class Led;
class LinkCheckPage;
class NewsPage;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class ResultsPage;
class SearchWorkers;
class SpiderPage;
class TabManager;
class WebView;
class WebViewFactory;

// The main window. Pages see it as a PageHost; the rest of its public surface is for the
// program's start and for tests.
//
// Pages: left control leftPages() holds FastSearchPage, CategoryPage, SpiderPage, AuxSearchPage,
// DomainPage and FavoritesPage; rightPages() holds ResultsPage, the browser page, NewsPage and
// ImageResultsPage (tabs at the bottom). Each page is made with the host before the start
// sequence runs.
class MainWindow : public QMainWindow, public PageHost
{
    Q_OBJECT
  public:
    struct AskAnswer
    {
        bool accepted = false;
        bool dontAskAgain = false;
    };
    // Shows a ConfirmDialog with the caption, question and check box text; tests replace it.
    using AskFunction = std::function<AskAnswer(const QString& caption, const QString& question,
                                                const QString& check)>;

    // The menus of the band above the toolbar, in its order, and the text size submenu.
    enum class Menu { File, Edit, View, News, Services, Options, Favorites, Help, TextSize };

    // factory: the views of the browser tabs (the QtWebEngine one when null).
    explicit MainWindow(WebViewFactory* factory = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // PageHost
    QWidget* hostWidget() const override { return const_cast<MainWindow*>(this); }
    QAction* command(Command command) const override;
    QMenu* favoritesMenu() const override { return m_favoritesMenu; }
    void openInNewTab(const QString& url) override;
    void openInBlankTab(const QString& url) override;
    WebView* currentView() override;
    void showBrowser() override;
    void showPage(QWidget* page) override;
    void showResultList(ResultList list) override;
    void hideInfoPanel() override;
    void showStatusBar() override;
    void setStatusText(StatusPanel panel, const QString& text) override;
    QString typedKeyword() const override;
    QMenu* keywordFormMenu() const override;
    KeywordForm keywordForm() const override;
    bool startWorker(ResultList list, const QByteArray& worker, const QByteArray& keyword) override;
    // The search clients; the proxy of the options window applies to them.
    HttpClients* clients() const override { return m_clients.get(); }
    // Starts the search workers on those clients; stops and waits for them before the
    // clients go.
    SearchWorkers* searchWorkers() const override { return m_workers.get(); }
    const IniFile& categoryFile() const override { return *m_categoryFile; }
    const ListAppearance& listAppearance() const override { return m_listAppearance; }
    // Applies a new look (the options window); listAppearanceChanged tells the result list.
    void setListAppearance(const ListAppearance& look) override;
    void watchListAppearance(QObject* receiver,
                             std::function<void(const ListAppearance&)> apply) override;
    void setAskOnExit(bool on) override { m_askOnExit = on; }
    void setAskOnCloseAll(bool on) override;

    QMenu* menu(Menu which) const;
    QString statusText(StatusPanel panel) const;
    QStatusBar* statusBarWidget() const { return m_statusBar; }
    QProgressBar* progressBar() const { return m_progress; }
    Led* led() const { return m_led; }

    QTabWidget* leftPages() const { return m_leftPages; }
    QTabWidget* rightPages() const { return m_rightPages; }
    QToolBar* mainToolBar() const { return m_mainToolBar; }
    // Holds the transfer scope.
    QToolBar* ledToolBar() const { return m_ledToolBar; }

    bool askOnExit() const { return m_askOnExit; }
    bool askOnCloseAll() const;
    void setAskFunction(AskFunction ask) { m_ask = std::move(ask); }

    // The executable's folder followed by "blank.htm".
    QString blankPagePath() const { return m_blankPagePath; }
    QByteArray windowsUserName() const { return m_windowsUserName; }
    QList<QByteArray> startGroup() const { return m_startGroup; }

    // The pages, for the program's start and for tests.
    TabManager* tabManager() const;
    BrowserPage* browserPage() const { return m_browserPage; }
    FastSearchPage* fastSearchPage() const { return m_fastSearchPage; }
    ResultsPage* resultsPage() const { return m_resultsPage; }
    NewsPage* newsPage() const { return m_newsPage; }
    FavoritesPage* favoritesPage() const { return m_favoritesPage; }
    SpiderPage* spiderPage() const { return m_spiderPage; }
    LinkCheckPage* linkCheckPage() const { return m_linkCheckPage; }
    CategoryPage* categoryPage() const { return m_categoryPage; }
    AuxSearchPage* auxSearchPage() const { return m_auxSearchPage; }
    DomainPage* domainPage() const { return m_domainPage; }
    ImageResultsPage* imageResultsPage() const { return m_imageResultsPage; }

    // Builds the first browser tab and opens the start pages, once; until then no web view
    // (and no web engine process) exists. Showing the Web Explorer page or opening an address
    // calls it.
    void startBrowser();
    bool browserStarted() const { return m_browserStarted; }

    // Shows the window at start: maximised when the settings say so, filling the screen's
    // work area even where no window manager acts on the request.
    void showAtStart();

    // Asks (when askOnExit) and stores the answer; whether the window may close.
    bool confirmClose();

  public slots:
    void showAbout();               // AboutDialog, modal
    void showIconLegend() override; // one more IconLegendDialog, not waited for
    void toggleToolbars();          // "工具栏"
    void toggleStatusBar();         // "状态栏"
    void toggleInfoPanel();         // "信息栏": the left pages shown or hidden

  signals:
    void listAppearanceChanged(const ListAppearance& look);

  protected:
    // A hint of a hovered button shows in panel 1 only, and panel 1 gets its text back after.
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A double-click on the tab strip closes the current tab.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAction* addCommand(QMenu* menu, Command command, const char* name, const QString& text,
                        const QKeySequence& keys = {});
    void buildMenus();
    void buildToolbars();
    void buildPages(WebViewFactory* factory);
    void buildStatusBar();
    void loadSettings();
    AskAnswer askWithConfirmDialog(const QString& caption, const QString& question,
                                   const QString& check);

    std::unique_ptr<WebViewFactory> m_ownFactory;
    std::unique_ptr<HttpClients> m_clients;
    std::unique_ptr<SearchWorkers> m_workers; // after m_clients: destroyed first
    std::unique_ptr<IniFile> m_categoryFile;
    AskFunction m_ask;

    CommandTable m_commands;
    QList<QMenu*> m_menus;
    QMenu* m_favoritesMenu = nullptr;
    QMenu* m_textSizeMenu = nullptr;
    QToolBar* m_toolBarMenu = nullptr;
    QToolBar* m_mainToolBar = nullptr;
    QToolBar* m_ledToolBar = nullptr;
    QTabWidget* m_leftPages = nullptr;
    QTabWidget* m_rightPages = nullptr;
    QSplitter* m_splitter = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QProgressBar* m_progress = nullptr;
    Led* m_led = nullptr;
    QList<QLabel*> m_panels; // panels 1..4
    bool m_hintShown = false;
    QString m_textUnderHint; // panel 1 as the hint found it
    BrowserPage* m_browserPage = nullptr;

    FastSearchPage* m_fastSearchPage = nullptr;
    CategoryPage* m_categoryPage = nullptr;
    SpiderPage* m_spiderPage = nullptr;
    AuxSearchPage* m_auxSearchPage = nullptr;
    DomainPage* m_domainPage = nullptr;
    FavoritesPage* m_favoritesPage = nullptr;
    ResultsPage* m_resultsPage = nullptr;
    NewsPage* m_newsPage = nullptr;
    ImageResultsPage* m_imageResultsPage = nullptr;
    LinkCheckPage* m_linkCheckPage = nullptr;

    QString m_blankPagePath;
    QByteArray m_windowsUserName;
    QList<QByteArray> m_startGroup;
    bool m_askOnExit = true;
    bool m_browserStarted = false;
    QStringList m_startPages; // opened when the browser starts
    ListAppearance m_listAppearance;
};
