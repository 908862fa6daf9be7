#include "net/downloader.h"

#include "net/transferengine.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QTime>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <curl/curl.h>
#include <mutex>
#include <sys/socket.h>
#include <thread>

namespace {

constexpr qint64 DefaultMaxBody = 64LL * 1024 * 1024;
constexpr int MaxRedirects = 20;
// How often a worker looks at its abort flag and its time-out while waiting.
constexpr std::chrono::milliseconds Tick(20);

// Workers alive in the whole process, so the program can wait for them before it exits.
std::mutex g_workerMutex;
std::condition_variable g_workerCv;
int g_workers = 0;

qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool isHttpScheme(const QByteArray& url)
{
    const QByteArray lower = url.left(8).toLower();
    return lower.startsWith("http://") || lower.startsWith("https://");
}

// Resolves a Location value against the address it came from; empty on failure.
QByteArray resolve(const QByteArray& base, const QByteArray& location)
{
    QByteArray out;
    CURLU* u = curl_url();
    if (!u)
        return out;
    if (curl_url_set(u, CURLUPART_URL, base.constData(), 0) == CURLUE_OK &&
        curl_url_set(u, CURLUPART_URL, Net::wireForm(location).constData(),
                     CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* full = nullptr;
        if (curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK) {
            out = full;
            curl_free(full);
        }
    }
    curl_url_cleanup(u);
    return out;
}

quint32 resultFor(CURLcode rc)
{
    switch (rc) {
    case CURLE_OK:
        return DownloadCode::Ok;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return DownloadCode::UnknownProtocol;
    case CURLE_URL_MALFORMAT:
        return DownloadCode::UrlNotParsed;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return DownloadCode::HostNotFound;
    case CURLE_COULDNT_CONNECT:
        return DownloadCode::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return DownloadCode::TimedOut;
    case CURLE_OUT_OF_MEMORY:
        return DownloadCode::OutOfMemory;
    case CURLE_TOO_MANY_REDIRECTS:
        return DownloadCode::RedirectFailed;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
        return DownloadCode::AuthenticationRequired;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP_RETURNED_ERROR:
        return DownloadCode::DataNotAvailable;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return DownloadCode::DownloadFailure;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return DownloadCode::SecurityProblem;
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WRITE_ERROR:
        return DownloadCode::Abort;
    default:
        return DownloadCode::CannotLoad;
    }
}

bool isSecurityFailure(CURLcode rc)
{
    return resultFor(rc) == DownloadCode::SecurityProblem;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Pure parts

int verbWireValue(BindVerb verb)
{
    return int(verb);
}

int codePageWireValue(CodePageOption page)
{
    static const int values[] = {0, 1, 2, 3, 42, 65000, 65001};
    return values[int(page)];
}

quint32 bindFlag(BindInfoOption option)
{
    return 1u << unsigned(option);
}

QString buildRequestHeaders(const QString& userAgent, const ByteRange& range,
                            const QStringList& additionalHeader)
{
    QString headers;
    if (!userAgent.isEmpty())
        headers += QStringLiteral("User-agent: ") + userAgent + QStringLiteral("\r\n");
    if (range.RangeBegin != 0 || range.RangeEnd != 0) {
        headers += QStringLiteral("Range: bytes=") + QString::number(range.RangeBegin) + '-';
        if (range.RangeEnd != 0)
            headers += QString::number(range.RangeEnd);
        headers += QStringLiteral("\r\n");
    }
    if (!additionalHeader.isEmpty() && !additionalHeader.first().isEmpty())
        for (const QString& line : additionalHeader)
            headers += line + QStringLiteral("\r\n");
    return headers;
}

BindInfo bindInfoFor(const DownloadInfo& info, bool redirecting)
{
    BindInfo b;
    const BindVerb verb = redirecting ? BindVerb::Get : info.verb;
    b.verb = verbWireValue(verb);
    if (verb == BindVerb::Custom)
        b.customVerb = info.customVerb;
    if (verb == BindVerb::Post) {
        b.data = info.postData;
        b.data.append('\0'); // the terminating zero is part of the data size
    } else if (verb == BindVerb::Put) {
        QFile file(info.putFileName);
        if (file.open(QIODevice::ReadOnly))
            b.data = file.readAll();
    }
    return b;
}

// ---------------------------------------------------------------------------------------------
// Worker side

namespace DownloadDetail {

// What a worker and its DownloadCallbacks share. The worker only reaches the DownloadCallbacks by posting calls to it
// while it still exists; the DownloadCallbacks clears `target` (under the mutex) when it is destroyed.
struct Shared : std::enable_shared_from_this<Shared>
{
    DownloadInfo info;
    qint64 maxBody = DefaultMaxBody;

    std::mutex mutex;
    std::condition_variable cv;
    DownloadCallbacks* target = nullptr;
    Net::Cancel cancel;
    std::shared_ptr<Net::Connections> connections;
    bool aborted = false;
    quint32 abortCode = DownloadCode::Abort;
    quint64 askSerial = 0;
    quint64 answeredSerial = 0;
    quint32 answer = 0;
    std::atomic<qint64> lastActivity{0};
    std::atomic<bool> timedOut{false};

    void post(std::function<void(DownloadCallbacks*)> fn)
    {
        std::lock_guard lock(mutex);
        if (!target)
            return;
        DownloadCallbacks* t = target;
        QMetaObject::invokeMethod(
            t, [t, fn = std::move(fn)] { fn(t); }, Qt::QueuedConnection);
    }

    void abort(quint32 code)
    {
        std::lock_guard lock(mutex);
        if (!aborted) {
            aborted = true;
            abortCode = code;
        }
        cancel.cancel();
        cv.notify_all();
    }

    bool isAborted()
    {
        std::lock_guard lock(mutex);
        return aborted;
    }

    // True (and the request aborted) once nothing arrived for the time-out.
    bool checkTimeOut()
    {
        if (info.timeOut > 0 && nowMs() - lastActivity.load() >= info.timeOut) {
            timedOut = true;
            abort(DownloadCode::TimedOut);
            return true;
        }
        return false;
    }

    // Runs fn on the DownloadCallbacks's thread and waits for its result; a stopped request answers Abort.
    quint32 ask(std::function<quint32(DownloadCallbacks*)> fn)
    {
        quint64 serial;
        {
            std::lock_guard lock(mutex);
            if (!target || aborted)
                return abortCode;
            serial = ++askSerial;
            DownloadCallbacks* t = target;
            QMetaObject::invokeMethod(
                t,
                [self = shared_from_this(), t, serial, fn = std::move(fn)] {
                    const quint32 r = fn(t);
                    std::lock_guard lock(self->mutex);
                    if (serial == self->askSerial) {
                        self->answer = r;
                        self->answeredSerial = serial;
                        self->cv.notify_all();
                    }
                },
                Qt::QueuedConnection);
        }
        std::unique_lock lock(mutex);
        while (answeredSerial != serial) {
            if (aborted || !target)
                return abortCode;
            cv.wait_for(lock, Tick);
            lock.unlock();
            checkTimeOut();
            lock.lock();
        }
        return answer;
    }
};

enum class Decision { Pending, Final, Redirect, RetryAuth, Stop };

// One attempt (one HTTP exchange) of a request.
struct Attempt
{
    Shared* shared;
    QByteArray url;
    int hops = 0;
    bool authTried = false;

    int status = 0;
    QByteArray requestHeaders;
    QByteArray contentType;
    qint64 contentLength = -1;
    Decision decision = Decision::Pending;
    quint32 stopCode = DownloadCode::Ok;
    QByteArray redirectTo;
    QString user, password;
    qint64 received = 0;
    bool beganData = false;
    bool sent = false; // a request went out on this attempt

    void progress(quint32 code, const QString& text, quint64 now = 0, quint64 max = 0)
    {
        shared->post([=](DownloadCallbacks* t) { t->onProgress(now, max, code, text); });
    }

    void stop(quint32 code)
    {
        decision = Decision::Stop;
        stopCode = code;
    }

    // The head of an answer is complete; false ends this exchange (the worker knows why).
    bool endOfHead(const ResponseHead& head)
    {
        status = head.status;
        contentType = head.contentType;
        contentLength = head.contentLength;
        if (status >= 100 && status < 200)
            return true;
        if (status >= 300 && status < 400 && !head.location.isEmpty()) {
            if (hops >= MaxRedirects) {
                stop(DownloadCode::RedirectFailed);
                return false;
            }
            redirectTo = resolve(url, head.location);
            decision = Decision::Redirect;
            return false;
        }
        if (status == 401 && !authTried) {
            // Filled on the owner's thread; shared so a worker that stopped waiting leaves
            // nothing dangling behind.
            auto creds = std::make_shared<std::pair<QString, QString>>();
            const quint32 r = shared->ask([creds](DownloadCallbacks* t) -> quint32 {
                Downloader* owner = t->owner();
                quintptr hwnd = 0;
                QString name = t->info().username, pass = t->info().password;
                quint32 result = DownloadCode::Ok;
                if (owner && owner->OnAuthenticate)
                    result = owner->OnAuthenticate(t, hwnd, name, pass);
                *creds = {name, pass};
                return result;
            });
            if (!shared->isAborted() && !DownloadCode::failed(r) && !creds->first.isEmpty()) {
                user = creds->first;
                password = creds->second;
                decision = Decision::RetryAuth;
                return false;
            }
        }
        const int code = status;
        const qint64 length = contentLength;
        const QString headers = QString::fromLatin1(head.raw);
        const QString sentHead = QString::fromLatin1(requestHeaders);
        const quint32 r = shared->ask([=](DownloadCallbacks* t) -> quint32 {
            t->m_responseCode = code;
            if (length == 0) {
                t->complete(nullptr, DownloadCode::Ok);
                return DownloadCode::Abort;
            }
            if (code >= 400 && code <= 499) {
                t->complete(nullptr, DownloadCode::Abort);
                return DownloadCode::Abort;
            }
            Downloader* owner = t->owner();
            if (owner && owner->OnResponse)
                return owner->OnResponse(t, quint32(code), headers, sentHead,
                                         buildRequestHeaders(t->info().userAgent, t->info().range,
                                                             t->info().additionalHeader));
            return DownloadCode::Ok;
        });
        if (shared->isAborted() || DownloadCode::failed(r)) {
            stop(DownloadCode::failed(r) ? r : DownloadCode::Abort);
            return false;
        }
        decision = Decision::Final;
        if (!contentType.isEmpty())
            progress(BindStatus::MimeTypeAvailable, QString::fromLatin1(contentType));
        return true;
    }

    bool write(const char* data, size_t n)
    {
        if (decision != Decision::Final)
            return false;
        if (received + qint64(n) > shared->maxBody) {
            stop(DownloadCode::OutOfMemory);
            return false;
        }
        shared->lastActivity = nowMs();
        if (!beganData) {
            beganData = true;
            progress(BindStatus::BeginDownloadData, QString::fromLatin1(url));
        }
        received += qint64(n);
        shared->post([block = QByteArray(data, qsizetype(n))](DownloadCallbacks* t) {
            t->onData(block);
        });
        progress(BindStatus::DownloadingData, QString::fromLatin1(url), quint64(received),
                 quint64(qMax<qint64>(contentLength, 0)));
        return true;
    }

    // The connection stands and the request is about to go out.
    bool sending()
    {
        const QString target = QString::fromLatin1(url);
        const quint32 r = shared->ask([target](DownloadCallbacks* t) -> quint32 {
            Downloader* owner = t->owner();
            if (owner && owner->OnBeginningTransaction)
                return owner->OnBeginningTransaction(
                    t, target, QString(), 0,
                    buildRequestHeaders(t->info().userAgent, t->info().range,
                                        t->info().additionalHeader));
            return DownloadCode::Ok;
        });
        if (shared->isAborted() || DownloadCode::failed(r)) {
            stop(DownloadCode::failed(r) ? r : DownloadCode::Abort);
            return false;
        }
        // The time-out counts from here, as it does again after every block of data.
        shared->lastActivity = nowMs();
        sent = true;
        progress(BindStatus::SendingRequest, QString());
        return true;
    }

    static void stopRequest(DownloadCallbacks* t, quint32 result, bool timedOut)
    {
        t->stop(result, timedOut);
    }
};

namespace {

// Runs one exchange; returns libcurl's result.
CURLcode perform(Shared& shared, Attempt& a, const BindInfo& bind,
                 const std::vector<QByteArray>& headerLines)
{
    Net::Request request;
    request.url = a.url;
    request.headers = headerLines;
    request.connections = shared.connections;
    switch (BindVerb(bind.verb)) {
    case BindVerb::Get:
        break;
    case BindVerb::Post:
        request.body = bind.data;
        request.hasBody = true;
        break;
    case BindVerb::Put:
        request.method = "PUT";
        request.body = bind.data;
        request.hasBody = true;
        break;
    case BindVerb::Custom:
        request.method = bind.customVerb.toLatin1();
        break;
    }
    if (!a.user.isEmpty()) {
        request.httpAuth = long(CURLAUTH_BASIC);
        request.user = a.user.toUtf8();
        request.password = a.password.toUtf8();
    }
    Net::Hooks hooks;
    hooks.connecting = [&a](const QString& peer) { a.progress(BindStatus::Connecting, peer); };
    hooks.sending = [&a] { return a.sending(); };
    hooks.requestHead = [&a](const QByteArray& head) { a.requestHeaders = head; };
    hooks.headEnd = [&a](const ResponseHead& head) { return a.endOfHead(head); };
    hooks.body = [&a](const char* data, size_t size) { return a.write(data, size); };
    hooks.shouldStop = [&shared] { return shared.isAborted() || shared.checkTimeOut(); };
    return Net::perform(request, hooks, shared.cancel).code;
}

void run(std::shared_ptr<Shared> shared)
{
    const DownloadInfo& info = shared->info;
    Attempt a{shared.get(), Net::wireForm(info.url.toUtf8())};
    shared->lastActivity = nowMs();

    char* host = nullptr;
    if (CURLU* u = curl_url()) {
        if (curl_url_set(u, CURLUPART_URL, a.url.constData(), 0) == CURLUE_OK)
            curl_url_get(u, CURLUPART_HOST, &host, 0);
        curl_url_cleanup(u);
    }
    a.progress(BindStatus::FindingResource, QString::fromUtf8(host));
    curl_free(host);

    std::vector<QByteArray> headerLines;
    for (const QString& line :
         buildRequestHeaders(info.userAgent, info.range, info.additionalHeader)
             .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        headerLines.push_back(line.toUtf8());

    bool redirecting = false;
    quint32 result = DownloadCode::Ok;
    for (;;) {
        const BindInfo bind = bindInfoFor(info, redirecting);
        a.decision = Decision::Pending;
        a.status = 0;
        a.sent = false;
        const CURLcode rc = perform(*shared, a, bind, headerLines);
        if (shared->timedOut) {
            result = DownloadCode::TimedOut;
            break;
        }
        if (shared->isAborted()) {
            std::lock_guard lock(shared->mutex);
            result = shared->abortCode;
            break;
        }
        if (a.decision == Decision::Redirect) {
            if (a.redirectTo.isEmpty() || !isHttpScheme(a.redirectTo)) {
                result = DownloadCode::RedirectFailed;
                break;
            }
            ++a.hops;
            a.url = a.redirectTo;
            a.authTried = false;
            a.user.clear();
            redirecting = true;
            a.progress(BindStatus::Redirecting, QString::fromLatin1(a.url));
            continue;
        }
        if (a.decision == Decision::RetryAuth) {
            a.authTried = true;
            continue;
        }
        if (a.decision == Decision::Stop) {
            result = a.stopCode;
            break;
        }
        if (rc == CURLE_OK && a.decision == Decision::Final) {
            if (!a.beganData)
                a.progress(BindStatus::BeginDownloadData, QString::fromLatin1(a.url));
            a.progress(BindStatus::EndDownloadData, QString::fromLatin1(a.url), quint64(a.received),
                       quint64(qMax<qint64>(a.contentLength, 0)));
            result = DownloadCode::Ok;
        } else if (rc == CURLE_OK) {
            result = DownloadCode::DataNotAvailable; // connection ended before any usable answer
        } else {
            // Once a request is out, an "unsupported protocol" is the server's garbled answer.
            result = rc == CURLE_UNSUPPORTED_PROTOCOL && a.sent ? DownloadCode::DataNotAvailable
                                                                : resultFor(rc);
            if (isSecurityFailure(rc)) {
                shared->ask([](DownloadCallbacks* t) -> quint32 {
                    Downloader* owner = t->owner();
                    quintptr hwnd = 0;
                    if (owner && owner->OnGetWindow)
                        owner->OnGetWindow(t, QStringLiteral("security"), hwnd);
                    // A certificate problem is reported, never waved through.
                    if (owner && owner->OnSecurityProblem)
                        owner->OnSecurityProblem(t, DownloadCode::SecurityProblem);
                    return DownloadCode::Ok;
                });
            }
        }
        break;
    }
    const bool timedOut = shared->timedOut;
    shared->post([result, timedOut](DownloadCallbacks* t) { Attempt::stopRequest(t, result, timedOut); });
}

} // namespace
} // namespace DownloadDetail

// ---------------------------------------------------------------------------------------------
// Thread-of-owner side

DownloadCallbacks::DownloadCallbacks(Downloader* owner, DownloadInfo info)
    : QObject(owner), m_owner(owner), m_info(std::move(info)), m_stream(&m_body)
{
    m_stream.open(QIODevice::ReadWrite);
}

DownloadCallbacks::~DownloadCallbacks()
{
    if (m_shared) {
        m_shared->abort(DownloadCode::Abort);
        std::lock_guard lock(m_shared->mutex);
        m_shared->target = nullptr;
    }
}

void DownloadCallbacks::abort(quint32 code)
{
    if (m_shared)
        m_shared->abort(code);
}

void DownloadCallbacks::onProgress(quint64 progress, quint64 max, quint32 status, const QString& text)
{
    m_redirecting = status == BindStatus::Redirecting;
    if (!m_owner || !m_owner->OnProgress)
        return;
    ProgressTexts texts;
    if (status == BindStatus::DownloadingData)
        texts = progressTexts(m_start.isValid() ? m_start.elapsed() : -1, qint64(progress),
                              qint64(max));
    const quint64 offset = quint64(qMax<qint64>(m_info.range.RangeBegin, 0));
    // A handler may destroy the component (and with it this request); nothing follows the call.
    m_owner->OnProgress(this, progress + offset, max + offset, status, text, texts.elapsed,
                        texts.speed, texts.estimated);
}

void DownloadCallbacks::onData(QByteArray block)
{
    if (!m_start.isValid())
        m_start.start();
    if (m_owner && m_owner->OnData) {
        QPointer<DownloadCallbacks> alive(this);
        m_owner->OnData(this, block);
        if (!alive)
            return;
    }
    m_stream.seek(m_body.size());
    m_stream.write(block);
    m_bytes += block.size();
}

void DownloadCallbacks::complete(QBuffer* stream, quint32 result)
{
    if (m_owner && m_owner->OnComplete)
        m_owner->OnComplete(this, stream, result);
}

void DownloadCallbacks::stop(quint32 result, bool timedOut)
{
    m_timedOut = timedOut;
    m_stream.seek(m_body.size());
    QPointer<DownloadCallbacks> alive(this);
    complete(&m_stream, timedOut ? DownloadCode::TimedOut : result);
    if (alive && m_owner)
        m_owner->finish(this);
}

Downloader::Downloader(QObject* parent)
    : QObject(parent), m_maxBody(DefaultMaxBody),
      m_connections(std::make_shared<Net::Connections>())
{
    Net::ensureGlobalInit();
    m_additionalHeader << QStringLiteral("Content-Type: application/x-www-form-urlencoded");
    setOptions({BindInfoOption::Asynchronous, BindInfoOption::AsyncStorage,
                BindInfoOption::GetNewestVersion, BindInfoOption::NoWriteCache,
                BindInfoOption::PullData});
}

Downloader::~Downloader()
{
    // Running requests are stopped without events; their workers end on their own.
    const QList<DownloadCallbacks*> running = m_requests;
    m_requests.clear();
    for (DownloadCallbacks* r : running) {
        r->m_owner = nullptr;
        delete r;
    }
}

void Downloader::setTimeOut(int ms)
{
    if (ms >= 0)
        m_timeOut = ms;
}

void Downloader::setOptions(TBindInfoOptions v)
{
    m_options = v;
    m_bindFlags = v.flagWord();
}

void Downloader::setRange(const ByteRange& v)
{
    if (v.RangeBegin >= 0 && v.RangeEnd >= 0)
        m_range = v;
}

void Downloader::setMaxBodySize(qint64 bytes)
{
    if (bytes > 0)
        m_maxBody = bytes;
}

DownloadInfo Downloader::snapshot(const QString& url) const
{
    DownloadInfo info;
    info.url = url;
    info.timeOut = m_timeOut;
    info.postData = m_postData;
    info.putFileName = m_putFileName;
    info.additionalHeader = m_additionalHeader;
    info.password = m_password;
    info.username = m_username;
    info.customVerb = m_customVerb;
    info.extraInfo = m_extraInfo;
    info.userAgent = m_userAgent;
    info.security = m_security;
    info.range = m_range;
    info.verb = m_method;
    info.bindFlags = m_bindFlags;
    info.urlEncodeFlags = m_urlEncode.flagWord();
    info.codePage = m_codepage;
    return info;
}

namespace {

// The address check made before a request starts: an absolute address with a scheme and, for
// http(s), a host. Returns Ok, InvalidUrlSyntax or UnknownProtocol.
quint32 checkUrl(const QByteArray& wire)
{
    const qsizetype colon = wire.indexOf(':');
    if (colon <= 0)
        return DownloadCode::InvalidUrlSyntax;
    for (qsizetype i = 0; i < colon; ++i) {
        const char c = wire[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return DownloadCode::InvalidUrlSyntax;
    }
    if (!isHttpScheme(wire))
        return DownloadCode::UnknownProtocol;
    quint32 result = DownloadCode::InvalidUrlSyntax;
    if (CURLU* u = curl_url()) {
        if (curl_url_set(u, CURLUPART_URL, wire.constData(), 0) == CURLUE_OK) {
            char* host = nullptr;
            if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host)
                result = DownloadCode::Ok;
            curl_free(host);
        }
        curl_url_cleanup(u);
    }
    return result;
}

} // namespace

void Downloader::Download(const QString& url)
{
    auto* request = new DownloadCallbacks(this, snapshot(url));
    quint32 startFailure = checkUrl(Net::wireForm(url.toUtf8()));
    if (startFailure == DownloadCode::Ok && m_method == BindVerb::Put &&
        !QFile::exists(m_putFileName))
        startFailure = DownloadCode::StorageAccess;
    if (startFailure != DownloadCode::Ok) {
        m_requests.append(request);
        QPointer<DownloadCallbacks> alive(request);
        request->complete(nullptr, startFailure);
        if (alive)
            finish(request);
        return;
    }

    auto shared = std::make_shared<DownloadDetail::Shared>();
    shared->info = request->m_info;
    shared->maxBody = m_maxBody;
    shared->connections = m_connections;
    shared->target = request;
    request->m_shared = shared;
    m_requests.append(request);
    {
        std::lock_guard lock(g_workerMutex);
        ++g_workers;
    }
    std::thread([shared] {
        DownloadDetail::run(shared);
        std::lock_guard lock(g_workerMutex);
        --g_workers;
        g_workerCv.notify_all();
    }).detach();
}

void Downloader::finish(DownloadCallbacks* request)
{
    if (!m_requests.removeOne(request))
        return;
    emit requestStopped(request);
    request->m_owner = nullptr;
    request->deleteLater();
}

bool Downloader::waitForWorkers(int ms)
{
    std::unique_lock lock(g_workerMutex);
    return g_workerCv.wait_for(lock, std::chrono::milliseconds(ms), [] { return g_workers == 0; });
}
