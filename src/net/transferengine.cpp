// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "net/transferengine.h"

#include "platform/percent.h"

#include <QHash>
#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>

namespace Net {

namespace {

// How often a waiting transfer looks at its cancel flag and its owner's time-outs.
constexpr int TickMs = 20;
// Idle multi handles (and with them their open connections) kept per host and in all.
constexpr int IdlePerHost = 4;
constexpr int IdleTotal = 64;

// Counts every socket opened by any transfer in the process; connectionsOpened reads it.
std::atomic<qint64> g_connections{0};

// Turns the address libcurl is about to connect to into numeric text for the connecting hook. A
// family other than IPv4 or IPv6 leaves the zeroed buffer, which gives an empty string.
QString peerAddressText(const curl_sockaddr* addr)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (addr->family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&addr->addr)->sin_addr, text,
                  sizeof text);
    else if (addr->family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&addr->addr)->sin6_addr, text,
                  sizeof text);
    return QString::fromLatin1(text);
}

// "scheme|host|port|" of an address written scheme://[user@]host[:port]..., lower-cased and
// with the scheme's port when none is given; empty for any other form.
QByteArray plainPoolKey(const QByteArray& url)
{
    const qsizetype sep = url.indexOf("://");
    // Rejects both a missing "://" (-1) and an empty scheme (0).
    if (sep < 1)
        return QByteArray();
    for (qsizetype i = 0; i < sep; ++i) {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return QByteArray();
    }
    const qsizetype from = sep + 3;
    qsizetype end = from;
    while (end < url.size() && url[end] != '/' && url[end] != '?' && url[end] != '#')
        ++end;
    QByteArrayView authority(url.constData() + from, end - from);
    // Only the text after the last "@" is the host, which drops any user part.
    if (const qsizetype at = authority.lastIndexOf('@'); at >= 0)
        authority = authority.sliced(at + 1);
    const qsizetype bracket = authority.lastIndexOf(']');
    const qsizetype colon = authority.lastIndexOf(':');
    // A colon inside IPv6 brackets is not a port: "[::1]" has no port, while in "[::1]:8080" the
    // colon comes after the "]".
    const bool hasPort = colon >= 0 && colon > bracket;
    const QByteArrayView host = hasPort ? authority.first(colon) : authority;
    const QByteArray scheme = url.left(sep).toLower();
    int port = 0;
    if (hasPort) {
        const QByteArrayView digits = authority.sliced(colon + 1);
        // An empty port ("host:") or anything other than one to five digits leaves the address to
        // libcurl.
        if (digits.isEmpty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return QByteArray();
        port = digits.toInt();
    } else if (scheme == "http") {
        port = 80;
    } else if (scheme == "https") {
        port = 443;
    } else {
        // Other schemes have no known default port here, so libcurl decides for them too.
        return QByteArray();
    }
    if (host.isEmpty())
        return QByteArray();
    return scheme + '|' + host.toByteArray().toLower() + '|' + QByteArray::number(port) + '|';
}

// Transfers with the same key may share a connection: the address's scheme, host and port.
QByteArray poolKey(const QByteArray& url)
{
    // The usual form is read directly; anything else (no scheme, say) is left to libcurl.
    QByteArray key = plainPoolKey(url);
    // An empty key makes Pool::give discard the handles, so an unparsable address never gets
    // reused.
    if (!key.isEmpty())
        return key;
    if (CURLU* u = curl_url()) {
        if (curl_url_set(u, CURLUPART_URL, url.constData(), CURLU_GUESS_SCHEME) == CURLUE_OK) {
            // Every part is followed by "|", even one libcurl cannot return, so the key keeps its
            // shape. For "example.com/a", the guessed scheme and CURLU_DEFAULT_PORT give
            // "http|example.com|80|".
            for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
                char* text = nullptr;
                if (curl_url_get(u, part, &text, CURLU_DEFAULT_PORT) == CURLUE_OK) {
                    key += text;
                    curl_free(text);
                }
                key += '|';
            }
        }
        curl_url_cleanup(u);
    }
    return key;
}

