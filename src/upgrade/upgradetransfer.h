// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

// One GET of the upgrade, run on the upgrader's worker thread with its own curl handle.
struct TransferRequest
{
    QByteArray url;
    // Empty: the answer stays in memory (the info file). Otherwise the body goes to this
    // file, created afresh readable by the owner only.
    QString localPath;
    QByteArray user;
    QByteArray password;
    QByteArray agent;
    // Set from any thread to stop the transfer soon.
    std::shared_ptr<std::atomic<bool>> cancel;
    // While set, no more data is taken (the connection is held); may be null.
    std::shared_ptr<std::atomic<bool>> paused;
    // A file answer past this many bytes is abandoned (TooLarge): a mirror that sends without
    // end would otherwise fill the disk. Releases are a few MiB.
    static constexpr qint64 DefaultMaxFileBytes = 256LL << 20;
    qint64 maxFileBytes = DefaultMaxFileBytes;
    // No byte for this long counts as a lost connection (Short).
    int stallSeconds = 60;
};

struct TransferResult
{
    enum class Outcome {
        Ok,
        HostUnreachable, // no answer at all
        BadStatus,       // an answer other than 200 (see status)
        Short,           // 200, but fewer bytes than announced; the connection broke or stalled
        CannotStore,     // the local file could not be created or written
        Cancelled,
        TooLarge, // an answer over the limit for memory or for a file
    };
    Outcome outcome = Outcome::HostUnreachable;
    int status = 0;
    qint64 contentLength = -1;
    qint64 bytesRead = 0;
    QByteArray data;
    QString error;
};
Q_DECLARE_METATYPE(TransferResult)

// Lives on the worker thread; run() blocks that thread for one request.
class UpgradeTransfer : public QObject
{
    Q_OBJECT
  public:
    // Largest in-memory answer; an info file is a few lines.
    static constexpr qint64 MaxMemoryBytes = 1 << 20;

    using QObject::QObject;

    // Blocking; emits progress after every block and finished at the end.
    void run(quint64 id, const TransferRequest& request);
    // The same without signals, for callers on any thread.
    static TransferResult perform(const TransferRequest& request,
                                  const std::function<void(qint64, qint64, qint64)>& onBlock);

  signals:
    // bytesRead, total (-1 unknown), milliseconds since the request started
    void progress(quint64 id, qint64 bytesRead, qint64 total, qint64 elapsedMs);
    void finished(quint64 id, const TransferResult& result);
};
