// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/enginewebview.h"

#include "browser/ui/enginestart.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPageLayout>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <atomic>

// Keeps a page's requests on the machine while offline work is on.
class OfflineInterceptor : public QWebEngineUrlRequestInterceptor
{
  public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // Written by setOffline and read by interceptRequest for each request the page makes.
    std::atomic<bool> offline = false;

    // A blocked request makes the load fail, and the loadingChanged handler turns that failure
    // into the offline notice. Local schemes pass even while offline.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (offline && EngineWebView::needsNetwork(info.requestUrl()))
            info.block(true);
    }
};

// A page that can keep script dialogs quiet and opens the windows it asks for as tabs.
class EnginePage : public QWebEnginePage
{
    Q_OBJECT
  public:
    // The page's parent is the QWebEngineView, so the page goes when the view is deleted; m_owner
    // is the view asked for new tabs.
    EnginePage(EngineWebView* owner, QObject* parent) : QWebEnginePage(parent), m_owner(owner)
    {
        // Windows a page opens without the user's click are blocked.
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    }

    // While set, alerts are swallowed, and confirm and prompt answer false as if cancelled,
    // without showing a dialog.
    bool silent = false;

  signals:
    void navigationRequested(const QUrl& url);

  protected:
    void javaScriptAlert(const QUrl& origin, const QString& msg) override
    {
        if (!silent)
            QWebEnginePage::javaScriptAlert(origin, msg);
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& msg) override
    {
        return silent ? false : QWebEnginePage::javaScriptConfirm(origin, msg);
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& def,
                          QString* result) override
    {
        return silent ? false : QWebEnginePage::javaScriptPrompt(origin, msg, def, result);
    }
    // Console messages from pages are dropped.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override
    {
    }
    // Every navigation is accepted; only main-frame ones are reported, so aboutToNavigate is not
    // raised for frames inside the page.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame)
            emit navigationRequested(url);
        return true;
    }
    // The engine's own answer is a bare window without any control; a tab is what a user of a
    // browser expects. A middle-click opens it behind the current tab.
    QWebEnginePage* createWindow(WebWindowType type) override
    {
        // The flag asks for a background tab. If the new view is missing or is not an engine view,
        // null is returned and no window opens.
        auto* target = qobject_cast<EngineWebView*>(
            m_owner->requestNewWindow(type == WebBrowserBackgroundTab));
        return target ? target->page() : nullptr;
    }

  private:
    EngineWebView* m_owner;
};

