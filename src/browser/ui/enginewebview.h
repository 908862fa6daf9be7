// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "browser/webview.h"

#include <QPointer>
#include <QUrl>
#include <QWebEngineView>
#include <functional>
class EnginePage;
class QWebEnginePage;
class OfflineInterceptor;

// The web view on QtWebEngine.
class EngineWebView : public WebView
{
    Q_OBJECT
  public:
    explicit EngineWebView(QObject* parent = nullptr);
    ~EngineWebView() override;

    QString locationName() const override;
    QString locationUrl() const override;
    QString documentTitle() const override;
    bool offline() const override;
    void setOffline(bool on) override;
    bool silent() const override;
    void setSilent(bool on) override;
    bool registerAsDropTarget() const override;
    void setRegisterAsDropTarget(bool on) override;

    void navigate(const QString& url) override;
    void navigateFresh(const QString& url) override;
    void goBack() override;
    void goForward() override;
    void stop() override;
    void refresh() override;
    bool execCommand(Command command, int argument = 0) override;

    QWidget* widget() override;
    QWebEngineView* engineView() const { return m_view; }
    QWebEnginePage* page() const;

    bool savePage(const QString& filePath, SaveFormat format) override;
    bool print(QPrinter* printer) override;
    // Both print the page as the layout says, without the focus ring of a focused element.
    bool printToPdf(const QString& filePath, const QPageLayout& layout) override;
    void findText(const QString& text, bool backward) override;
    void requestPageInfo() override;

    // Whether a request for the address would leave the machine (blocked while offline).
    static bool needsNetwork(const QUrl& url);
    // The page shown instead of an address blocked while offline.
    static QString offlinePage(const QUrl& url);
    // The page shown when the engine process of a page ended; why says how.
    static QString failurePage(const QUrl& url, const QString& why);

    // Zoom factor of a text size level 0 (smallest) .. 4 (largest); -1 for other levels.
    static double zoomForTextSize(int level);
    // The address of a typed text: a local path becomes a file address, "www.x.cn" a web one.
    static QUrl addressOf(const QString& text);

  private:
    void updateHistoryState();
    // Shows our own page in place of standsFor, which refresh then asks for again.
    void showNotice(const QString& html, const QUrl& standsFor);
    // Runs print once the page's focused element has let go of its focus.
    void afterBlur(std::function<void()> print);

    QPointer<QWebEngineView> m_view;
    EnginePage* m_page = nullptr;
    OfflineInterceptor* m_interceptor = nullptr;
    QUrl m_offlineNoticeFor; // the address whose offline notice is loading
    QUrl m_noticeStandsFor;  // the address a notice of ours is shown for
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    bool m_forgetHistory = false;
};

class EngineWebViewFactory : public WebViewFactory
{
  public:
    WebView* createView() override { return new EngineWebView; }
    // Where OpenGL is at hand the engine's views draw through it. A window that has no such
    // child when first shown is made anew on the desktop when the first one comes (it blinks,
    // and a window manager may place it afresh); a hidden GL widget makes it such a window from
    // the start without starting the engine.
    void prepareHolder(QWidget* holder) override;
};