// These deleters let perform hold its handles in unique_ptrs, so every early return frees them.
struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct SlistDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct MultiDeleter
{
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

} // namespace

// Multi handles not in use, each holding the connections its last transfers left open, with
// the transfer handle last used on it, reset. A transfer takes them for its host and gives them
// back when done, so they are only ever used by one thread at a time; a handle made anew for
// each transfer would cost more than the request itself on a fast server.
struct Connections::Pool
{
    // A multi handle, with its connection cache, paired with the reset transfer handle last run on
    // it.
    struct Handles
    {
        CURLM* multi = nullptr;
        CURL* easy = nullptr; // null: the transfer makes one
    };

    // Guards idle and total; total counts idle entries over all keys and is kept against
    // IdleTotal.
    std::mutex mutex;
    QHash<QByteArray, QList<Handles>> idle;
    int total = 0;

    // Hands out the most recently returned entry for key. When there is none, it hands out a new
    // multi handle with no transfer handle, made outside the lock. That handle is null if libcurl
    // cannot make one, and perform checks for that.
    Handles take(const QByteArray& key)
    {
        {
            std::lock_guard lock(mutex);
            auto it = idle.find(key);
            if (it != idle.end() && !it->empty()) {
                --total;
                return it->takeLast();
            }
        }
        return {curl_multi_init(), nullptr};
    }

    // Keeps the handles only when the key is known and both the per-host and the overall caps have
    // room. Anything else is freed after the lock is let go.
    void give(const QByteArray& key, Handles handles)
    {
        {
            std::lock_guard lock(mutex);
            if (!key.isEmpty() && total < IdleTotal) {
                auto& list = idle[key];
                if (list.size() < IdlePerHost) {
                    list.append(handles);
                    ++total;
                    return;
                }
            }
        }
        discard(handles);
    }

    static void discard(const Handles& handles)
    {
        if (handles.easy)
            curl_easy_cleanup(handles.easy);
        curl_multi_cleanup(handles.multi);
    }
};

Connections::Connections() : m_pool(std::make_unique<Pool>()) {}

// Only idle handles are freed here. A running transfer holds its own shared_ptr to the pool, so
// the pool cannot be destroyed under it.
Connections::~Connections()
{
    for (const QList<Pool::Handles>& list : std::as_const(m_pool->idle))
        for (const Pool::Handles& handles : list)
            Pool::discard(handles);
}

// libcurl needs its global setup before any handle is made. perform calls this first, and
// call_once makes the setup happen once even when threads race.
void ensureGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

QByteArray wireForm(const QByteArray& url)
{
    // The target starts at the first "/", "?" or "#" after "scheme://host:port".
    qsizetype start = 0;
    qsizetype scheme = 0;
    while (scheme < url.size() && (std::isalnum(static_cast<unsigned char>(url[scheme])) ||
                                   url[scheme] == '+' || url[scheme] == '-' || url[scheme] == '.'))
        ++scheme;
    if (scheme > 0 && url.mid(scheme, 3) == "://") {
        start = scheme + 3;
        while (start < url.size() && url[start] != '/' && url[start] != '?' && url[start] != '#')
            ++start;
    }
    QByteArray out = url.left(start);
    out.reserve(url.size() + 16);
    bool inQuery = false;
    for (qsizetype i = start; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (c == '?')
            inQuery = true;
        if (c <= 0x20 || c >= 0x7f || (c == '#' && inQuery))
            Percent::append(out, c);
        else
            out += char(c);
    }
    return out;
}

// Host of an address as libcurl parses it, guessing a scheme when none is given; empty when it
// cannot be parsed.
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

qint64 connectionsOpened()
{
    return g_connections.load();
}

