#include "search/searchsession.h"

#include "search/searchworkers.h"

SearchSession::SearchSession(SearchWorkers& workers, QObject* parent)
    : QObject(parent), m_workers(workers)
{
}

void SearchSession::start(const RosterEntry& entry, const QByteArray& keyword)
{
    stop();
    const quint64 generation = ++m_generation;
    m_running = true;
    m_reports.clear();
    emit started(entry);
    // Everything an older search still delivers is queued behind this point and dropped by
    // its generation.
    m_worker = m_workers.start(
        entry, keyword, this,
        [this, generation](const ResultRow& row, ResultList) {
            if (generation == m_generation)
                emit rowFound(row);
        },
        [this, generation](const SearchOutcome& outcome) {
            if (generation != m_generation)
                return;
            m_running = false;
            m_reports = outcome.engines;
            emit finished(outcome);
        },
        [this, generation](const QByteArray& asking, int done, int total) {
            if (generation == m_generation)
                emit progress(asking, done, total);
        });
}

void SearchSession::stop()
{
    if (m_worker)
        m_worker->cancel();
}