// The view is made without a parent, the page is a child of the view and the interceptor a child
// of the page, so deleting the view ends all three. m_view is a QPointer: once the widget is gone,
// the methods see null and do nothing, which is why most of them check it first.
EngineWebView::EngineWebView(QObject* parent) : WebView(parent)
{
    m_view = new QWebEngineView;
    m_page = new EnginePage(this, m_view);
    m_view->setPage(m_page);
    m_interceptor = new OfflineInterceptor(m_page);
    m_page->setUrlRequestInterceptor(m_interceptor);

    connect(m_page, &EnginePage::navigationRequested, this,
            [this](const QUrl& url) { emit aboutToNavigate(this, url.toString()); });
    connect(m_page, &QWebEnginePage::linkHovered, this, &WebView::statusTextChanged);
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        emit statusTextChanged(QStringLiteral("正在打开网页 %1...").arg(locationUrl()));
    });
    // urlChanged, not loadFinished, drives navigationCompleted and the back/forward state, so
    // address changes within a document update them too.
    connect(m_page, &QWebEnginePage::urlChanged, this, [this] {
        emit navigationCompleted(this);
        updateHistoryState();
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool) {
        // navigateFresh sets the flag. The first finished load after it, ok or not, empties the
        // history so Back cannot return to earlier pages.
        if (m_forgetHistory) {
            m_forgetHistory = false;
            m_page->history()->clear();
        }
        updateHistoryState();
        emit documentComplete(this);
        emit statusTextChanged(QStringLiteral("完成"));
    });
    // A page kept off the network shows our own notice instead of the engine's error page.
    connect(m_page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
                // A successful load forgets the noticed address, so the same address gets a fresh
                // notice if it is blocked again later.
                if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                    m_offlineNoticeFor.clear();
                // Another page than the one a notice stands for: refresh reloads as usual.
                if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus &&
                    info.url() != m_noticeStandsFor && info.url().scheme() != QLatin1String("data"))
                    m_noticeStandsFor.clear();
                // Once per failed address, so that a notice that fails itself cannot loop.
                if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus ||
                    !m_interceptor->offline || !needsNetwork(info.url()) ||
                    info.url() == m_offlineNoticeFor)
                    return;
                m_offlineNoticeFor = info.url();
                showNotice(offlinePage(info.url()), info.url());
            });
    // The tab stays and says what happened; refresh starts the page's process again.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                // A normal end gives empty text, and nothing is shown.
                const QString why = EngineStart::failureText(status, exitCode);
                if (why.isEmpty())
                    return;
                // While a notice is up, its original address is used, so a refresh after the crash
                // asks for the real page and not the notice.
                const QUrl url = m_noticeStandsFor.isEmpty() ? m_page->url() : m_noticeStandsFor;
                emit statusTextChanged(why);
                emit engineFailed(why);
                showNotice(failurePage(url, why), url);
            });
    connect(m_page, &QWebEnginePage::windowCloseRequested, this,
            [this] { emit closeRequested(this); });
    connect(m_page, &QWebEnginePage::findTextFinished, this,
            [this](const QWebEngineFindTextResult& result) {
                emit findTextFinished(result.activeMatch(), result.numberOfMatches());
            });
    connect(m_view, &QWebEngineView::printFinished, this, &WebView::printFinished);
    connect(m_page, &QWebEnginePage::pdfPrintingFinished, this,
            [this](const QString&, bool ok) { emit printFinished(ok); });
    // A saved page arrives as a download of this page's profile.
    connect(m_page->profile(), &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* download) {
                // The profile is shared by every view, so each view takes only its own page's
                // save-page downloads, and none once its widget is gone.
                if (!m_view || download->page() != m_page || !download->isSavePageDownload())
                    return;
                // Reports once the download is finished, with success meaning completed, and the
                // path joined from its folder and file name.
                connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this,
                        [this, download] {
                            if (!download->isFinished())
                                return;
                            emit pageSaved(download->state() ==
                                               QWebEngineDownloadRequest::DownloadCompleted,
                                           download->downloadDirectory() + QLatin1Char('/') +
                                               download->downloadFileName());
                        });
            });
}

// Deleting the view also deletes the page and the interceptor. data() is null if the widget is
// already gone, and deleting null does nothing.
EngineWebView::~EngineWebView()
{
    delete m_view.data();
}

QString EngineWebView::locationName() const
{
    if (!m_view)
        return {};
    const QString title = m_page->title();
    // The address stands in when the page has no title.
    return title.isEmpty() ? locationUrl() : title;
}

QString EngineWebView::locationUrl() const
{
    return m_view ? m_page->url().toString() : QString();
}

QString EngineWebView::documentTitle() const
{
    if (!m_view)
        return {};
    // The engine stands the address in for a missing title.
    const QString title = m_page->title();
    const QUrl url = m_page->url();
    if (title == url.toString() || title == url.toString(QUrl::RemoveScheme).mid(2))
        return {};
    return title;
}

bool EngineWebView::offline() const
{
    return m_interceptor->offline;
}

void EngineWebView::setOffline(bool on)
{
    m_interceptor->offline = on;
}

QString EngineWebView::offlinePage(const QUrl& url)
{
    // Escaped, so that the address cannot add markup to the notice.
    const QString address = url.toString().toHtmlEscaped();
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>脱机工作</title>"
               "<style>body{font-family:sans-serif;margin:3em;color:#333}"
               "h1{font-size:1.3em}p{line-height:1.6}</style></head><body>"
               "<h1>当前处于脱机状态，无法打开此网页</h1>"
               "<p>网页 <b>%1</b> 需要连接到网络。</p>"
               "<p>在“文件”菜单中取消“脱机工作”，然后刷新此网页。</p></body></html>")
        .arg(address);
}

