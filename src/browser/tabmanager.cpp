// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/tabmanager.h"

#include "browser/webview.h"
#include "platform/textcodec.h"

#include <QPointer>

// openInBlankTab compares the current caption with blankCaption to decide whether a tab may be
// reused.
const QString TabManager::blankCaption = QStringLiteral("空白页");
const QString TabManager::loadingCaption = QStringLiteral("正在加载...");

// Back and forward availability is stored per tab as the strings "true" and "false". flagValue
// treats any other text as false, including the empty string from an out-of-range index.
QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

bool flagValue(const QString& text)
{
    return text == QLatin1String("true");
}

// The title is cut to at most limit bytes in the given encoding, measuring one character at a
// time, and "..." is added outside the limit. Example: if encode gives one byte per ASCII letter,
// "abcdef" with limit 4 becomes "abcd...".
QString shortCaption(const QString& title, int limit,
                     const std::function<QByteArray(const QString&)>& encode)
{
    if (encode(title).size() <= limit)
        return title;
    // Whole characters only: a surrogate pair is one character.
    int bytes = 0;
    int end = 0;
    while (end < title.size()) {
        // A high surrogate at the very end has no partner and counts alone.
        const int len = (title.at(end).isHighSurrogate() && end + 1 < title.size()) ? 2 : 1;
        const int charBytes = int(encode(title.mid(end, len)).size());
        if (bytes + charBytes > limit)
            break;
        bytes += charBytes;
        end += len;
    }
    return title.left(end) + QStringLiteral("...");
}

QString navigateCaption(const QString& locationName)
{
    // This counts UTF-16 units, not encoded bytes as shortCaption does.
    return locationName.left(20);
}

QString tabToolTip(const QString& title, const QString& address)
{
    if (title.isEmpty() || title == address)
        return address;
    if (address.isEmpty())
        return title;
    return title + QLatin1Char('\n') + address;
}

// m_encode measures captions in the Chinese text codec for shortCaption.
TabManager::TabManager(TabHost* host, WebViewFactory* factory, QObject* parent)
    : QObject(parent), m_host(host), m_factory(factory),
      m_encode([](const QString& s) { return TextCodec::encode(s, TextCodec::Chinese); })
{
}

TabManager::~TabManager()
{
    // The views are deleted at once here, whereas removeAt uses deleteLater.
    for (const Tab& tab : std::as_const(m_tabs))
        delete tab.view;
}

WebView* TabManager::currentView() const
{
    return view(m_current);
}

WebView* TabManager::view(int index) const
{
    return index >= 0 && index < count() ? m_tabs.at(index).view : nullptr;
}

int TabManager::indexOf(const WebView* view) const
{
    for (int i = 0; i < count(); ++i)
        if (m_tabs.at(i).view == view)
            return i;
    return -1;
}

QList<WebView*> TabManager::views() const
{
    QList<WebView*> result;
    for (const Tab& tab : m_tabs)
        result.append(tab.view);
    return result;
}

QString TabManager::backFlag(int index) const
{
    return index >= 0 && index < count() ? m_tabs.at(index).backFlag : QString();
}

QString TabManager::forwardFlag(int index) const
{
    return index >= 0 && index < count() ? m_tabs.at(index).forwardFlag : QString();
}

bool TabManager::canGoBack(int index) const
{
    return flagValue(backFlag(index));
}

bool TabManager::canGoForward(int index) const
{
    return flagValue(forwardFlag(index));
}

WebView* TabManager::openTab(const QString& caption)
{
    WebView* view = m_factory->createView();
    // Both flags start false until the view reports otherwise. The tab is recorded before the host
    // is told, so lookups by index or view already find it.
    m_tabs.append(Tab{view, flagText(false), flagText(false)});
    m_host->appendTab(caption, view);
    view->setRegisterAsDropTarget(true);
    // The engine's new-window requests open a tab through openWindowTab, which hands back the new
    // view.
    view->setNewWindowHandler([this](bool background) { return openWindowTab(background); });

    connect(view, &WebView::statusTextChanged, this, &TabManager::statusTextChanged);
    connect(view, &WebView::engineFailed, this, &TabManager::engineFailed);
    connect(view, &WebView::commandStateChanged, this, [this, view](int command, bool enabled) {
        onCommandStateChanged(view, command, enabled);
    });
    connect(view, &WebView::navigationCompleted, this, &TabManager::onNavigateComplete);
    connect(view, &WebView::documentComplete, this, &TabManager::onDocumentComplete);
    // Queued: a view must not be destroyed from inside its own event.
    connect(
        view, &WebView::closeRequested, this,
        [this, guarded = QPointer<WebView>(view)] {
            // The QPointer skips the request when the view was destroyed before the queued call
            // ran.
            if (guarded)
                onCloseRequested(guarded);
        },
        Qt::QueuedConnection);

    // A new tab always becomes current, and openWindowTab undoes that for background tabs.
    makeCurrent(count() - 1);
    return view;
}

WebView* TabManager::openWindowTab(bool background)
{
    const int previous = m_current;
    WebView* view = openTab(loadingCaption);
    // previous is -1 when there was no tab; makeCurrent ignores it and the new tab stays current.
    if (background)
        makeCurrent(previous);
    updateButtons();
    return view;
}

void TabManager::buildFirstTab()
{
    if (count() > 0)
        return;
    WebView* view = openTab(blankCaption);
    view->setSilent(true);
    view->navigate(m_blankPagePath);
    updateButtons();
}

