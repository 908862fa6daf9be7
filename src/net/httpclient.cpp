// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "net/httpclient.h"

#include "net/transferengine.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr qint64 DefaultMaxBody = 64LL * 1024 * 1024;
// Upper bound on the redirects libcurl follows for a client made with followRedirects.
constexpr long MaxRedirects = 15;

} // namespace

struct HttpClient::Private
{
    // Guards proxy, maxBody and the two pointers; fetch() copies them under it once, so a change
    // made during a fetch applies from the next fetch on.
    mutable std::mutex mutex;
    ProxySettings proxy;
    qint64 maxBody = DefaultMaxBody;
    // Held by every running fetch as well, so the jar outlives a fetch that outlives the client.
    std::shared_ptr<Net::CookieJar> cookies = std::make_shared<Net::CookieJar>();
    // One pool per client, so fetches of the same client on different search threads share
    // connections kept open.
    std::shared_ptr<Net::Connections> connections = std::make_shared<Net::Connections>();
};

HttpClient::HttpClient(QString name, bool followRedirects, bool progressEvents, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_followRedirects(followRedirects),
      m_progressEvents(progressEvents), d(std::make_unique<Private>())
{
    Net::ensureGlobalInit();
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
    // Zero or negative sizes are ignored and the limit stays as it was, so setMaxBodySize(0)
    // leaves 64 MiB on a new client.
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
    return Net::wireForm(url);
}

QByteArray HttpClient::get(const QByteArray& url, const std::atomic<bool>* cancel)
{
    // Every failure of fetch() leaves this as an HttpError; only the body of a usable answer is
    // returned.
    return fetch(url, {}, cancel).body;
}

// Runs one request on the calling thread and throws HttpError for any ending other than a usable
// answer; the hooks run during perform on this thread, so the progress signals come from the
// caller's thread.
HttpResponse HttpClient::fetch(const QByteArray& url, const RequestOptions& options,
                               const std::atomic<bool>* cancel)
{
    Net::Request request;
    ProxySettings proxy;
    qint64 maxBody;
    {
        std::lock_guard lock(d->mutex);
        proxy = d->proxy;
        request.cookies = d->cookies;
        request.connections = d->connections;
        maxBody = d->maxBody;
    }
    request.url = wireForm(url);
    request.followRedirects = m_followRedirects;
    request.maxRedirects = MaxRedirects;
    request.userAgent = options.userAgent;
    request.timeoutMs = options.timeoutMs;
    if (options.post) {
        request.hasBody = true;
        request.body = options.postData;
        // A Content-Type the caller gave, matched without regard to case, keeps the form-encoded
        // default from being added as well.
        const bool typed = std::any_of(
            options.headers.cbegin(), options.headers.cend(),
            [](const QByteArray& header) { return header.toLower().startsWith("content-type:"); });
        if (!typed)
            request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    }
    for (const QByteArray& header : options.headers)
        request.headers.push_back(header);
    request.cookie = options.cookie;
    // An empty server leaves the proxy fields of the request untouched, so a proxy user without a
    // server has no effect.
    if (!proxy.server.isEmpty()) {
        request.proxyMode = Net::ProxyMode::Given;
        request.proxy = proxy.server.toUtf8();
        request.proxyPort = proxy.port;
        if (!proxy.user.isEmpty()) {
            request.proxyUser = proxy.user.toUtf8();
            request.proxyPassword = proxy.password.toUtf8();
            // CURLAUTH_ANY lets libcurl use whichever method the proxy offers.
            request.proxyAuth = long(CURLAUTH_ANY);
        }
    }

    QByteArray body;
    bool began = false;
    bool tooLarge = false;
    int answerStatus = 0;
    Net::Hooks hooks;
    hooks.headEnd = [&](const ResponseHead& head) {
        answerStatus = head.status;
        if (head.status >= 100 && head.status < 200)
            return true;
        if (m_followRedirects && head.status >= 300 && head.status < 400 &&
            !head.location.isEmpty())
            return true; // libcurl follows it and drops its body
        // Only the head of the answer that ends the fetch begins work, so a followed redirect
        // gives no second workBegin, and an error answer none at all.
        if (m_progressEvents && head.status < 400) {
            began = true;
            emit workBegin(head.contentLength);
        }
        return true;
    };
    hooks.body = [&](const char* data, size_t size) {
        if (answerStatus >= 400)
            return false; // the error page is of no use; stop reading it
        // With maxBody 100, 60 bytes held and a 50-byte block, the fetch stops with nothing of the
        // block added and later throws TooLarge.
        if (body.size() + qint64(size) > maxBody) {
            tooLarge = true;
            return false;
        }
        body.append(data, qsizetype(size));
        // work carries the running total of bytes, not the size of the block.
        if (began)
            emit work(body.size());
        return true;
    };
    if (m_progressEvents) {
        hooks.connecting = [this](const QString& peer) {
            emit this->status(QStringLiteral("Connecting to %1.").arg(peer));
        };
        hooks.sending = [this] {
            emit this->status(QStringLiteral("已连接"));
            return true;
        };
        // Emitted before perform, with the host of the wire-form address.
        emit this->status(QStringLiteral("正在解析主机名 %1…").arg(Net::hostOf(request.url)));
    }

    Net::Cancel stop(cancel);
    const Net::Outcome outcome = Net::perform(request, hooks, stop);
    // These follow every perform, failed ones included, so a display that got workBegin gets
    // workEnd before any exception leaves fetch().
    if (m_progressEvents) {
        emit this->status(QStringLiteral("已断开"));
        if (began)
            emit workEnd();
    }

    using Kind = HttpError::Kind;
    const int code = outcome.status;
    // The order of checks chooses one error when several apply: a status of 400 or more wins over
    // size, cancel, time-out and transport errors, so a 500 whose body was refused throws Status.
    if (code >= 400)
        throw HttpError("HTTP status " + std::to_string(code), code, Kind::Status);
    if (tooLarge)
        throw HttpError("response body larger than " + std::to_string(maxBody) + " bytes", code,
                        Kind::TooLarge);
    // cancelled is tested before the curl code, so a cancel reports Cancelled whatever code
    // libcurl ended with.
    if (outcome.cancelled)
        throw HttpError("cancelled", code, Kind::Cancelled);
    if (outcome.code == CURLE_OPERATION_TIMEDOUT)
        throw HttpError("timed out after " + std::to_string(options.timeoutMs) + " ms", code,
                        Kind::Timeout);
    if (outcome.code != CURLE_OK)
        throw HttpError(outcome.errorText.toStdString(), code, Kind::Transport, int(outcome.code));
    // Reached only with CURLE_OK: a 3xx that was not followed becomes an error carrying its
    // Location, so the caller can follow it itself.
    if (code >= 300 && code < 400 && !m_followRedirects) {
        HttpError error("redirect answer " + std::to_string(code) + " not followed", code,
                        Kind::Redirect);
        error.setLocation(outcome.head.location);
        throw error;
    }
    HttpResponse response;
    response.body = std::move(body);
    response.status = code;
    response.contentType = outcome.contentType;
    response.finalUrl = outcome.effectiveUrl;
    return response;
}

HttpClients::HttpClients()
{
    using enum HttpClientId;
    for (HttpClientId id : All) {
        // Only the four Follow ids follow redirects and every id but Quiet raises progress events;
        // the name carries the id's number.
        const bool follow = id == FollowA || id == FollowB || id == FollowC || id == FollowD;
        // Ids start at 1, so each id goes in slot id - 1; client() reads the same slot.
        m_clients[int(id) - 1] = std::make_unique<HttpClient>(
            QStringLiteral("IdHTTP%1").arg(int(id)), follow, id != Quiet);
    }
}

HttpClients::~HttpClients() = default;

HttpClient* HttpClients::client(HttpClientId id) const
{
    return m_clients[int(id) - 1].get();
}
