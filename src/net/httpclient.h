#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <stdexcept>

// Raised by HttpClient::get on a transport failure, a 4xx/5xx answer, or a redirect
// answer from a client that does not follow redirects.
class HttpError : public std::runtime_error
{
  public:
    HttpError(const std::string& what, int status = 0) : std::runtime_error(what), m_status(status)
    {
    }
    int status() const { return m_status; }

  private:
    int m_status;
};

struct ProxySettings
{
    QString server;
    int port = 0;
    QString user;
    QString password;
};

// Per-request settings beyond the instance's own.
struct RequestOptions
{
};

// What a fetch returns: the body byte for byte, and the answer's status, Content-Type and
// address (after redirects).
struct HttpResponse
{
    QByteArray body;
    int status = 0;
    QByteArray contentType;
    QByteArray finalUrl;
};

// One HTTP client instance (IdHTTP1 ... IdHTTP7). The instance stands only for its settings:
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

    // Blocking GET of an absolute address; the body byte for byte. Throws HttpError.
    // Safe to call from any thread; the signals below are emitted from the calling thread.
    // When cancel is given and becomes true, the fetch stops soon and throws HttpError.
    QByteArray get(const QByteArray& url, const std::atomic<bool>* cancel = nullptr);
    // The same GET, with the answer's headers that the caller needs. Throws HttpError.
    HttpResponse fetch(const QByteArray& url, const RequestOptions& options,
                       const std::atomic<bool>* cancel = nullptr);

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

// The seven instances with their fixed settings; index 1..7.
class HttpClients
{
  public:
    HttpClients();
    ~HttpClients();
    HttpClient* client(int n) const;               // 1..7, nullptr otherwise
    HttpClient* byName(const QString& name) const; // "IdHTTP3"

  private:
    std::unique_ptr<HttpClient> m_clients[7];
};