bool EngineWebView::needsNetwork(const QUrl& url)
{
    // The scheme is compared in lower case. Any other scheme, including http, https or an empty
    // one, counts as network.
    static const QStringList local = {"file", "data", "qrc", "blob", "about", "filesystem"};
    return !local.contains(url.scheme().toLower());
}

bool EngineWebView::silent() const
{
    // Reports false when there is no page.
    return m_page && m_page->silent;
}

void EngineWebView::setSilent(bool on)
{
    if (m_page)
        m_page->silent = on;
}

bool EngineWebView::registerAsDropTarget() const
{
    return m_view && m_view->acceptDrops();
}

void EngineWebView::setRegisterAsDropTarget(bool on)
{
    if (m_view)
        m_view->setAcceptDrops(on);
}

QUrl EngineWebView::addressOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (QFileInfo(trimmed).isAbsolute())
        return QUrl::fromLocalFile(trimmed);
    return QUrl::fromUserInput(trimmed);
}

void EngineWebView::navigate(const QString& url)
{
    if (m_view)
        m_view->setUrl(addressOf(url));
}

void EngineWebView::navigateFresh(const QString& url)
{
    if (!m_view)
        return;
    // The flag is set before navigating, so the load that follows is the one that clears the
    // history.
    m_forgetHistory = true;
    navigate(url);
}

QWebEnginePage* EngineWebView::page() const
{
    // Returns null once the widget is gone, rather than a page already deleted with it.
    return m_view ? m_page : nullptr;
}

void EngineWebView::goBack()
{
    if (m_view)
        m_view->back();
}

void EngineWebView::goForward()
{
    if (m_view)
        m_view->forward();
}

void EngineWebView::stop()
{
    if (m_view)
        m_view->stop();
}

void EngineWebView::refresh()
{
    if (!m_view)
        return;
    // A notice shown instead of a page is no page to reload: the page is asked for again.
    if (!m_noticeStandsFor.isEmpty())
        m_view->setUrl(m_noticeStandsFor);
    else
        m_view->reload();
}

void EngineWebView::showNotice(const QString& html, const QUrl& standsFor)
{
    // The address is stored before setHtml, so when the notice starts loading, loadingChanged sees
    // its address and keeps it.
    m_noticeStandsFor = standsFor;
    // With standsFor as base URL, the notice shows under the blocked or crashed address.
    m_page->setHtml(html, standsFor);
}

QString EngineWebView::failurePage(const QUrl& url, const QString& why)
{
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>无法显示网页</title>"
               "<style>body{font-family:sans-serif;margin:3em;color:#333}"
               "h1{font-size:1.3em}p{line-height:1.6}</style></head><body>"
               "<h1>%1，无法显示此网页</h1>"
               "<p>网页 <b>%2</b> 已关闭。</p>"
               "<p>刷新此网页可重新打开它。</p></body></html>")
        .arg(why.toHtmlEscaped(), url.toString().toHtmlEscaped());
}

double EngineWebView::zoomForTextSize(int level)
{
    static const double factors[] = {0.6, 0.8, 1.0, 1.2, 1.5};
    // Level 2 gives 1.0 (normal size); levels such as 5 or -1 give -1.
    return level >= 0 && level <= 4 ? factors[level] : -1;
}

bool EngineWebView::execCommand(Command command, int argument)
{
    if (!m_view)
        return false;
    switch (command) {
    case Cut:
        m_page->triggerAction(QWebEnginePage::Cut);
        return true;
    case Copy:
        m_page->triggerAction(QWebEnginePage::Copy);
        return true;
    case SelectAll:
        m_page->triggerAction(QWebEnginePage::SelectAll);
        return true;
    case TextSize: {
        const double zoom = zoomForTextSize(argument);
        // An unknown level leaves the zoom unchanged and reports false.
        if (zoom < 0)
            return false;
        m_view->setZoomFactor(zoom);
        return true;
    }
    case ViewSource:
        m_page->triggerAction(QWebEnginePage::ViewSource);
        return true;
    case SaveAs:
        m_page->triggerAction(QWebEnginePage::SavePage);
        return true;
    case Print:
    // These commands are not carried out by this view and report false.
    case PrintWithDialog:
    case Properties:
    case Find:
    case InternetOptions:
        return false;
    }
    return false;
}

