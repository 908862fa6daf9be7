// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "net/downloadcodes.h"

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace Net {
struct Connections;
}

// One address to fetch and the rules of the fetch.
struct DownloadRequest
{
    DownloadRequest() = default;
    DownloadRequest(QString address) : url(std::move(address)) {}

    QString url;
    // Longest silence (no data, counted from the request going out) before the request is
    // abandoned with DownloadCode::TimedOut; 0 waits for ever.
    int timeOutMs = 0;
    QString userAgent;       // no User-agent header when empty
    QStringList headerLines; // sent as they stand, after the user agent
    // Stop once the status line and the headers are in: the body is not read.
    bool headOnly = false;
    // A body larger than this stops the request with DownloadCode::OutOfMemory.
    qint64 maxBodyBytes = 64LL * 1024 * 1024;
};

// How a request ended. code is a binding result code (texts in downloadcodes.h): Ok for a
// whole answer; Abort for a request stopped on purpose, which includes every headOnly request
// that got its head and every 4xx answer, whose body is never read.
struct DownloadResult
{
    quint64 id = 0;
    QString url;
    int responseCode = 0; // HTTP status of the final answer; 0 when none arrived
    quint32 code = DownloadCode::Ok;
    QByteArray body;
};
Q_DECLARE_METATYPE(DownloadResult)

// Fetches one address per request on a worker thread of its own; progress and the result are
// signalled on the thread that owns the downloader, in the order of the request's steps.
// Redirects are followed (at most 20, http and https only). Requests still running when the
// downloader goes away are stopped without a signal.
class Downloader : public QObject
{
    Q_OBJECT
  public:
    explicit Downloader(QObject* parent = nullptr);
    ~Downloader() override;

    // Starts the request and returns its id. An address that cannot be fetched (no scheme,
    // no host, not http or https) finishes at once, before this returns.
    quint64 download(const DownloadRequest& request);
    // Stops a running request; it finishes with DownloadCode::Abort.
    void abort(quint64 id);

    int runningCount() const { return int(m_running.size()); }

    // Waits until every worker thread of every downloader has ended (program exit).
    static bool waitForWorkers(int ms);

  signals:
    // status is a BindStatus code; bytes and total (0 when unknown) only for data.
    void progress(quint64 id, quint32 status, qint64 bytes, qint64 total);
    void finished(const DownloadResult& result);

  public:
    // One running request, shared with its worker thread (private to downloader.cpp).
    struct Running;

  private:
    void deliverProgress(quint64 id, quint32 status, qint64 bytes, qint64 total);
    void deliverResult(DownloadResult result);

    quint64 m_lastId = 0;
    QHash<quint64, std::shared_ptr<Running>> m_running;
    std::shared_ptr<Net::Connections> m_connections;
};
