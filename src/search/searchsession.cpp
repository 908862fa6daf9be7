// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/searchsession.h"

#include "search/searchworkers.h"

#include <algorithm>

SearchSession::SearchSession(SearchWorkers& workers, QObject* parent)
    : QObject(parent), m_workers(workers)
{
}

void SearchSession::start(const RosterEntry& entry, const QByteArray& keyword)
{
    // Cancelling and then raising the generation makes every callback of the old worker, queued or
    // still to come, fail its generation check.
    stop();
    ++m_generation;
    m_entry = &entry;
    m_keyword = keyword;
    m_page = 1;
    m_reports.clear();
    // Cleared so that nextPage cannot ask engines of the previous search.
    m_pageable.clear();
    emit started(entry);
    // Page 1 with an empty section list; nextPage passes m_pageable instead, limiting the request
    // to engines that can give more.
    run(SearchRequest{&entry, keyword, 1, {}});
}

bool SearchSession::canAskNextPage() const
{
    return !m_running && m_entry && !m_pageable.isEmpty();
}

bool SearchSession::nextPage()
{
    if (!canAskNextPage())
        return false;
    ++m_page;
    emit pageStarted(m_page);
    run(SearchRequest{m_entry, m_keyword, m_page, m_pageable});
    return true;
}

void SearchSession::run(const SearchRequest& request)
{
    // Copied into each lambda so it keeps the generation of its own request, while m_generation is
    // read only when the callback runs.
    const quint64 generation = m_generation;
    m_running = true;
    // Everything an older search still delivers is queued behind this point and dropped by
    // its generation.
    m_worker = m_workers.start(
        request, this,
        [this, generation](const EngineRows& rows) {
            if (generation == m_generation)
                emit rowsFound(rows);
        },
        [this, generation](const SearchOutcome& outcome) {
            if (generation != m_generation)
                return;
            // Only the current generation's finish clears m_running, so an older search ending
            // cannot enable nextPage early.
            m_running = false;
            takeReports(outcome.engines);
            emit finished(outcome);
        },
        [this, generation](const QString& asking, int done, int total) {
            if (generation == m_generation)
                emit progress(asking, done, total);
        });
}

void SearchSession::takeReports(const QList<EngineReport>& reports)
{
    // Rebuilt from this page alone: an engine that failed or ran out is not asked for the next
    // page.
    m_pageable.clear();
    for (const EngineReport& report : reports) {
        if (report.outcome == EngineReport::Ok && report.pageable)
            m_pageable.append(report.section);
        const auto known =
            std::find_if(m_reports.begin(), m_reports.end(),
                         [&](const EngineReport& r) { return r.section == report.section; });
        if (known == m_reports.end()) {
            m_reports.append(report);
            continue;
        }
        const int rows = known->rows + report.rows;
        const qint64 ms = known->ms + report.ms;
        // Example: Ok with 10 rows on page 1, then NoResults with 0 rows on page 2, keeps Ok with
        // 10 rows; Timeout on page 2 would replace the outcome, still with the summed rows and ms.
        if (report.outcome != EngineReport::NoResults || known->outcome != EngineReport::Ok)
            *known = report;
        known->rows = rows;
        known->ms = ms;
    }
}

void SearchSession::stop()
{
    // The QPointer is null before any search and after the worker object is deleted, so stop then
    // does nothing.
    if (m_worker)
        m_worker->cancel();
}
