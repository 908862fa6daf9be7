#pragma once

#include "search/resultrow.h"
#include "search/roster.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QThread>
#include <atomic>

class HttpClients;

// How a worker's run ended.
struct SearchOutcome
{
    enum Kind { Done, Failed, Cancelled };
    Kind kind = Done;
    QByteArray section; // the engine whose fetch failed
    QString error;
};
Q_DECLARE_METATYPE(SearchOutcome)

// One run of one roster worker on its own thread: the worker's engines in order, each
// switched by its flag, fetched through its client instance and scanned; the first failed
// fetch ends the run. Rows and the outcome leave through signals, so a receiver in another
// thread gets them queued and in order. Definition files are read afresh for every engine.
class SearchWorker : public QThread
{
    Q_OBJECT
public:
    SearchWorker(const WorkerSpec& spec, QByteArray keyword, const HttpClients& clients,
                 QObject* parent = nullptr);
    ~SearchWorker() override;

    const WorkerSpec& spec() const { return m_spec; }
    const QByteArray& keyword() const { return m_keyword; }
    // Stops a fetch in progress soon and skips the engines still to come.
    void cancel() { m_cancel = true; }
    // Rows keep the page's bytes instead of its text read in the page's set (before start).
    void setKeepPageBytes(bool keep) { m_keepPageBytes = keep; }

    // Request address of an engine: surl + keyword + surl2 as they stand, or surl alone for a
    // news source.
    static QByteArray requestAddress(const QByteArray& surl, const QByteArray& keyword,
                                     const QByteArray& surl2, ResultList list);

signals:
    void rowFound(const ResultRow& row, ResultList list);
    void ended(const SearchOutcome& outcome);

protected:
    void run() override;

private:
    const WorkerSpec& m_spec;
    const QByteArray m_keyword;
    const HttpClients& m_clients;
    std::atomic<bool> m_cancel{false};
    bool m_keepPageBytes = false;
};
