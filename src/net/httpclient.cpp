#include "net/httpclient.h"

#include "net/curlsupport.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <mutex>
#include <sys/socket.h>

namespace {

constexpr qint64 DefaultMaxBody = 64LL * 1024 * 1024;

// Cookie jar of one instance, shared by all its concurrent gets. libcurl asks for a lock per
// data kind; one mutex per kind keeps unrelated kinds from waiting on each other.
struct CookieShare
{
    CURLSH* share = nullptr;
    std::mutex locks[CURL_LOCK_DATA_LAST];

    CookieShare()
    {
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &CookieShare::lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &CookieShare::unlock);
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    ~CookieShare() { curl_share_cleanup(share); }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
    {
        static_cast<CookieShare*>(self)->locks[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self)
    {
        static_cast<CookieShare*>(self)->locks[data].unlock();
    }
};

struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct SlistDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

QString hostOf(const QByteArray& url)
{
    QString host;
    if (CURLU* u = curl_url()) {
        if (curl_url_set(u, CURLUPART_URL, url.constData(), CURLU_GUESS_SCHEME) == CURLUE_OK) {
            char* part = nullptr;
            if (curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
                host = QString::fromUtf8(part);
                curl_free(part);
            }
        }
        curl_url_cleanup(u);
    }
    return host;
}

} // namespace

struct HttpClient::Private
{
    mutable std::mutex mutex;
    ProxySettings proxy;
    qint64 maxBody = DefaultMaxBody;
    // Held by every running get as well, so the jar outlives a get that outlives the client.
    std::shared_ptr<CookieShare> cookies = std::make_shared<CookieShare>();
};

namespace {

// State of one get, reached from libcurl's callbacks.
struct Transfer
{
    HttpClient* client;
    bool follow;
    bool events;
    qint64 maxBody;
    const std::atomic<bool>* cancel;

    QByteArray body;
    // The response whose headers are being read.
    int status = 0;
    qint64 contentLength = -1;
    bool hasLocation = false;
    // The headers of the answer that carries the body have been seen.
    bool final = false;
    bool began = false;
    bool tooLarge = false;

    void endOfHeaders()
    {
        if (status >= 100 && status < 200)
            return;
        if (follow && status >= 300 && status < 400 && hasLocation)
            return; // libcurl follows it and drops its body
        final = true;
        if (events && status < 400) {
            began = true;
            emit client->workBegin(contentLength);
        }
    }

    static size_t header(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
        if (line.startsWith("HTTP/")) {
            const QList<QByteArray> parts = line.split(' ');
            t->status = parts.size() > 1 ? parts[1].toInt() : 0;
            t->contentLength = -1;
            t->hasLocation = false;
            t->final = false;
        } else if (line.isEmpty()) {
            t->endOfHeaders();
        } else {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0) {
                const QByteArray name = line.left(colon).trimmed().toLower();
                if (name == "content-length") {
                    bool ok = false;
                    const qint64 v = line.mid(colon + 1).trimmed().toLongLong(&ok);
                    t->contentLength = ok && v >= 0 ? v : -1;
                } else if (name == "location") {
                    t->hasLocation = !line.mid(colon + 1).trimmed().isEmpty();
                }
            }
        }
        return n;
    }

    static size_t write(char* data, size_t size, size_t count, void* self)
    {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        if (t->status >= 400)
            return 0; // the error page is of no use; stop reading it
        if (t->body.size() + qint64(n) > t->maxBody) {
            t->tooLarge = true;
            return 0;
        }
        t->body.append(data, qsizetype(n));
        if (t->began)
            emit t->client->work(t->body.size());
        return n;
    }

    static int progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto* t = static_cast<Transfer*>(self);
        return t->cancel && t->cancel->load() ? 1 : 0;
    }

    static curl_socket_t openSocket(void* self, curlsocktype, curl_sockaddr* addr)
    {
        auto* t = static_cast<Transfer*>(self);
        emit t->client->status(
            QStringLiteral("Connecting to %1.").arg(CurlSupport::peerAddressText(addr)));
        return socket(addr->family, addr->socktype, addr->protocol);
    }

    static int prereq(void* self, char*, char*, int, int)
    {
        emit static_cast<Transfer*>(self)->client->status(QStringLiteral("Connected."));
        return CURL_PREREQFUNC_OK;
    }
};

} // namespace

