// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/searchworker.h"

#include "net/httpclient.h"
#include "platform/ansicodec.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Delegates with page 1 and an empty section list.
SearchWorker::SearchWorker(const RosterEntry& entry, QByteArray keyword, const HttpClients& clients,
                           QObject* parent)
    : SearchWorker(SearchRequest{&entry, std::move(keyword), 1, {}}, clients, parent)
{
}

SearchWorker::SearchWorker(SearchRequest request, const HttpClients& clients, QObject* parent)
    : QThread(parent), m_request(std::move(request)), m_clients(clients)
{
    // Registered so that signals carrying these types can reach receivers on other threads through
    // queued connections.
    qRegisterMetaType<ResultRow>();
    qRegisterMetaType<ResultList>();
    qRegisterMetaType<SearchOutcome>();
    qRegisterMetaType<EngineReport>();
    qRegisterMetaType<EngineRows>();
}

SearchWorker::~SearchWorker()
{
    // cancel() comes before wait(), so the destructor does not wait out a run that was never asked
    // to stop.
    cancel();
    wait();
}

void SearchWorker::run()
{
    QList<EngineJob> jobs = EngineRun::jobsFor(*m_request.entry, m_request.keyword, m_userAgent,
                                               m_clients, m_request.page, m_request.sections);
    for (EngineJob& job : jobs)
        job.keepPageBytes = m_keepPageBytes;
    const int total = int(jobs.size());

    std::mutex mutex;
    std::condition_variable changed;
    // Each engine thread fills only its own slot under the mutex. finishOrder records indices as
    // they finish, and rows are handed on in that order.
    std::vector<std::optional<EngineResult>> results(static_cast<size_t>(total));
    std::vector<int> finishOrder;
    std::vector<std::thread> threads;
    threads.reserve(size_t(total));
    for (int i = 0; i < total; ++i) {
        // The lambda captures the locals by reference; they outlive the threads because every
        // thread is joined below before run returns.
        threads.emplace_back([&, i] {
            EngineResult result = EngineRun::run(jobs[i], &m_cancel);
            std::lock_guard lock(mutex);
            results[size_t(i)] = std::move(result);
            finishOrder.push_back(i);
            changed.notify_all();
        });
    }

    // Names for the progress line, read once: the job's definition has the engine's name.
    QList<QString> names;
    for (const EngineJob& job : jobs)
        names.append(job.def.displayName(job.rule->section));
    // Marks the results already handed on; the first unmarked index in job order is the engine
    // named as still awaited.
    std::vector<bool> handed(size_t(total), false);
    size_t reported = 0;
    while (reported < size_t(total)) {
        int index = -1;
        EngineResult result;
        {
            std::unique_lock lock(mutex);
            // Wakes only when a finish not yet handed on exists; the predicate also covers wakeups
            // that come before the wait starts.
            changed.wait(lock, [&] { return finishOrder.size() > reported; });
            index = finishOrder[reported];
            // Copied out under the lock so the signals below are emitted without holding it, and
            // engine threads are not blocked meanwhile.
            result = *results[size_t(index)];
        }
        ++reported;
        handed[size_t(index)] = true;
        const EngineJob& job = jobs[index];
        EngineRows rows;
        rows.slot = job.slot;
        rows.page = job.page;
        rows.list = job.rule->list;
        rows.rows = std::move(result.rows);
        rows.report = result.report;
        emit engineAnswered(rows);
        // Example: three jobs, job 1 finishes first. handed is {false, true, false}, so the first
        // false is index 0 and progress names job 0 with 1/3. After the last finish no false
        // remains, and the name is empty.
        const auto waiting = std::find(handed.begin(), handed.end(), false);
        emit progress(waiting == handed.end() ? QString() : names[waiting - handed.begin()],
                      int(reported), total);
    }
    // Every thread has already stored its result, so these joins end at once.
    for (std::thread& thread : threads)
        thread.join();

    SearchOutcome outcome;
    // Read in job order, not finish order. Every optional is set, because the loop above waited
    // for all of them.
    for (const std::optional<EngineResult>& result : results)
        outcome.engines.append(result->report);
    // The first engine in job order that did not answer supplies the outcome's section and error
    // text.
    const auto silent = std::find_if(outcome.engines.cbegin(), outcome.engines.cend(),
                                     [](const EngineReport& r) { return !r.answered(); });
    if (silent != outcome.engines.cend()) {
        outcome.section = silent->section;
        outcome.error = silent->outcomeText();
    }
    const bool anyAnswered = std::any_of(outcome.engines.cbegin(), outcome.engines.cend(),
                                         [](const EngineReport& r) { return r.answered(); });
    // Cancellation takes precedence. Failed needs at least one job with none answering; otherwise
    // kind keeps its default. With no jobs, ended is emitted at once.
    if (m_cancel)
        outcome.kind = SearchOutcome::Cancelled;
    else if (total > 0 && !anyAnswered)
        outcome.kind = SearchOutcome::Failed;
    emit ended(outcome);
}