bool EngineWebView::savePage(const QString& filePath, SaveFormat format)
{
    // With no address loaded there is nothing to save.
    if (!m_view || m_page->url().isEmpty())
        return false;
    // format indexes this array, so its values 0, 1 and 2 pick single-file, complete and MIME
    // HTML, in that order.
    const QWebEngineDownloadRequest::SavePageFormat formats[] = {
        QWebEngineDownloadRequest::SingleHtmlSaveFormat,
        QWebEngineDownloadRequest::CompleteHtmlSaveFormat,
        QWebEngineDownloadRequest::MimeHtmlSaveFormat};
    // Saving runs on after this returns: true only means it started, and the outcome arrives as
    // pageSaved through the downloadRequested handler.
    m_page->save(filePath, formats[format]);
    return true;
}

void EngineWebView::afterBlur(std::function<void()> print)
{
    // The script's answer can come after this object or its widget is gone; both are checked
    // before print runs.
    QPointer<EngineWebView> self(this);
    m_page->runJavaScript(
        QStringLiteral("if (document.activeElement && document.activeElement.blur)"
                       " document.activeElement.blur();"),
        [self, print = std::move(print)](const QVariant&) {
            if (self && self->m_view)
                print();
        });
}

bool EngineWebView::print(QPrinter* printer)
{
    if (!m_view || !printer)
        return false;
    // The printer is used later, once the script has run, so it must outlive this call.
    afterBlur([this, printer] { m_view->print(printer); });
    return true;
}

bool EngineWebView::printToPdf(const QString& filePath, const QPageLayout& layout)
{
    if (!m_view)
        return false;
    afterBlur([this, filePath, layout] { m_page->printToPdf(filePath, layout); });
    return true;
}

void EngineWebView::findText(const QString& text, bool backward)
{
    if (m_view)
        m_page->findText(text,
                         backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void EngineWebView::requestPageInfo()
{
    if (!m_view) {
        // Without a view, the answer comes at once, in the same form as a failed script: empty
        // type and size -1.
        emit pageInfoKnown({}, -1);
        return;
    }
    // The body size as received when the engine knows it, else the size of the markup.
    static const QString script = QStringLiteral(
        "(function(){var n=performance.getEntriesByType('navigation')[0];"
        "var s=n&&n.decodedBodySize?n.decodedBodySize:"
        "new Blob([document.documentElement?document.documentElement.outerHTML:'']).size;"
        "return [document.contentType||'', s];})()");
    QPointer<EngineWebView> self(this);
    m_page->runJavaScript(script, [self](const QVariant& result) {
        if (!self)
            return;
        const QVariantList values = result.toList();
        // Anything but a two-element list, such as a script that did not run, gives the same empty
        // answer.
        if (values.size() != 2) {
            emit self->pageInfoKnown({}, -1);
            return;
        }
        // For example, ["text/html", 5120] reports an HTML page of 5120 bytes.
        emit self->pageInfoKnown(values[0].toString(), values[1].toLongLong());
    });
}

QWidget* EngineWebView::widget()
{
    return m_view;
}

void EngineWebView::updateHistoryState()
{
    if (!m_view)
        return;
    const bool back = m_page->history()->canGoBack();
    const bool forward = m_page->history()->canGoForward();
    // The signal is emitted only when a state changes, not on every load.
    if (back != m_canGoBack) {
        m_canGoBack = back;
        emit commandStateChanged(CommandBack, back);
    }
    if (forward != m_canGoForward) {
        m_canGoForward = forward;
        emit commandStateChanged(CommandForward, forward);
    }
}

void EngineWebViewFactory::prepareHolder(QWidget* holder)
{
    // Without a shared OpenGL context, and on the offscreen platform (where the engine turns
    // OpenGL off), the views draw in software and the window stays as it is.
    if (!QOpenGLContext::globalShareContext() ||
        QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    // A hidden child of the holder, deleted with it; its object name lets it be found.
    auto* surface = new QOpenGLWidget(holder);
    surface->setObjectName(QStringLiteral("glSurfaceHint"));
    surface->hide();
}

#include "enginewebview.moc"
