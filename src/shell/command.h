// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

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
