// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "net/connections.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Net {
class Cancel;
}

enum ProxyMode { PROXY_DIRECT, PROXY_USEPROXY, PROXY_DEFAULT };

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

// A thread that runs the fetches given to it one after the other, in the order given, so that
// a fetch slot keeps one thread (and its connections) for the whole scan instead of starting
// one per page, and can be given its next page before the current one is done.
class FetchThread
{
  public:
    FetchThread();
    ~FetchThread(); // after the tasks given so far
    FetchThread(const FetchThread&) = delete;
    FetchThread& operator=(const FetchThread&) = delete;

    // Runs task on the thread once the tasks given before it have run; returns a ticket for
    // withdraw().
    quint64 post(std::function<void()> task);
    // Takes back a task that has not begun; false when it has.
    bool withdraw(quint64 ticket);

  private:
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<quint64, std::function<void()>>> m_tasks;
    quint64 m_lastTicket = 0;
    bool m_quit = false;
    std::thread m_thread;
};

// One HTTP GET, on a thread of its own or on a FetchThread. The owner starts it, may abort it
// from its own thread at any time (a blocked transfer returns at once), and must keep the
// object until join() has returned; the finished callback is the fetch's last act and may
// still run after that, so it must not reach the job.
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
    void startOn(FetchThread& thread, std::function<void()> finished);
    // Takes a job started on a FetchThread back while it still waits there: it never runs and
    // never calls back. False when it has begun.
    bool withdraw();
    void abort();
    // Waits until the fetch is over; returns at once when it never started.
    void join();

    // The fetch of the whole page must be over by then, however slowly its bytes come; no
    // limit yet while the job waits for its thread.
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
    FetchThread* m_runner = nullptr;
    quint64 m_ticket = 0;
    std::function<void()> m_finished;
    FetchResult m_result;
    std::mutex m_doneMutex;
    std::condition_variable m_doneSignal;
    bool m_started = false;
    bool m_done = false;
};
