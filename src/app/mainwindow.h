#pragma once

#include "platform/ini.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QMainWindow>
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

// Look of the fast search result list, as read at start (and set again by the options window).
struct ListAppearance
{
    QFont font;        // Font/FontName, FontSize
    QFont detailFont;  // Font/FontName2, FontSize2
    QColor urlColor;   // URL/URL_Color
    QColor background; // Mainpan/Mainpan_Color
    // Font/Font2_Color: not read at start (invalid, the list's own colour) until the options
    // window is confirmed.
    QColor detailColor;
};

// A colour stored with red in the low byte, then green, then blue.
QColor colorFromBgr(int value);
int bgrFromColor(const QColor& color);

// The main window. Everything other pages need from it is the public surface below; pages
// connect their own handlers from their own files.
//
// Actions: every menu item and toolbar button is a QAction with the object name the program
// has always used for it ("TBItem7", "N3", "meuNetop", "autoup", ...), or a descriptive one
// (see mainwindow.cpp, buildMenus). action(name) finds any of them, including those of the browser
// page ("Tbback", "TBItem14", the strip menu's items). Already handled here: "工具栏"
// (viewToolbar), "状态栏" (viewStatusBar), "信息栏" (TBItem24), "退出" (fileExit), "域名申请"
// (N10), the about window (abuot, helpAbout), and the tab commands of the browser page.
//
// Pages: left control pagecon() holds TabSheet1 FastSearchPage, TabSheet4 CategoryPage,
// TabSheet11 SpiderPage, TabSheet10 AuxSearchPage, TabSheet2 DomainPage, TabSheet3
// FavoritesPage; pageweb() holds TabSheet5 ResultsPage, TabSheet6 the browser page,
// TabSheet7 NewsPage, TabSheet12 ImageResultsPage (tabs at the bottom). Each page is made
// with (MainWindow*, parent) before the start sequence runs.
class MainWindow : public QMainWindow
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

    // factory: the views of the browser tabs (the QtWebEngine one when null).
    explicit MainWindow(WebViewFactory* factory = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Any QAction of the window by object name; null when there is none.
    QAction* action(const QString& objectName) const;
    // A top-level menu of mainMenu by object name (menuFile, menuEdit, menuView, menuNews,
    // netwf, menuOptions, menuFavorites, menuHelp).
    QMenu* menu(const QString& objectName) const;

    // Browser: open in a new tab / in a blank current tab (see TabManager).
    void addweb(const QString& url);
    void addnewweb(const QString& url);
    WebView* currentView() const;
    // Selects page 1 ("Web Explorer ") of pageweb.
    void showBrowserPage();
    TabManager* tabManager() const;
    BrowserPage* browserPage() const { return m_browserPage; }

    // IdHTTP1 .. IdHTTP7.
    HttpClients* clients() const { return m_clients.get(); }
    // Starts the search workers on those clients; stops and waits for them before the
    // clients go.
    SearchWorkers* searchWorkers() const { return m_workers.get(); }

    // Status bar sb: panel 0 holds the progress bar; 1 browser status and spider messages,
    // 2 and 3 the link checker, 4 the product name.
    void setStatusText(int panel, const QString& text);
    QString statusText(int panel) const;
    QStatusBar* statusBarWidget() const { return m_sb; }
    QProgressBar* progressBar() const { return m_progress; }

    QTabWidget* pagecon() const { return m_pagecon; }
    QTabWidget* pageweb() const { return m_pageweb; }
    QToolBar* mainToolBar() const { return m_mainToolBar; }
    // Holds the transfer scope "led".
    QToolBar* ledToolBar() const { return m_ledToolBar; }

    bool askOnExit() const { return m_askOnExit; }
    void setAskOnExit(bool on) { m_askOnExit = on; }
    bool askOnCloseAll() const;
    void setAskOnCloseAll(bool on);
    void setAskFunction(AskFunction ask) { m_ask = std::move(ask); }

    // The executable's folder followed by "blank.htm".
    QString blankPagePath() const { return m_blankPagePath; }
    QByteArray windowsUserName() const { return m_windowsUserName; }
    QList<QByteArray> startGroup() const { return m_startGroup; }
    // websearch.dat beside the executable, for the category search.
    const IniFile& categoryFile() const { return *m_categoryFile; }

    const ListAppearance& listAppearance() const { return m_listAppearance; }
    // Applies a new look (the options window); listAppearanceChanged tells the result list.
    void setListAppearance(const ListAppearance& look);

    FastSearchPage* fastSearchPage() const { return m_fastSearchPage; }
    CategoryPage* categoryPage() const { return m_categoryPage; }
    SpiderPage* spiderPage() const { return m_spiderPage; }
    AuxSearchPage* auxSearchPage() const { return m_auxSearchPage; }
    DomainPage* domainPage() const { return m_domainPage; }
    FavoritesPage* favoritesPage() const { return m_favoritesPage; }
    ResultsPage* resultsPage() const { return m_resultsPage; }
    NewsPage* newsPage() const { return m_newsPage; }
    ImageResultsPage* imageResultsPage() const { return m_imageResultsPage; }

    // Shows the window at start: maximised when the settings say so, filling the screen's
    // work area even where no window manager acts on the request.
    void showAtStart();

    // Asks (when askOnExit) and stores the answer; whether the window may close.
    bool formCloseQuery();

  public slots:
    void showAbout();       // AboutDialog, modal
    void showIconLegend();  // one more IconLegendDialog, not waited for
    void toggleToolbars();  // "工具栏"
    void toggleStatusBar(); // "状态栏"
    void toggleInfoPanel(); // "信息栏": pagecon shown or hidden

  signals:
    void listAppearanceChanged(const ListAppearance& look);

  protected:
    // A hint of a hovered button shows in panel 1 only, and panel 1 gets its text back after.
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // appjavaMessage: a double-click on the tab strip closes the current tab.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenus();
    void buildToolbars();
    void buildPages(WebViewFactory* factory);
    void buildStatusBar();
    void formCreate();
    AskAnswer askWithConfirmDialog(const QString& caption, const QString& question,
                              const QString& check);

    std::unique_ptr<WebViewFactory> m_ownFactory;
    std::unique_ptr<HttpClients> m_clients;
    std::unique_ptr<SearchWorkers> m_workers; // after m_clients: destroyed first
    std::unique_ptr<IniFile> m_categoryFile;
    AskFunction m_ask;

    QList<QMenu*> m_menus;
    QToolBar* m_toolBarMenu = nullptr;
    QToolBar* m_mainToolBar = nullptr;
    QToolBar* m_ledToolBar = nullptr;
    QTabWidget* m_pagecon = nullptr;
    QTabWidget* m_pageweb = nullptr;
    QSplitter* m_splitter = nullptr;
    QStatusBar* m_sb = nullptr;
    QProgressBar* m_progress = nullptr;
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

    QString m_blankPagePath;
    QByteArray m_windowsUserName;
    QList<QByteArray> m_startGroup;
    bool m_askOnExit = true;
    ListAppearance m_listAppearance;
};
