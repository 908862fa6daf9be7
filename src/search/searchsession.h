#pragma once

#include "search/searchworker.h"

#include <QObject>
#include <QPointer>

class SearchWorkers;

// The search that fills one result list. Starting a search cancels the one still running
// for the same list and drops whatever it would still hand over, so a list never mixes two
// keywords' rows. Signals arrive on this object's thread.
class SearchSession : public QObject
{
    Q_OBJECT
  public:
    explicit SearchSession(SearchWorkers& workers, QObject* parent = nullptr);

    void start(const RosterEntry& entry, const QByteArray& keyword);
    // Cancels the running search; it ends with the rows found so far.
    void stop();
    bool isRunning() const { return m_running; }
    // Reports of the engines finished so far in this search, in roster order.
    const QList<EngineReport>& reports() const { return m_reports; }

  signals:
    void started(const RosterEntry& entry);
    void rowFound(const ResultRow& row);
    void progress(const QByteArray& asking, int done, int total);
    void finished(const SearchOutcome& outcome);

  private:
    SearchWorkers& m_workers;
    QPointer<SearchWorker> m_worker;
    quint64 m_generation = 0;
    bool m_running = false;
    QList<EngineReport> m_reports;
};
