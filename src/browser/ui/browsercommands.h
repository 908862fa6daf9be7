// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "browser/webview.h"
#include "shell/pagehost.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

class BrowserPage;
class DownloadManager;
class FavoritesPage;
class FindBar;
class QPrinter;

// The browser's commands on the current tab's view, the open-location dialog and the
// favourites, wired to the window's commands. Made once, as a child of the main window.
class BrowserCommands : public QObject
{
    Q_OBJECT
  public:
    // page and favorites: the window's browser page and favourites page.
    BrowserCommands(PageHost* host, BrowserPage* page, FavoritesPage* favorites);
    ~BrowserCommands() override;

    // The window's frame as full screen found it.
    struct SavedFrame
    {
        Qt::WindowStates state;
        QRect geometry;
    };

    bool fullScreenOn() const { return m_fullScreenOn; }
    bool offline() const;
    FindBar* findBar() const { return m_findBar; }
    DownloadManager* downloads() const { return m_downloads; }
    // Where the favourites live, as the last menu rebuild found it; empty when not found.
    QString favoritesPath() const { return m_favoritesPath; }

    // Messages to the user; tests replace the message box.
    using MessageFunction = std::function<void(const QString& caption, const QString& text)>;
    void setMessageFunction(MessageFunction show) { m_message = std::move(show); }

    // Filters of the save dialog, in order, and the form a choice saves in.
    static QStringList saveFilters();
    static WebView::SaveFormat saveFormatFor(int filterIndex, const QString& fileName);

  public slots:
    void back();
    void forward();
    void stop();
    void refresh();
    void setTextSize(int level); // 0 smallest .. 4 largest, current view only
    int textSize() const;        // the level checked in the menu
    void newTab();               // a blank page in a new tab
    void cut();
    void copy();
    void selectAll();
    void find();
    void saveAs();
    void print();     // at once on the default printer; the dialog when there is none
    void pageSetup(); // the print dialog
    void properties();
    void viewSource();
    void toggleOffline();
    void toggleFullScreen();
    void openLocation();
    void addFavorite();
    void organizeFavorites();
    // rebuildmenu / buildfanmenu: trims the favourites menu and locates the folder.
    void rebuildMenu();
    // Lists the favourites folder in the favourites menu.
    void listFavorites();
    // File menu: close the current tab / all tabs, as the browser toolbar does.
    void closeCurrentTab();
    void closeAllTabs();

    // The second halves of the commands, after their dialogs.
    bool savePageTo(const QString& filePath, WebView::SaveFormat format);
    bool printToPdf(const QString& filePath, const QPageLayout& layout);
    // The document name, and so the PDF file name, for a page's title.
    static QString documentName(const QString& title);
    // Opens the address of the open-location dialog in the current tab.
    void openAddress(const QString& text);
    // The address box's Enter: opens the address in the current tab or searches the words
    // with the fast search's first engine.
    void goToAddress(const QString& text);
    // The request address that searches the words with the fast search's first engine.
    static QString searchAddress(const QString& words);
    // Adds the current page to the folder under the title; false with nothing added.
    bool addCurrentPage(const QString& title, const QByteArray& folder);

  private:
    WebView* view() const;
    // The five text size items, largest first.
    QList<QAction*> textSizeCommands() const;
    void connectCommand(Command command, void (BrowserCommands::*slot)());
    void applyOffline(bool on);
    void watchDownloads(WebView* view);
    // Writes a typed address first into the history and shows the history in the box.
    void rememberAddress(const QString& address);
    void loadAddressHistory();
    void showMessage(const QString& text);
    void print(std::unique_ptr<QPrinter> printer);

    PageHost* m_host;
    BrowserPage* m_page;
    FavoritesPage* m_favorites;
    QWidget* m_window; // the host, as the parent of dialogs and the full-screen frame
    FindBar* m_findBar = nullptr;
    DownloadManager* m_downloads = nullptr;
    bool m_fullScreenOn = false;
    SavedFrame m_savedFrame;
    QString m_favoritesPath;
    MessageFunction m_message;
    bool m_engineFailureQueued = false;
    std::unique_ptr<QPrinter> m_printer; // kept until the page has printed
    // Set while a page prints: a second print waits for it, a closed tab ends it.
    QPointer<WebView> m_printingView;
};
