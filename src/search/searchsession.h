// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/searchworker.h"

#include <QObject>
#include <QPointer>

class SearchWorkers;

// The search that fills one result list, page after page. Starting a search cancels the one
// still running for the same list and drops whatever it would still hand over, so a list
// never mixes two keywords' rows. Signals arrive on this object's thread.
class SearchSession : public QObject
{
    Q_OBJECT
  public:
    explicit SearchSession(SearchWorkers& workers, QObject* parent = nullptr);

    void start(const RosterEntry& entry, const QByteArray& keyword);
    // Asks every engine that found rows on the last page, and can be asked for another, for
    // its next page. False (and nothing asked) while a page is being fetched or when no
    // engine can give more.
    bool nextPage();
    bool canAskNextPage() const;
    // The page last asked for (0 before the first search).
    int page() const { return m_page; }
    // Cancels the running search; it ends with the rows found so far.
    void stop();
    bool isRunning() const { return m_running; }
    // Every engine of this search in roster order, over all pages asked so far: rows and
    // milliseconds summed, the outcome that of its last page unless that page only ran out
    // of results.
    const QList<EngineReport>& reports() const { return m_reports; }

  signals:
    void started(const RosterEntry& entry);
    // A further page is being asked for.
    void pageStarted(int page);
    void rowsFound(const EngineRows& rows);
    void progress(const QString& asking, int done, int total);
    void finished(const SearchOutcome& outcome);

  private:
    void run(const SearchRequest& request);
    void takeReports(const QList<EngineReport>& reports);

    SearchWorkers& m_workers;
    QPointer<SearchWorker> m_worker;
    quint64 m_generation = 0;
    bool m_running = false;
    const RosterEntry* m_entry = nullptr;
    QByteArray m_keyword;
    int m_page = 0;
    QList<EngineReport> m_reports;
    QList<QByteArray> m_pageable; // the engines that may be asked for the next page
};