// The share handle carries only cookie data. Every transfer set to it reads and writes one cookie
// store, and the lock callbacks get this object as their user data.
CookieJar::CookieJar() : m_share(curl_share_init())
{
    curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &CookieJar::lock);
    curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &CookieJar::unlock);
    curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

CookieJar::~CookieJar()
{
    curl_share_cleanup(m_share);
}

// libcurl asks for a lock per data kind; one mutex per kind keeps unrelated kinds from
// waiting on each other.
void CookieJar::lock(CURL*, curl_lock_data data, curl_lock_access, void* self)
{
    static_cast<CookieJar*>(self)->m_locks[data].lock();
}

void CookieJar::unlock(CURL*, curl_lock_data data, void* self)
{
    static_cast<CookieJar*>(self)->m_locks[data].unlock();
}

// The flag is set first, so a transfer that is not yet attached still sees it on its next check.
// The mutex keeps attach(nullptr) from running between the test and the wakeup. The wakeup makes
// curl_multi_poll return at once instead of after up to TickMs.
void Cancel::cancel()
{
    m_own = true;
    std::lock_guard lock(m_mutex);
    if (m_multi)
        curl_multi_wakeup(m_multi);
}

// True when this object was cancelled or when the outside flag it watches, if any, is set.
bool Cancel::requested() const
{
    return m_own.load() || (m_flag && m_flag->load());
}

void Cancel::attach(CURLM* multi)
{
    std::lock_guard lock(m_mutex);
    m_multi = multi;
}

// State of one perform, reached from libcurl's callbacks.
struct Runner
{
    const Request& request;
    const Hooks& hooks;
    Outcome outcome;

    // Marks the outcome, so the caller can tell a hook's refusal from a transport failure.
    bool stop()
    {
        outcome.stoppedByHook = true;
        return false;
    }

    // Every head line is parsed, but headEnd is asked only at the blank line ending a head, which
    // happens once per head, interim and redirect heads included. Returning fewer bytes than given
    // makes libcurl abort the transfer.
    static size_t header(char* data, size_t size, size_t count, void* self)
    {
        auto* r = static_cast<Runner*>(self);
        const size_t n = size * count;
        if (readHeadLine(r->outcome.head, QByteArrayView(data, qsizetype(n))) == HeadLine::End &&
            r->hooks.headEnd && !r->hooks.headEnd(r->outcome.head)) {
            r->stop();
            return 0;
        }
        return n;
    }

    // With no body hook the data is accepted and dropped; a hook returning false aborts the
    // transfer as in header.
    static size_t write(char* data, size_t size, size_t count, void* self)
    {
        auto* r = static_cast<Runner*>(self);
        const size_t n = size * count;
        if (r->hooks.body && !r->hooks.body(data, n)) {
            r->stop();
            return 0;
        }
        return n;
    }

    // Creates the socket as libcurl would, after counting it and telling the connecting hook which
    // address is being reached.
    static curl_socket_t openSocket(void* self, curlsocktype, curl_sockaddr* addr)
    {
        auto* r = static_cast<Runner*>(self);
        ++g_connections;
        if (r->hooks.connecting)
            r->hooks.connecting(peerAddressText(addr));
        return socket(addr->family, addr->socktype, addr->protocol);
    }

    // Runs once the connection is up and before the request is sent, so the sending hook can still
    // abort it.
    static int prereq(void* self, char*, char*, int, int)
    {
        auto* r = static_cast<Runner*>(self);
        if (r->hooks.sending && !r->hooks.sending()) {
            r->stop();
            return CURL_PREREQFUNC_ABORT;
        }
        return CURL_PREREQFUNC_OK;
    }