HttpClient::HttpClient(QString name, bool followRedirects, bool progressEvents, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_followRedirects(followRedirects),
      m_progressEvents(progressEvents), d(std::make_unique<Private>())
{
    CurlSupport::ensureGlobalInit();
}

HttpClient::~HttpClient() = default;

void HttpClient::setProxy(const ProxySettings& proxy)
{
    std::lock_guard lock(d->mutex);
    d->proxy = proxy;
}

ProxySettings HttpClient::proxy() const
{
    std::lock_guard lock(d->mutex);
    return d->proxy;
}

void HttpClient::setMaxBodySize(qint64 bytes)
{
    std::lock_guard lock(d->mutex);
    if (bytes > 0)
        d->maxBody = bytes;
}

qint64 HttpClient::maxBodySize() const
{
    std::lock_guard lock(d->mutex);
    return d->maxBody;
}

QByteArray HttpClient::wireForm(const QByteArray& url)
{
    return CurlSupport::wireForm(url);
}

QByteArray HttpClient::get(const QByteArray& url, const std::atomic<bool>* cancel)
{
    return fetch(url, {}, cancel).body;
}

HttpResponse HttpClient::fetch(const QByteArray& url, const RequestOptions& options,
                               const std::atomic<bool>* cancel)
{
    ProxySettings proxy;
    std::shared_ptr<CookieShare> cookies;
    Transfer t{this, m_followRedirects, m_progressEvents, DefaultMaxBody, cancel};
    {
        std::lock_guard lock(d->mutex);
        proxy = d->proxy;
        cookies = d->cookies;
        t.maxBody = d->maxBody;
    }

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy)
        throw HttpError("cannot create a transfer");
    CURL* e = easy.get();
    const QByteArray wire = wireForm(url);
    char errorText[CURL_ERROR_SIZE] = {};
    CurlSupport::applyCommonOptions(e);
    curl_easy_setopt(e, CURLOPT_URL, wire.constData());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_DEFAULT_PROTOCOL, "http");
    curl_easy_setopt(e, CURLOPT_SHARE, cookies->share);
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, ""); // cookie engine on, nothing read from disk
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, m_followRedirects ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 15L);
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (!options.userAgent.isEmpty())
        curl_easy_setopt(e, CURLOPT_USERAGENT, options.userAgent.constData());
    if (options.timeoutMs > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(options.timeoutMs));
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::progress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    if (m_progressEvents) {
        curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &Transfer::openSocket);
        curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t);
        curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Transfer::prereq);
        curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);
    }
    if (!proxy.server.isEmpty()) {
        const QByteArray server = proxy.server.toUtf8();
        curl_easy_setopt(e, CURLOPT_PROXY, server.constData());
        if (proxy.port > 0)
            curl_easy_setopt(e, CURLOPT_PROXYPORT, long(proxy.port));
        if (!proxy.user.isEmpty()) {
            curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, proxy.user.toUtf8().constData());
            curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, proxy.password.toUtf8().constData());
            curl_easy_setopt(e, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
        }
    }

    if (m_progressEvents)
        emit status(QStringLiteral("Resolving hostname %1.").arg(hostOf(wire)));
    const CURLcode rc = curl_easy_perform(e);
    long code = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &code);
    HttpResponse response;
    response.status = int(code);
    char* info = nullptr;
    if (curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &info) == CURLE_OK && info)
        response.contentType = info;
    info = nullptr;
    if (curl_easy_getinfo(e, CURLINFO_EFFECTIVE_URL, &info) == CURLE_OK && info)
        response.finalUrl = info;
    easy.reset();
    if (m_progressEvents) {
        emit status(QStringLiteral("Disconnected."));
        if (t.began)
            emit workEnd();
    }

    using Kind = HttpError::Kind;
    if (code >= 400)
        throw HttpError("HTTP status " + std::to_string(code), int(code), Kind::Status);
    if (t.tooLarge)
        throw HttpError("response body larger than " + std::to_string(t.maxBody) + " bytes",
                        int(code), Kind::TooLarge);
    if (rc != CURLE_OK) {
        if (rc == CURLE_ABORTED_BY_CALLBACK)
            throw HttpError("cancelled", int(code), Kind::Cancelled);
        if (rc == CURLE_OPERATION_TIMEDOUT)
            throw HttpError("timed out after " + std::to_string(options.timeoutMs) + " ms",
                            int(code), Kind::Timeout);
        throw HttpError(errorText[0] ? errorText : curl_easy_strerror(rc), int(code));
    }
    if (code >= 300 && code < 400 && !m_followRedirects)
        throw HttpError("redirect answer " + std::to_string(code) + " not followed", int(code),
                        Kind::Redirect);
    response.body = std::move(t.body);
    return response;
}

HttpClients::HttpClients()
{
    for (int n = 1; n <= 7; ++n) {
        const bool follow = n == 1 || n == 3 || n == 4 || n == 5;
        const bool events = n != 7;
        m_clients[n - 1] =
            std::make_unique<HttpClient>(QStringLiteral("IdHTTP%1").arg(n), follow, events);
    }
}

HttpClients::~HttpClients() = default;

HttpClient* HttpClients::client(int n) const
{
    return n >= 1 && n <= 7 ? m_clients[n - 1].get() : nullptr;
}

HttpClient* HttpClients::byName(const QString& name) const
{
    for (const auto& c : m_clients)
        if (c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}
