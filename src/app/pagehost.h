// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QColor>
#include <QFont>
#include <functional>

class BrowserPage;
class FastSearchPage;
class FavoritesPage;
class HttpClients;
class IniFile;
class NewsPage;
class QAction;
class QMenu;
class QObject;
class QString;
class QWidget;
class ResultsPage;
class SearchWorkers;
class SpiderPage;
class TabManager;
class WebView;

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
inline QColor colorFromBgr(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline int bgrFromColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// Every command of the window's menus and toolbars and of the pages' own bars and menus.
// Menu items and toolbar buttons that do the same are separate commands: each is its own
// QAction with its own caption and state.
enum class Command {
    // File menu
    OpenLocation,
    OpenRecords,
    AppendRecords,
    SaveRecords,
    SavePage,
    SavePageAs,
    Print,
    PageSetup,
    CloseTab,
    CloseAllTabs,
    PageProperties,
    WorkOffline, // checkable: the mark is the state
    Exit,
    // Edit menu
    Cut,
    Copy,
    Paste,
    SelectAll,
    Find,
    // View menu
    ShowToolbars,  // checkable
    ShowStatusBar, // checkable
    Back,
    Forward,
    Home,
    Refresh,
    Stop,
    TextSizeLargest, // the five sizes: checkable, one of them checked; data() 4 .. 0
    TextSizeLarger,
    TextSizeMedium,
    TextSizeSmaller,
    TextSizeSmallest,
    EncodingGb,
    EncodingBig5,
    ViewSource,
    FullScreen,
    // News menu
    NewsFlash,
    SportsNews,
    StockNews,
    EntertainmentNews,
    // Services menu
    RegisterDomain,
    TextMessage,
    // Options menu
    Options,
    InternetOptions,
    Upgrade,
    // Favourites and help menus
    AddFavorite,
    HelpTopics,
    ProductHomePage,
    EngineSelfTest,
    About,
    // Main toolbar
    ToolbarOpenRecords,
    ToolbarSaveRecords,
    ToolbarSearch,
    ToolbarTextMessage,
    ToolbarFullScreen,
    ToolbarInfoPanel,
    ToolbarOptions,
    ToolbarUpgrade,
    ToolbarHelp,
    ToolbarAbout,
    // Browser page: navigation and close bars, then the tab strip's menu
    BrowserBack,
    BrowserForward,
    BrowserStop,
    BrowserRefresh,
    BrowserAddFavorite,
    BrowserHome,
    BrowserMail,
    BrowserTextMessage,
    BrowserFullScreen,
    BrowserDownloads,
    BrowserCloseTab,
    BrowserCloseAllTabs,
    TabCloseCurrent,
    TabCloseAll,
    TabForward,
    TabBack,
    TabRefresh,
    TabStop, // has always switched offline work
    // Results page: its toolbar, then the list's context menu
    ResultsOpen,
    ResultsOpenInDefaultBrowser,
    ResultsDetails,
    ResultsInfoBar,
    ResultsCheckLink,
    ResultsOptions,
    ResultsIconLegend,
    ListOpen,
    ListOpenInDefaultBrowser,
    ListOpenInNewTab,
    ListInfoBar, // checkable
    ListCheckLink,
    ListRemove,
    ListDetailed, // checkable
    ListBrief,    // checkable, the menu's default
    // News page: the list's context menu
    NewsOpen,
    NewsOpenInDefaultBrowser,
    // Favourites page toolbar
    FavoritesUp,
    FavoritesAdd,
    FavoritesOrganize,
    // Keys a browser's users expect, each with its menu item
    NewTab,
    TextSizeUp,
    TextSizeDown,
    OrganizeFavorites, // the favourites menu's item
};

// The panels of the status bar that carry text (the progress bar sits before them).
enum class StatusPanel {
    Message = 1,  // browser status, spider and picture messages
    Transfer = 2, // the search clients' transfer status
    Finished = 3, // "搜索完成" when a transfer ends
    Product = 4,  // the product name
};

// What the pages see of the main window that holds them.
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
    // these three; until then the tab manager holds no tab.
    virtual WebView* currentView() = 0;
    virtual TabManager* tabManager() const = 0;
    virtual BrowserPage* browserPage() const = 0;
    // Selects the browser page of the right-hand page control.
    virtual void showBrowser() = 0;
    // Selects a page of either page control.
    virtual void showPage(QWidget* page) = 0;
    // The left panel: hidden and shown again by "信息栏".
    virtual void hideInfoPanel() = 0;
    virtual void showStatusBar() = 0;
    virtual void showIconLegend() = 0;

    virtual void setStatusText(StatusPanel panel, const QString& text) = 0;

    // The pages that others use.
    virtual FastSearchPage* fastSearchPage() const = 0;
    virtual ResultsPage* resultsPage() const = 0;
    virtual NewsPage* newsPage() const = 0;
    virtual FavoritesPage* favoritesPage() const = 0;
    virtual SpiderPage* spiderPage() const = 0;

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