    // Installed only when requestHead is set, and only the outgoing request head is forwarded to
    // it.
    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* self)
    {
        if (type == CURLINFO_HEADER_OUT)
            static_cast<Runner*>(self)->hooks.requestHead(QByteArray(data, qsizetype(size)));
        return 0;
    }

    // libcurl does not copy the body, the header list or the error buffer. The Request and
    // perform's locals must outlive the transfer, and perform keeps them alive until the handle is
    // removed.
    void configure(CURL* e, curl_slist* headers, char* errorText)
    {
        const Request& q = request;
        // Needed for use from several threads: libcurl then never uses signals to time out name
        // lookups.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Only http and https are allowed, for the first address and for every redirect.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_DEFAULT_PROTOCOL, "http");
        curl_easy_setopt(e, CURLOPT_HTTP_VERSION,
                         long(q.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1));
        // Sends the path as given, "/../" and "/./" included, instead of folding them.
        curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
        // Proxy CONNECT answers then never reach the header callback, so the head only sees the
        // server's own answers.
        curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        curl_easy_setopt(e, CURLOPT_URL, q.url.constData());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);

        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, q.followRedirects ? 1L : 0L);
        if (q.followRedirects)
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, q.maxRedirects);

        if (!q.method.isEmpty())
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, q.method.constData());
        // With an explicit size, the body may hold zero bytes and is not measured with strlen.
        if (q.hasBody) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(q.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, q.body.constData());
        }
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
        if (!q.userAgent.isEmpty())
            curl_easy_setopt(e, CURLOPT_USERAGENT, q.userAgent.constData());
        if (!q.referrer.isEmpty())
            curl_easy_setopt(e, CURLOPT_REFERER, q.referrer.constData());

        switch (q.proxyMode) {
        case ProxyMode::None:
            // Without this an empty setting would still pick up http_proxy from the environment.
            curl_easy_setopt(e, CURLOPT_PROXY, "");
            break;
        case ProxyMode::Environment:
            break;
        case ProxyMode::Given:
            curl_easy_setopt(e, CURLOPT_PROXY, q.proxy.constData());
            if (q.proxyPort > 0)
                curl_easy_setopt(e, CURLOPT_PROXYPORT, q.proxyPort);
            break;
        }
        if (!q.proxyUser.isEmpty() || !q.proxyPassword.isEmpty()) {
            curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, q.proxyUser.constData());
            curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, q.proxyPassword.constData());
        }
        if (q.proxyAuth)
            curl_easy_setopt(e, CURLOPT_PROXYAUTH, q.proxyAuth);
        if (!q.noProxy.isEmpty())
            curl_easy_setopt(e, CURLOPT_NOPROXY, q.noProxy.constData());
        if (!q.user.isEmpty() || !q.password.isEmpty()) {
            curl_easy_setopt(e, CURLOPT_USERNAME, q.user.constData());
            curl_easy_setopt(e, CURLOPT_PASSWORD, q.password.constData());
        }
        if (q.httpAuth)
            curl_easy_setopt(e, CURLOPT_HTTPAUTH, q.httpAuth);

        if (q.timeoutMs > 0)
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(q.timeoutMs));
        if (q.connectTimeoutMs > 0)
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(q.connectTimeoutMs));
        // The transfer fails once it moves less than 1 byte per second for stallSeconds.
        if (q.stallSeconds > 0) {
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(q.stallSeconds));
        }
        if (q.bufferSize > 0)
            curl_easy_setopt(e, CURLOPT_BUFFERSIZE, q.bufferSize);
        if (q.cookies) {
            curl_easy_setopt(e, CURLOPT_SHARE, q.cookies->handle());
            curl_easy_setopt(e, CURLOPT_COOKIEFILE, ""); // cookie engine on, nothing from disk
        }
        if (!q.cookie.isEmpty())
            curl_easy_setopt(e, CURLOPT_COOKIE, q.cookie.constData());

        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Runner::header);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Runner::write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &Runner::openSocket);
        curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, this);
        curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Runner::prereq);
        curl_easy_setopt(e, CURLOPT_PREREQDATA, this);
        // libcurl only calls the debug function in verbose mode.
        if (hooks.requestHead) {
            curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &Runner::debug);
            curl_easy_setopt(e, CURLOPT_DEBUGDATA, this);
            curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
        }
    }
};

