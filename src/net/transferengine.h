// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "net/connections.h"
#include "net/responsehead.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <curl/curl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The one place where libcurl is set up. Each feature (HTTP clients, the spider's fetch job,
// the downloader, the upgrade transfer) describes a request with its own rules and reacts to
// the hooks; the engine runs it on the calling thread.
namespace Net {

// curl_global_init exactly once, whichever thread gets here first.
void ensureGlobalInit();

// Address as it goes on the wire: in the request target (everything after host and port),
// blank, control bytes, DEL and bytes above 127 become %XX, and so does "#" inside the query
// (it would otherwise end the query); every other byte stays exactly as it is.
QByteArray wireForm(const QByteArray& url);

// The host part of an absolute address, empty when it has none.
QString hostOf(const QByteArray& url);

// A cookie store shared by the transfers that name it (one per HTTP client instance).
class CookieJar
{
  public:
    CookieJar();
    ~CookieJar();
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;
    CURLSH* handle() const { return m_share; }

  private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self);
    static void unlock(CURL*, curl_lock_data data, void* self);
    CURLSH* m_share;
    std::mutex m_locks[CURL_LOCK_DATA_LAST];
};

enum class ProxyMode {
    None,        // always direct, whatever the environment says
    Environment, // http_proxy and friends
    Given,       // the proxy below
};

struct Request
{
    QByteArray url;    // sent exactly as given
    QByteArray method; // empty: GET, or POST when there is a body
    QByteArray body;
    bool hasBody = false;
    std::vector<QByteArray> headers; // extra "Name: value" lines
    QByteArray userAgent;            // empty: no User-Agent header
    QByteArray referrer;
    bool http10 = false;

    bool followRedirects = false;
    long maxRedirects = 0;

    ProxyMode proxyMode = ProxyMode::None;
    QByteArray proxy;   // host, or host:port
    long proxyPort = 0; // 0: from proxy or the default
    QByteArray proxyUser, proxyPassword;
    long proxyAuth = 0; // CURLAUTH_* mask, 0: libcurl's default
    QByteArray noProxy;

    QByteArray user, password; // sent only when user or password is set
    long httpAuth = 0;         // CURLAUTH_* mask, 0: libcurl's default

    int timeoutMs = 0;        // whole transfer, 0 = none
    int connectTimeoutMs = 0; // 0 = libcurl's default
    int stallSeconds = 0;     // no byte for this long fails the transfer, 0 = never
    long bufferSize = 0;      // 0 = libcurl's default

    std::shared_ptr<CookieJar> cookies; // none: cookies neither kept nor sent
    QByteArray cookie;                  // "name=value; ..." sent as well, in the one Cookie line
    // Where connections are kept for the next transfer; none: closed when this one ends.
    std::shared_ptr<Connections> connections;
};

// Called on the transferring thread. A hook that returns false stops the transfer
// (Outcome::stoppedByHook).
struct Hooks
{
    std::function<void(const QString& peerAddress)> connecting;
    std::function<bool()> sending; // connected, the request is about to go out
    // At the end of every head (interim answers and redirects included).
    std::function<bool(const ResponseHead& head)> headEnd;
    std::function<bool(const char* data, size_t size)> body;
    // The head of every request as it went out.
    std::function<void(const QByteArray& head)> requestHead;
    // Polled while waiting; true stops the transfer (a caller's own time-outs).
    std::function<bool()> shouldStop;
};

// Stops a running transfer from another thread at once; an outside flag is polled as well.
class Cancel
{
  public:
    explicit Cancel(const std::atomic<bool>* flag = nullptr) : m_flag(flag) {}
    void cancel();
    bool requested() const;

    // The transfer being run, woken by cancel(); set and cleared by perform.
    void attach(CURLM* multi);

  private:
    const std::atomic<bool>* m_flag;
    std::atomic<bool> m_own{false};
    mutable std::mutex m_mutex;
    CURLM* m_multi = nullptr;
};

struct Outcome
{
    CURLcode code = CURLE_OK;
    int status = 0;             // of the last answer, 0 when none came
    bool cancelled = false;     // by Cancel or shouldStop
    bool stoppedByHook = false; // a hook answered false
    ResponseHead head;          // the last head seen
    QByteArray contentType;     // of the final answer, as libcurl reports it
    QByteArray effectiveUrl;    // after redirects followed
    qint64 contentLength = -1;
    QString errorText; // libcurl's words for a failure, empty on success
};

// Runs one request on the calling thread.
Outcome perform(const Request& request, const Hooks& hooks, Cancel& cancel);

// How many connections the engine opened so far (for the benchmark and tests of reuse).
qint64 connectionsOpened();

} // namespace Net
