// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <iterator>
#include <memory>
#include <stdexcept>

// Raised by HttpClient::fetch/get on a transport failure, a 4xx/5xx answer, a redirect answer
// from a client that does not follow redirects, a time-out, a cancel or an oversized body.
class HttpError : public std::runtime_error
{
  public:
    enum class Kind { Transport, Status, Redirect, Timeout, Cancelled, TooLarge };

    HttpError(const std::string& what, int status = 0, Kind kind = Kind::Transport,
              int transferCode = 0)
        : std::runtime_error(what), m_status(status), m_kind(kind), m_transferCode(transferCode)
    {
    }
    int status() const { return m_status; }
    Kind kind() const { return m_kind; }
    // Transport: libcurl's code for the failure (0 when unknown).
    int transferCode() const { return m_transferCode; }
    // Redirect: where the unfollowed answer pointed.
    const QByteArray& location() const { return m_location; }
    void setLocation(const QByteArray& location) { m_location = location; }

  private:
    int m_status;
    Kind m_kind;
    int m_transferCode;
    QByteArray m_location;
};

struct RequestOptions
{
    QByteArray userAgent; // empty: no User-Agent header at all
    int timeoutMs = 0;    // whole transfer; 0 = none
    bool post = false;    // POST of postData (as a form) instead of GET
    QByteArray postData;
    QList<QByteArray> headers; // extra "Name: value" lines
    QByteArray cookie;         // "name=value; ..." sent beside the instance's own cookies
};

struct HttpResponse
{
    QByteArray body;
    int status = 0;
    QByteArray contentType; // as the server sent it, empty when absent
    QByteArray finalUrl;    // after any redirects followed
};

struct ProxySettings
{
    QString server;
    int port = 0;
    QString user;
    QString password;
};

// One HTTP client instance. The instance stands only for its settings:
// every get() runs on its own connection and response state, so several threads may call
// get() on one instance at once. Cookies are kept per instance.
class HttpClient : public QObject
{
    Q_OBJECT
  public:
    HttpClient(QString name, bool followRedirects, bool progressEvents, QObject* parent = nullptr);
    ~HttpClient() override;

    const QString& name() const { return m_name; }
    bool followRedirects() const { return m_followRedirects; }
    bool progressEvents() const { return m_progressEvents; }

    void setProxy(const ProxySettings& proxy);
    ProxySettings proxy() const;

    // Blocking GET (or POST, by the options) of an absolute address; the body byte for
    // byte. Throws HttpError.
    // Safe to call from any thread; the signals below are emitted from the calling thread.
    // When cancel is given and becomes true, the fetch stops soon and throws HttpError.
    HttpResponse fetch(const QByteArray& url, const RequestOptions& options,
                       const std::atomic<bool>* cancel = nullptr);
    QByteArray get(const QByteArray& url, const std::atomic<bool>* cancel = nullptr);

    // Address as it goes on the wire: in the request target, blank, control bytes, DEL and bytes
    // above 127 as %XX (and "#" inside the query, which would otherwise cut it short); every
    // other byte, existing %XX escapes included, unchanged.
    static QByteArray wireForm(const QByteArray& url);

    // A body larger than this fails the get instead of filling memory (default 64 MiB).
    void setMaxBodySize(qint64 bytes);
    qint64 maxBodySize() const;

  signals:
    // Emitted only by instances with progress events, in this order for one get: status
    // changes, workBegin (expected size, -1 when not announced), work (bytes so far), workEnd.
    void status(const QString& text);
    void workBegin(qint64 expected);
    void work(qint64 soFar);
    void workEnd();

  private:
    struct Private;
    QString m_name;
    bool m_followRedirects;
    bool m_progressEvents;
    std::unique_ptr<Private> d;
};

// The seven instances. They differ in following redirects (at most 15 in a row), progress
// events, proxy and cookies (each keeps its own); the roster assigns one to every engine.
// The proxy reaches all but Quiet; FollowA also gets it at start-up.
enum class HttpClientId {
    FollowA = 1, // follows redirects, progress events
    NoFollowA,   // a redirect answer is a failure, progress events
    FollowB,
    FollowC,
    FollowD,
    NoFollowB,
    Quiet, // no redirects, no events, no proxy; nothing fetches through it
};

class HttpClients
{
  public:
    static constexpr HttpClientId All[] = {HttpClientId::FollowA, HttpClientId::NoFollowA,
                                           HttpClientId::FollowB, HttpClientId::FollowC,
                                           HttpClientId::FollowD, HttpClientId::NoFollowB,
                                           HttpClientId::Quiet};

    HttpClients();
    ~HttpClients();
    HttpClient* client(HttpClientId id) const;
    // Every instance but Quiet carries the proxy the user sets.
    static bool takesProxy(HttpClientId id) { return id != HttpClientId::Quiet; }

  private:
    std::unique_ptr<HttpClient> m_clients[std::size(All)];
};
