// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/searchworker.h"

#include <QObject>
#include <functional>

// Starts search workers and keeps track of the running ones, so that closing the program
// stops every fetch in progress and waits for the threads instead of leaving them to touch
// freed objects. Lives as long as the HTTP clients it lends to the workers, or shorter.
class SearchWorkers : public QObject
{
    Q_OBJECT
  public:
    using RowHandler = std::function<void(const ResultRow& row, ResultList list)>;
    using BatchHandler = std::function<void(const EngineRows& rows)>;
    using EndHandler = std::function<void(const SearchOutcome& outcome)>;

    explicit SearchWorkers(const HttpClients& clients, QObject* parent = nullptr);
    ~SearchWorkers() override;

    using ProgressHandler = std::function<void(const QString& asking, int done, int total)>;

    // Creates and starts the worker; returns at once. Each engine's rows, progress and the
    // end reach the handlers on the receiver's thread, in the order they happened; once the
    // receiver is destroyed they are dropped.
    SearchWorker* start(const SearchRequest& request, QObject* receiver, BatchHandler onRows,
                        EndHandler onEnd = {}, ProgressHandler onProgress = {});
    // The same for the first page, row by row: each engine's rows in a row as it answers.
    SearchWorker* start(const RosterEntry& entry, const QByteArray& keyword, QObject* receiver,
                        RowHandler onRow, EndHandler onEnd = {}, ProgressHandler onProgress = {});

    // The program-wide User-Agent for workers started from now on. Unset, each start reads
    // the one of the options' network page (and the built-in one when that is empty).
    void setUserAgent(const QByteArray& agent) { m_userAgent = agent; }
    const QByteArray& userAgent() const { return m_userAgent; }

    // Workers started from now on keep the pages' bytes in their rows.
    void setKeepPageBytes(bool keep) { m_keepPageBytes = keep; }

    int running() const;
    // Cancels every running worker and waits until all have ended.
    void shutdown();

  private:
    const HttpClients& m_clients;
    bool m_keepPageBytes = false;
    QByteArray m_userAgent;
};
