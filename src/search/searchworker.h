#pragma once

#include "search/enginerun.h"
#include "search/resultrow.h"
#include "search/roster.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QThread>
#include <atomic>

class HttpClients;

// How a worker's run ended, with every engine's report in roster order.
struct SearchOutcome
{
    enum Kind {
        Done,      // at least one engine answered, or there was none to ask
        Failed,    // no engine answered
        Cancelled, // stopped; the rows found until then were handed over
    };
    Kind kind = Done;
    QByteArray section; // the first engine that did not answer
    QString error;      // its outcome
    QList<EngineReport> engines;
};
Q_DECLARE_METATYPE(SearchOutcome)

// One run of one roster worker: its enabled engines are all asked at once, each through its
// own client instance, and a failed engine is reported and does not stop the others. Rows
// leave in roster order: an engine's rows as soon as it and every engine before it have
// finished, so the list reads as if the engines had been asked one after another. A row
// whose address an earlier row listed is marked in its engine cell. Rows, progress and the
// outcome leave through signals, so a receiver in another thread gets them queued and in
// order. Definition files are read once at the start of the run.
class SearchWorker : public QThread
{
    Q_OBJECT
  public:
    SearchWorker(const RosterEntry& entry, QByteArray keyword, const HttpClients& clients,
                 QObject* parent = nullptr);
    ~SearchWorker() override;

    const RosterEntry& entry() const { return m_entry; }
    const QByteArray& keyword() const { return m_keyword; }
    // The program-wide User-Agent (empty: the built-in one); set before start().
    void setUserAgent(const QByteArray& agent) { m_userAgent = agent; }
    // Stops the fetches in progress soon; rows of engines that finished still leave.
    void cancel() { m_cancel = true; }
    // Rows keep the page's bytes instead of its text read in the page's set (before start).
    void setKeepPageBytes(bool keep) { m_keepPageBytes = keep; }
    bool isCancelled() const { return m_cancel; }

  signals:
    void rowFound(const ResultRow& row, ResultList list);
    // asking: the first engine in roster order still being asked (empty when none); done:
    // engines finished; total: engines asked.
    void progress(const QByteArray& asking, int done, int total);
    // An engine's rows have all been handed over; in roster order.
    void engineFinished(const EngineReport& report);
    void ended(const SearchOutcome& outcome);

  protected:
    void run() override;

  private:
    const RosterEntry& m_entry;
    const QByteArray m_keyword;
    const HttpClients& m_clients;
    QByteArray m_userAgent;
    std::atomic<bool> m_cancel{false};
    bool m_keepPageBytes = false;
};
