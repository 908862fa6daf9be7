#include "net/downloader.h"

#include "net/curlsupport.h"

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

QString timeText(qint64 ms)
{
    return QTime(0, 0)
        .addMSecs(int(qMin<qint64>(ms, 86399999)))
        .toString(QStringLiteral("h:mm:ss"));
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
        curl_url_set(u, CURLUPART_URL, CurlSupport::wireForm(location).constData(),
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
    b.bindFlags = info.bindFlags;
    const BindVerb verb = redirecting ? BindVerb::Get : info.verb;
    b.verb = verbWireValue(verb);
    b.extraInfo = info.extraInfo;
    b.urlEncodeFlags = info.urlEncodeFlags;
    b.codePage = codePageWireValue(info.codePage);
    b.securityDescriptor = info.security.Descriptor;
    b.inheritHandle = info.security.InheritHandle;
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

ProgressTexts progressTexts(qint64 elapsedMs, qint64 received, qint64 total)
{
    ProgressTexts t;
    if (elapsedMs < 0)
        return t;
    t.elapsed = timeText(elapsedMs);
    const double seconds = double(qMax<qint64>(elapsedMs, 1)) / 1000.0;
    const double bytesPerSecond = double(received) / seconds;
    QString rate = QString::number(bytesPerSecond / 1000.0, 'f', 6);
    // Cut after the second decimal digit, and drop a fraction that is all zeros.
    const qsizetype dot = rate.indexOf('.');
    rate.truncate(dot + 3);
    while (rate.endsWith('0'))
        rate.chop(1);
    if (rate.endsWith('.'))
        rate.chop(1);
    t.speed = rate + QStringLiteral(" kb/sec");
    if (total > 0 && bytesPerSecond > 0) {
        const double remaining = double(qMax<qint64>(total - received, 0)) / bytesPerSecond;
        // Clamped before the conversion: a slow start under a huge announced length would
        // not fit a 64-bit integer (the display stops at a day anyway).
        t.estimated = timeText(qint64(qMin(remaining * 1000.0, 86399999.0)));
    }
    return t;
}

QString BindStatusText(quint32 code)
{
    static const char* const texts[] = {
        "Finding resource...",
        "Connecting...",
        "Server redirecting client...",
        "Beginning to download data...",
        "Downloading data...",
        "Ending data download...",
        "Beginning to download components...",
        "Installing components...",
        "Ending component download...",
        "Using cached copy...",
        "Sending request...",
        "CLSID available...",
        "MIME type available...",
        "Cache file name available...",
    };
    if (code >= 1 && code <= 14)
        return QString::fromLatin1(texts[code - 1]);
    return QStringLiteral("Bindstatus Unknown");
}

QString ResponseCodeText(int code)
{
    switch (code) {
    case 100:
        return QStringLiteral("Continue");
    case 101:
        return QStringLiteral("Switching Protocols");
    case 200:
        return QStringLiteral("OK");
    case 201:
        return QStringLiteral("Created");
    case 202:
        return QStringLiteral("Accepted");
    case 203:
        return QStringLiteral("Non-Authoritative Information");
    case 204:
        return QStringLiteral("No Content");
    case 205:
        return QStringLiteral("Reset Content");
    case 206:
        return QStringLiteral("Partial Content");
    case 300:
        return QStringLiteral("Multiple Choices");
    case 301:
        return QStringLiteral("Moved Permanently");
    case 302:
        return QStringLiteral("Moved Temporarily");
    case 303:
        return QStringLiteral("See Other");
    case 304:
        return QStringLiteral("Not Modified");
    case 305:
        return QStringLiteral("Use Proxy");
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 402:
        return QStringLiteral("Payment Required");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 405:
        return QStringLiteral("Method Not Allowed");
    case 406:
        return QStringLiteral("None Acceptable");
    case 407:
        return QStringLiteral("Proxy Authentication Required");
    case 408:
        return QStringLiteral("Request Timeout");
    case 409:
        return QStringLiteral("Conflict");
    case 410:
        return QStringLiteral("Gone");
    case 411:
        return QStringLiteral("Length Required");
    case 412:
        return QStringLiteral("Precondition Failed");
    case 413:
        return QStringLiteral("Request Entity Too Large");
    case 414:
        return QStringLiteral("Request-URI Too Long");
    case 415:
        return QStringLiteral("Unsupported Media Type");
    case 416:
        return QStringLiteral("Requested Range Not Satisfiable");
    case 417:
        return QStringLiteral("Expectation Failed");
    case 500:
        return QStringLiteral("Internal Server Error");
    case 501:
        return QStringLiteral("Not Implemented");
    case 502:
        return QStringLiteral("Bad Gateway");
    case 503:
        return QStringLiteral("Service Unavailable");
    case 504:
        return QStringLiteral("Gateway Timeout");
    case 505:
        return QStringLiteral("HTTP Version Not Supported");
    default:
        return QStringLiteral("Unknown Response");
    }
}

QString BindResultText(quint32 code)
{
    switch (code) {
    case 0:
        return QStringLiteral("Download complete...");
    case 0x80004004:
        return QStringLiteral("Cancelled ...");
    case 0x80030005:
        return QStringLiteral("Unable to access the storage object.");
    case 0x800401E0:
        return QStringLiteral("The operation was unable to connect to the storage, possibly "
                              "because a network device could not be connected to. For more "
                              "information, see IMoniker::BindToObject.");
    case 0x800401E1:
        return QStringLiteral("The operation could not be completed within the time limit "
                              "specified by the bind context's BIND_OPTS structure.");
    case 0x800401E4:
        return QStringLiteral("A moniker could not be created because of invalid URL syntax.");
    case 0x800401E7:
        return QStringLiteral("An intermediate object was found but it did not support an "
                              "interface required for an operation. For example, an item moniker "
                              "returns this value if its container does not support the "
                              "IOleItemContainer interface.");
    case 0x800401ED:
        return QStringLiteral("The object identified by the moniker does not have its own "
                              "storage.");
    case 0x8007000E:
        return QStringLiteral("There was insufficient memory ...");
    case 0x80070057:
        return QStringLiteral("One or more parameters are invalid.");
    case 0x800C0002:
        return QStringLiteral("The URL could not be parsed.");
    case 0x800C0003:
        return QStringLiteral("No Internet session was established.");
    case 0x800C0004:
        return QStringLiteral("The attempt to connect to the Internet has failed.");
    case 0x800C0005:
        return QStringLiteral("The server or proxy was not found.");
    case 0x800C0006:
        return QStringLiteral("The object was not found.");
    case 0x800C0007:
        return QStringLiteral("An Internet connection was established, but the data cannot be "
                              "retrieved.");
    case 0x800C0008:
        return QStringLiteral("The download has failed (the connection was interrupted).");
    case 0x800C0009:
        return QStringLiteral("Authentication is needed to access the object.");
    case 0x800C000A:
        return QStringLiteral("The object is not in one of the acceptable MIME types.");
    case 0x800C000B:
        return QStringLiteral("The Internet connection has timed out.");
    case 0x800C000C:
        return QStringLiteral("The request was invalid.");
    case 0x800C000D:
        return QStringLiteral("The protocol is not known and no pluggable protocols have been "
                              "entered that match.");
    case 0x800C000E:
        return QStringLiteral("A security problem was encountered.");
    case 0x800C000F:
        return QStringLiteral("The object could not be loaded.");
    case 0x800C0010:
        return QStringLiteral("CoCreateInstance failed.");
    case 0x800C0011:
        return QStringLiteral("Use the default action.");
    case 0x800C0013:
        return QStringLiteral("The requested option is unknown.");
    case 0x800C0014:
        return QStringLiteral("The request is being redirected.");
    case 0x800C0015:
        return QStringLiteral("The request is being redirected to a directory.");
    case 0x800C0016:
        return QStringLiteral("The requested resource could not be locked.");
    default:
        return QStringLiteral("Error: ") + QString::number(qint32(code));
    }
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
    CURLM* multi = nullptr;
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
        if (multi)
            curl_multi_wakeup(multi);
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
    QByteArray responseHeaders;
    QByteArray requestHeaders;
    QByteArray location;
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

    void endOfHeaders()
    {
        if (status >= 100 && status < 200)
            return;
        if (status >= 300 && status < 400 && !location.isEmpty()) {
            if (hops >= MaxRedirects) {
                stop(DownloadCode::RedirectFailed);
                return;
            }
            redirectTo = resolve(url, location);
            decision = Decision::Redirect;
            return;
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
                return;
            }
        }
        const int code = status;
        const qint64 length = contentLength;
        const QString headers = QString::fromLatin1(responseHeaders);
        const QString sent = QString::fromLatin1(requestHeaders);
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
                return owner->OnResponse(t, quint32(code), headers, sent,
                                         buildRequestHeaders(t->info().userAgent, t->info().range,
                                                             t->info().additionalHeader));
            return DownloadCode::Ok;
        });
        if (shared->isAborted() || DownloadCode::failed(r)) {
            stop(DownloadCode::failed(r) ? r : DownloadCode::Abort);
            return;
        }
        decision = Decision::Final;
        if (!contentType.isEmpty())
            progress(BindStatus::MimeTypeAvailable, QString::fromLatin1(contentType));
    }

    static size_t header(char* data, size_t size, size_t count, void* self)
    {
        auto* a = static_cast<Attempt*>(self);
        const size_t n = size * count;
        const QByteArray raw(data, qsizetype(n));
        const QByteArray line = raw.trimmed();
        if (line.startsWith("HTTP/")) {
            const QList<QByteArray> parts = line.split(' ');
            a->status = parts.size() > 1 ? parts[1].toInt() : 0;
            a->responseHeaders.clear();
            a->location.clear();
            a->contentType.clear();
            a->contentLength = -1;
        } else if (!line.isEmpty()) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0) {
                const QByteArray name = line.left(colon).trimmed().toLower();
                const QByteArray value = line.mid(colon + 1).trimmed();
                if (name == "content-length") {
                    bool ok = false;
                    const qint64 v = value.toLongLong(&ok);
                    a->contentLength = ok && v >= 0 ? v : -1;
                } else if (name == "location") {
                    a->location = value;
                } else if (name == "content-type") {
                    a->contentType = value;
                }
            }
        }
        // Only the head of a response is kept, and only a sane amount of it.
        if (a->responseHeaders.size() < 256 * 1024)
            a->responseHeaders += raw;
        if (line.isEmpty()) {
            a->endOfHeaders();
            if (a->decision != Decision::Pending && a->decision != Decision::Final)
                return 0; // ends this exchange; the worker knows why
        }
        return n;
    }

    static size_t write(char* data, size_t size, size_t count, void* self)
    {
        auto* a = static_cast<Attempt*>(self);
        const size_t n = size * count;
        if (a->decision != Decision::Final)
            return 0;
        if (a->received + qint64(n) > a->shared->maxBody) {
            a->stop(DownloadCode::OutOfMemory);
            return 0;
        }
        a->shared->lastActivity = nowMs();
        if (!a->beganData) {
            a->beganData = true;
            a->progress(BindStatus::BeginDownloadData, QString::fromLatin1(a->url));
        }
        a->received += qint64(n);
        a->shared->post([block = QByteArray(data, qsizetype(n))](DownloadCallbacks* t) { t->onData(block); });
        a->progress(BindStatus::DownloadingData, QString::fromLatin1(a->url), quint64(a->received),
                    quint64(qMax<qint64>(a->contentLength, 0)));
        return n;
    }

    static curl_socket_t openSocket(void* self, curlsocktype, curl_sockaddr* addr)
    {
        auto* a = static_cast<Attempt*>(self);
        a->progress(BindStatus::Connecting, CurlSupport::peerAddressText(addr));
        return socket(addr->family, addr->socktype, addr->protocol);
    }

    // The connection stands and the request is about to go out.
    static int prereq(void* self, char*, char*, int, int)
    {
        auto* a = static_cast<Attempt*>(self);
        const QString url = QString::fromLatin1(a->url);
        const quint32 r = a->shared->ask([url](DownloadCallbacks* t) -> quint32 {
            Downloader* owner = t->owner();
            if (owner && owner->OnBeginningTransaction)
                return owner->OnBeginningTransaction(
                    t, url, QString(), 0,
                    buildRequestHeaders(t->info().userAgent, t->info().range,
                                        t->info().additionalHeader));
            return DownloadCode::Ok;
        });
        if (a->shared->isAborted() || DownloadCode::failed(r)) {
            a->stop(DownloadCode::failed(r) ? r : DownloadCode::Abort);
            return CURL_PREREQFUNC_ABORT;
        }
        // The time-out counts from here, as it does again after every block of data.
        a->shared->lastActivity = nowMs();
        a->sent = true;
        a->progress(BindStatus::SendingRequest, QString());
        return CURL_PREREQFUNC_OK;
    }

    static void stopRequest(DownloadCallbacks* t, quint32 result, bool timedOut) { t->stop(result, timedOut); }

    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* self)
    {
        auto* a = static_cast<Attempt*>(self);
        if (type == CURLINFO_HEADER_OUT)
            a->requestHeaders = QByteArray(data, qsizetype(size));
        return 0;
    }
};

