// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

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

// What a worker asks: a roster row's engines for one page of a keyword. Page 1 asks every
// enabled engine; a later page only the named engines that say how to ask for it.
struct SearchRequest
{
    const RosterEntry* entry = nullptr;
    QByteArray keyword;
    int page = 1;
    QList<QByteArray> sections;
};

// One run of one roster worker: its enabled engines are all asked at once, each through its
// own client instance, and a failed engine is reported and does not stop the others. Each
// engine's rows leave the moment it has answered, with the engine's place in the roster row,
// so a receiver can show them at once and still in roster order. Rows, progress and the
// outcome leave through signals, so a receiver in another thread gets them queued and in
// order. Definition files are read once at the start of the run.
class SearchWorker : public QThread
{
    Q_OBJECT
  public:
    SearchWorker(const RosterEntry& entry, QByteArray keyword, const HttpClients& clients,
                 QObject* parent = nullptr);
    SearchWorker(SearchRequest request, const HttpClients& clients, QObject* parent = nullptr);
    ~SearchWorker() override;

    const RosterEntry& entry() const { return *m_request.entry; }
    const QByteArray& keyword() const { return m_request.keyword; }
    int page() const { return m_request.page; }
    // The program-wide User-Agent (empty: the built-in one); set before start().
    void setUserAgent(const QByteArray& agent) { m_userAgent = agent; }
    // Stops the fetches in progress soon; rows of engines that finished still leave.
    void cancel() { m_cancel = true; }
    // Rows keep the page's bytes instead of its text read in the page's set (before start).
    void setKeepPageBytes(bool keep) { m_keepPageBytes = keep; }
    bool isCancelled() const { return m_cancel; }

  signals:
    // An engine has answered (or failed: no rows, its report says why); in the order the
    // engines finish.
    void engineAnswered(const EngineRows& rows);
    // asking: the name of the first engine in roster order still being asked (empty when
    // none); done: engines finished; total: engines asked.
    void progress(const QString& asking, int done, int total);
    // Every engine's report, in roster order.
    void ended(const SearchOutcome& outcome);

  protected:
    void run() override;

  private:
    const SearchRequest m_request;
    const HttpClients& m_clients;
    QByteArray m_userAgent;
    std::atomic<bool> m_cancel{false};
    bool m_keepPageBytes = false;
};
