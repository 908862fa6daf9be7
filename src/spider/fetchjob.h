#pragma once

#include "net/connections.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace Net {
class Cancel;
}

enum ProxyMode { PROXY_DIRECT, PROXY_USEPROXY, PROXY_DEFAULT };

// Monotonic milliseconds; fetch deadlines are measured with it.
qint64 tickCount();

struct FetchSettings
{
    QByteArray agent;
    QByteArray userName, password;
    ProxyMode proxyType = PROXY_DEFAULT;
    QByteArray proxyAddress;
    int proxyPort = 80;
    QByteArray proxyUser, proxyPassword;
    // Shared by every copy, so the fetches of one scan reuse the connections to a site.
    std::shared_ptr<Net::Connections> connections = std::make_shared<Net::Connections>();
};

struct FetchResult
{
    bool success = false; // at least one body byte of an HTML answer was read
    bool skipped = false; // not HTML, or aborted
    int status = 0;
    qint64 contentLength = 0;
    QByteArray headers;     // raw response headers, at most 2048 bytes
    QByteArray contentType; // at most 1024 bytes
    QByteArray body;        // at most MaxBody bytes; the rest of a longer answer is dropped
    bool cut = false;       // the answer was longer than MaxBody
    QString error;          // transport failure, in libcurl's words
    QByteArray finalUrl;    // the address answered after redirects
};

// One HTTP GET on a thread of its own. The owner starts it, may abort it from its own thread
// at any time (a blocked transfer returns at once), and must keep the object until the
// finished callback has run, which happens on the fetch thread as its last act.
class FetchJob
{
  public:
    static constexpr qsizetype MaxBody = 16 * 1024 * 1024;

    FetchJob(QByteArray url, QByteArray referrer, FetchSettings settings, qint64 timeoutMs);
    ~FetchJob();
    FetchJob(const FetchJob&) = delete;
    FetchJob& operator=(const FetchJob&) = delete;

    // Keeps answers of any content type (robots.txt), not only HTML; before start().
    void setAcceptAnyType(bool on) { m_acceptAnyType = on; }
    void start(std::function<void()> finished);
    void abort();
    void join();

    // Renewed by the thread while data keeps arriving.
    qint64 deadline() const { return m_deadline.load(); }
    // Read only after the finished callback has run.
    const FetchResult& result() const { return m_result; }
    FetchResult takeResult() { return std::move(m_result); }

    // The address as it goes on the wire: blanks, control bytes and bytes above 127 as %XX.
    static QByteArray wireForm(const QByteArray& url);

  private:
    enum class Attempt { Done, Repeat401, Repeat407 };
    Attempt perform(int attempt);
    void run();

    QByteArray m_url, m_referrer;
    FetchSettings m_settings;
    qint64 m_timeoutMs;
    std::atomic<bool> m_abort{false};
    std::atomic<qint64> m_deadline;
    std::unique_ptr<Net::Cancel> m_cancel;
    bool m_acceptAnyType = false;
    std::thread m_thread;
    std::function<void()> m_finished;
    FetchResult m_result;
};