void TabManager::openInNewTab(const QString& url)
{
    // The index is taken before openTab because the new tab is appended there.
    const int index = count();
    WebView* view = openTab(blankCaption);
    view->navigate(url);
    // This replaces the blank caption from openTab unless the URL is the blank page itself.
    m_host->setCaption(index, url != m_blankPagePath ? loadingCaption : blankCaption);
    updateButtons();
}

void TabManager::openInBlankTab(const QString& url)
{
    // The current tab is reused only while its caption is still the blank one.
    if (WebView* view = currentView(); view && m_host->caption(m_current) == blankCaption)
        view->navigate(url);
    else
        openInNewTab(url);
}

void TabManager::removeAt(int index)
{
    WebView* view = m_tabs.at(index).view;
    // The tab leaves m_tabs first so that indexOf no longer finds it. Disconnecting before
    // deleteLater keeps late signals from reaching the handlers.
    m_tabs.removeAt(index);
    m_host->removeTab(index);
    // This only keeps m_current in range; callers then choose the real current tab.
    if (m_current >= count())
        m_current = count() - 1;
    view->disconnect(this);
    view->deleteLater();
}

void TabManager::makeCurrent(int index)
{
    if (index < 0 || index >= count())
        return;
    m_current = index;
    // m_busy is restored rather than cleared, so a caller that had set it keeps it.
    const bool wasBusy = m_busy;
    m_busy = true; // the host's selection echo must not come back in
    m_host->selectTab(index);
    m_busy = wasBusy;
    emit currentViewChanged(m_tabs.at(index).view);
    updateButtons();
}

void TabManager::resetToBlank(int index)
{
    Tab& tab = m_tabs[index];
    tab.view->navigateFresh(m_blankPagePath);
    tab.backFlag = flagText(false);
    tab.forwardFlag = flagText(false);
}

void TabManager::closeCurrentTab()
{
    const int n = count();
    const int i = m_current;
    if (n == 0 || i < 0)
        return;
    // The last tab is never closed. It goes back to the blank page with both history flags false.
    if (n == 1) {
        resetToBlank(0);
        updateButtons();
        return;
    }
    // This blocks the host's selection change during removal from re-entering selectTab. Example:
    // with n = 3, closing i = 2 selects 1, and closing i = 0 selects the former second tab, now at
    // 0.
    m_busy = true;
    removeAt(i);
    m_busy = false;
    // Middle and first tabs hand over to the right neighbour (now at i), the last to its left.
    makeCurrent(qMin(i, n - 2));
}

void TabManager::closeTabAt(int index)
{
    if (index < 0 || index >= count())
        return;
    if (index == m_current) {
        closeCurrentTab();
        return;
    }
    // Computed before removeAt can clamp m_current. Example: with tab 3 current, closing tab 1
    // leaves tab 2 current.
    const int current = index < m_current ? m_current - 1 : m_current;
    m_busy = true;
    removeAt(index);
    m_busy = false;
    makeCurrent(current);
}

void TabManager::closeAll()
{
    if (count() <= 1)
        return;
    bool prompted = false;
    bool dontAskAgain = false;
    if (m_askOnCloseAll) {
        const CloseAllAnswer answer =
            m_confirmCloseAll ? m_confirmCloseAll() : CloseAllAnswer{true, false};
        if (!answer.accepted)
            return;
        prompted = true;
        dontAskAgain = answer.dontAskAgain;
    }
    m_busy = true;
    // The first tab is always kept: the rest go from index 1, and the kept tab is reset to blank
    // and made current.
    while (count() > 1)
        removeAt(1);
    m_busy = false;
    m_current = -1;
    resetToBlank(0);
    makeCurrent(0);
    // The preference is written only when the question was asked, stored as the inverse of the
    // "don't ask again" answer.
    if (prompted && m_storeAskOnCloseAll)
        m_storeAskOnCloseAll(!dontAskAgain);
}

void TabManager::selectTab(int index)
{
    // Ignores selections echoed while the manager changes tabs itself, and reselection of the
    // current tab.
    if (m_busy || index == m_current)
        return;
    makeCurrent(index);
}

void TabManager::updateButtons()
{
    // With no current tab both buttons are off, since an empty flag reads as false.
    emit backForwardChanged(canGoBack(m_current), canGoForward(m_current));
}

void TabManager::onCommandStateChanged(WebView* view, int command, bool enabled)
{
    const int index = indexOf(view);
    if (index < 0)
        return;
    // Other commands change no flag but still refresh the buttons.
    if (command == WebView::CommandForward)
        m_tabs[index].forwardFlag = flagText(enabled);
    else if (command == WebView::CommandBack)
        m_tabs[index].backFlag = flagText(enabled);
    updateButtons();
}

void TabManager::onNavigateComplete(WebView* view)
{
    const int index = indexOf(view);
    if (index < 0)
        return;
    m_host->setCaption(index, navigateCaption(view->locationName()));
    updateToolTip(index);
}

void TabManager::updateToolTip(int index)
{
    const WebView* view = m_tabs.at(index).view;
    m_host->setToolTip(index, tabToolTip(view->documentTitle(), view->locationUrl()));
}

void TabManager::onDocumentComplete(WebView* view)
{
    const int index = indexOf(view);
    if (index < 0)
        return;
    // The title replaces the caption only once the view has a location name, cut to
    // shortCaptionLimit encoded bytes.
    if (!view->locationName().isEmpty())
        m_host->setCaption(index, shortCaption(view->documentTitle(), shortCaptionLimit, m_encode));
    updateToolTip(index);
    updateButtons();
}

void TabManager::onCloseRequested(WebView* view)
{
    const int index = indexOf(view);
    // A view no longer listed gives -1, which either branch then ignores.
    if (index == m_current)
        closeCurrentTab();
    else
        closeTabAt(index);
}