Outcome perform(const Request& request, const Hooks& hooks, Cancel& cancel)
{
    ensureGlobalInit();
    Runner r{request, hooks, {}};
    // The pool stays alive while this transfer runs, even when its owner goes away meanwhile.
    const std::shared_ptr<Connections> connections = request.connections;
    // Without a pool the key is never needed. A fresh multi handle and transfer handle are made
    // each time, and both are freed when perform returns.
    const QByteArray key = connections ? poolKey(request.url) : QByteArray();
    const Connections::Pool::Handles taken =
        connections ? connections->pool().take(key) : Connections::Pool::Handles{curl_multi_init()};
    std::unique_ptr<CURLM, MultiDeleter> multiHandle(taken.multi);
    std::unique_ptr<CURL, EasyDeleter> easy(taken.easy ? taken.easy : curl_easy_init());
    // Whichever handle was made is freed by its unique_ptr.
    if (!easy || !multiHandle) {
        r.outcome.code = CURLE_OUT_OF_MEMORY;
        r.outcome.errorText = QStringLiteral("cannot create a transfer");
        return r.outcome;
    }
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    for (const QByteArray& line : request.headers)
        headers.reset(curl_slist_append(headers.release(), line.constData()));
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* e = easy.get();
    CURLM* multi = multiHandle.get();
    r.configure(e, headers.get(), errorText);

    // cancel is attached only after the handle is added; a cancel that comes earlier is still seen
    // by the first check in the loop.
    curl_multi_add_handle(multi, e);
    cancel.attach(multi);
    CURLcode code = CURLE_OK;
    // Each round drives the transfer, stops when it is done, then checks for a cancel. It then
    // waits at most TickMs for socket activity or a wakeup. Time-outs are enforced by libcurl
    // through the options set in configure.
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (!running) {
            int left = 0;
            // The result of the one transfer arrives as a DONE message.
            while (CURLMsg* msg = curl_multi_info_read(multi, &left))
                if (msg->msg == CURLMSG_DONE)
                    code = msg->data.result;
            break;
        }
        // Checked only while the transfer is still running, so a transfer that has just finished
        // keeps its own result.
        if (cancel.requested() || (hooks.shouldStop && hooks.shouldStop())) {
            r.outcome.cancelled = true;
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, TickMs, nullptr);
    }
    cancel.attach(nullptr);
    // A failure that comes while a cancel is pending counts as cancelled; a successful transfer
    // stays successful.
    if (cancel.requested() && code != CURLE_OK)
        r.outcome.cancelled = true;

    // Read before the handle is reset, which would clear them.
    char* info = nullptr;
    if (curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &info) == CURLE_OK && info)
        r.outcome.contentType = info;
    info = nullptr;
    if (curl_easy_getinfo(e, CURLINFO_EFFECTIVE_URL, &info) == CURLE_OK && info)
        r.outcome.effectiveUrl = info;
    curl_off_t length = -1;
    // -1 stays when the length is unknown.
    curl_easy_getinfo(e, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    r.outcome.contentLength = length;
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    r.outcome.status = int(status);

    // The transfer handle must leave the multi handle before either is pooled or reset.
    curl_multi_remove_handle(multi, e);
    if (connections) {
        // A handle that took part in a cookie jar stays bound to it after a reset: it goes.
        CURL* keep = nullptr;
        if (request.cookies) {
            easy.reset();
        } else {
            curl_easy_reset(e); // nothing of this transfer is left in it
            keep = easy.release();
        }
        // The multi handle goes back with its open connections, so the next transfer to this host
        // can reuse them.
        connections->pool().give(key, {multiHandle.release(), keep});
    }

    r.outcome.code = code;
    // libcurl's own text for the code is used when the error buffer stayed empty.
    if (code != CURLE_OK)
        r.outcome.errorText =
            QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    return r.outcome;
}

} // namespace Net
