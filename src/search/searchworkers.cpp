// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/searchworkers.h"

#include "settings/settingsstore.h"

SearchWorkers::SearchWorkers(const HttpClients& clients, QObject* parent)
    : QObject(parent), m_clients(clients)
{
}

SearchWorkers::~SearchWorkers()
{
    // Destroying the owner cancels and waits for every worker still alive, so no worker thread
    // outlives the HTTP clients it was lent.
    shutdown();
}

SearchWorker* SearchWorkers::start(const SearchRequest& request, QObject* receiver,
                                   BatchHandler onRows, EndHandler onEnd,
                                   ProgressHandler onProgress)
{
    // The worker is made a child of this object. That parentage is how running() and shutdown()
    // find it, and the deleteLater below takes it out of both lists once its thread has finished.
    auto* worker = new SearchWorker(request, m_clients, this);
    worker->setKeepPageBytes(m_keepPageBytes);
    // An agent set on this object wins. Otherwise the stored setting is read at each start, so a
    // changed setting applies from the next search on.
    worker->setUserAgent(m_userAgent.isEmpty() ? Settings::Store().read(Settings::UserAgent)
                                               : m_userAgent);
    // With no receiver, the handlers run on this object's thread and are dropped only when this
    // object goes.
    if (!receiver)
        receiver = this;
    if (onRows)
        connect(worker, &SearchWorker::engineAnswered, receiver, std::move(onRows),
                Qt::QueuedConnection);
    if (onProgress)
        connect(worker, &SearchWorker::progress, receiver, std::move(onProgress),
                Qt::QueuedConnection);
    if (onEnd)
        connect(worker, &SearchWorker::ended, receiver, std::move(onEnd), Qt::QueuedConnection);
    // A finished worker deletes itself through the event loop of this object's thread, so no
    // caller has to free it.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    return worker;
}

SearchWorker* SearchWorkers::start(const RosterEntry& entry, const QByteArray& keyword,
                                   QObject* receiver, RowHandler onRow, EndHandler onEnd,
                                   ProgressHandler onProgress)
{
    BatchHandler onRows;
    if (onRow)
        onRows = [onRow = std::move(onRow)](const EngineRows& rows) {
            for (const ResultRow& row : rows.rows)
                onRow(row, rows.list);
        };
    // Page 1 with no named sections, which asks every enabled engine of the roster row.
    return start(SearchRequest{&entry, keyword, 1, {}}, receiver, std::move(onRows),
                 std::move(onEnd), std::move(onProgress));
}

int SearchWorkers::running() const
{
    int count = 0;
    // Only direct children are counted, and a finished worker still waiting for deleteLater is
    // not.
    for (SearchWorker* worker : findChildren<SearchWorker*>(Qt::FindDirectChildrenOnly))
        count += worker->isRunning() ? 1 : 0;
    return count;
}

void SearchWorkers::shutdown()
{
    const auto workers = findChildren<SearchWorker*>(Qt::FindDirectChildrenOnly);
    // Every worker is cancelled before any is deleted. All fetches can then wind down at the same
    // time, and each delete waits for a thread that is already stopping.
    for (SearchWorker* worker : workers)
        worker->cancel();
    for (SearchWorker* worker : workers)
        delete worker; // waits for its thread
}
