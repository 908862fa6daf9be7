// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class WebView;
class WebViewFactory;

// The strip of tabs and the stack of pages as the tab manager sees them.
// The host only shows; every decision is the manager's.
class TabHost
{
  public:
    virtual ~TabHost() = default;
    // Appends a tab with the caption and a page holding the view's widget.
    virtual void appendTab(const QString& caption, WebView* view) = 0;
    // Removes tab and page; the view itself is released by the manager.
    virtual void removeTab(int index) = 0;
    // Selects the tab on the strip and shows its page.
    virtual void selectTab(int index) = 0;
    virtual QString caption(int index) const = 0;
    virtual void setCaption(int index, const QString& caption) = 0;
    // The text shown when the mouse rests on the tab.
    virtual void setToolTip(int /*index*/, const QString& /*text*/) {}
};

// The texts kept for the back and forward flags.
QString flagText(bool value);
bool flagValue(const QString& text);

// A title shortened for a tab: when its 8-bit form (encode) is longer than limit bytes, the
// leading characters that fit in limit bytes followed by "..."; else the title itself.
// A multi-byte character is never cut.
QString shortCaption(const QString& title, int limit,
                     const std::function<QByteArray(const QString&)>& encode);

// The caption after navigationCompleted: the page name cut to 20 characters.
QString navigateCaption(const QString& locationName);

// A tab's tooltip: the full title and the address, each on its own line when known.
QString tabToolTip(const QString& title, const QString& address);

// Browser tabs: keeps tabs, pages and views in step, opens addresses in new or reused tabs,
// closes tabs, follows the current tab, and updates captions and the back/forward flags from
// the views' events. One tab always exists once the first tab is built.
class TabManager : public QObject
{
    Q_OBJECT
  public:
    struct CloseAllAnswer
    {
        bool accepted = false;
        bool dontAskAgain = false; // the check box "do not ask again"
    };

    static const QString blankCaption;   // "空白页"
    static const QString loadingCaption; // "正在加载..."
    static constexpr int shortCaptionLimit = 9;

    TabManager(TabHost* host, WebViewFactory* factory, QObject* parent = nullptr);
    ~TabManager() override;

    void setBlankPagePath(const QString& path) { m_blankPagePath = path; }
    const QString& blankPagePath() const { return m_blankPagePath; }
    void setAskOnCloseAll(bool on) { m_askOnCloseAll = on; }
    bool askOnCloseAll() const { return m_askOnCloseAll; }
    // Shows the close-all question; not called when askOnCloseAll is off.
    void setConfirmCloseAll(std::function<CloseAllAnswer()> confirm)
    {
        m_confirmCloseAll = std::move(confirm);
    }
    // Stores the close-all prompt flag after the question was answered with OK.
    void setStoreAskOnCloseAll(std::function<void(bool ask)> store)
    {
        m_storeAskOnCloseAll = std::move(store);
    }
    // 8-bit form of a title for shortCaption (default: the Chinese code page, where a
    // Chinese character counts two bytes).
    void setEncoder(std::function<QByteArray(const QString&)> encode)
    {
        m_encode = std::move(encode);
    }

    // The first tab: caption "空白页", a silent view, showing the blank page.
    void buildFirstTab();
    void openInNewTab(const QString& url);
    void openInBlankTab(const QString& url);
    void closeCurrentTab();
    // Closes the tab at index; the current tab goes through closeCurrentTab, an index outside the
    // strip (-1: no tab under the mouse) does nothing.
    void closeTabAt(int index);
    void closeAll();
    // The user selected a tab on the strip.
    void selectTab(int index);

    int count() const { return int(m_tabs.size()); }
    int currentIndex() const { return m_current; }
    WebView* currentView() const;
    WebView* view(int index) const;
    int indexOf(const WebView* view) const;
    QList<WebView*> views() const;
    bool canGoBack(int index) const;
    bool canGoForward(int index) const;
    // The flags as stored ("true"/"false").
    QString backFlag(int index) const;
    QString forwardFlag(int index) const;

  signals:
    void currentViewChanged(WebView* view);
    // Back and forward buttons, from the current tab's flags.
    void backForwardChanged(bool back, bool forward);
    // Status bar panel 1.
    void statusTextChanged(const QString& text);
    // A tab's web engine process ended (see WebView::engineFailed).
    void engineFailed(const QString& why);

  private:
    struct Tab
    {
        WebView* view = nullptr;
        QString backFlag;
        QString forwardFlag;
    };

    WebView* openTab(const QString& caption);
    // A page asked for a new window: a new tab, current unless background.
    WebView* openWindowTab(bool background);
    void updateToolTip(int index);
    void removeAt(int index);
    void makeCurrent(int index);
    void resetToBlank(int index);
    void updateButtons();
    void onCommandStateChanged(WebView* view, int command, bool enabled);
    void onNavigateComplete(WebView* view);
    void onDocumentComplete(WebView* view);
    void onCloseRequested(WebView* view);

    TabHost* m_host;
    WebViewFactory* m_factory;
    QList<Tab> m_tabs;
    int m_current = -1;
    bool m_busy = false;
    QString m_blankPagePath;
    bool m_askOnCloseAll = true;
    std::function<CloseAllAnswer()> m_confirmCloseAll;
    std::function<void(bool)> m_storeAskOnCloseAll;
    std::function<QByteArray(const QString&)> m_encode;
};