namespace {

struct SlistDeleter
{
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Runs one exchange; returns libcurl's result.
CURLcode perform(Shared& shared, Attempt& a, const BindInfo& bind,
                 const std::vector<QByteArray>& headerLines)
{
    CURL* e = curl_easy_init();
    if (!e)
        return CURLE_OUT_OF_MEMORY;
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const QByteArray& line : headerLines)
        headers.reset(curl_slist_append(headers.release(), line.constData()));

    CurlSupport::applyCommonOptions(e);
    curl_easy_setopt(e, CURLOPT_URL, a.url.constData());
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Attempt::header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &a);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Attempt::write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &a);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &Attempt::openSocket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &a);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Attempt::prereq);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &a);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &Attempt::debug);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, &a);
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);

    switch (BindVerb(bind.verb)) {
    case BindVerb::Get:
        break;
    case BindVerb::Post:
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(bind.data.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, bind.data.constData());
        break;
    case BindVerb::Put:
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(bind.data.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, bind.data.constData());
        break;
    case BindVerb::Custom:
        if (!bind.customVerb.isEmpty())
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, bind.customVerb.toLatin1().constData());
        break;
    }
    if (!a.user.isEmpty()) {
        curl_easy_setopt(e, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(e, CURLOPT_USERNAME, a.user.toUtf8().constData());
        curl_easy_setopt(e, CURLOPT_PASSWORD, a.password.toUtf8().constData());
    }

    CURLM* m = curl_multi_init();
    curl_multi_add_handle(m, e);
    {
        std::lock_guard lock(shared.mutex);
        shared.multi = m;
    }
    CURLcode rc = CURLE_OK;
    for (;;) {
        int running = 0;
        curl_multi_perform(m, &running);
        if (!running) {
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(m, &left))
                if (msg->msg == CURLMSG_DONE)
                    rc = msg->data.result;
            break;
        }
        if (shared.isAborted() || shared.checkTimeOut()) {
            rc = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(m, nullptr, 0, int(Tick.count()), nullptr);
    }
    {
        std::lock_guard lock(shared.mutex);
        shared.multi = nullptr;
    }
    curl_multi_remove_handle(m, e);
    curl_easy_cleanup(e);
    curl_multi_cleanup(m);
    return rc;
}

void run(std::shared_ptr<Shared> shared)
{
    const DownloadInfo& info = shared->info;
    Attempt a{shared.get(), CurlSupport::wireForm(info.url.toUtf8())};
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

Downloader::Downloader(QObject* parent) : QObject(parent), m_maxBody(DefaultMaxBody)
{
    CurlSupport::ensureGlobalInit();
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
    quint32 startFailure = checkUrl(CurlSupport::wireForm(url.toUtf8()));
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
