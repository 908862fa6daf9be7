#include "search/searchworker.h"

#include "net/httpclient.h"
#include "platform/ansicodec.h"
#include "search/duplicates.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

SearchWorker::SearchWorker(const RosterEntry& entry, QByteArray keyword, const HttpClients& clients,
                           QObject* parent)
    : QThread(parent), m_entry(entry), m_keyword(std::move(keyword)), m_clients(clients)
{
    qRegisterMetaType<ResultRow>();
    qRegisterMetaType<ResultList>();
    qRegisterMetaType<SearchOutcome>();
    qRegisterMetaType<EngineReport>();
}

SearchWorker::~SearchWorker()
{
    cancel();
    wait();
}

void SearchWorker::run()
{
    QList<EngineJob> jobs = EngineRun::jobsFor(m_entry, m_keyword, m_userAgent, m_clients);
    for (EngineJob& job : jobs)
        job.keepPageBytes = m_keepPageBytes;
    const int total = int(jobs.size());

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<EngineResult>> results(static_cast<size_t>(total));
    int finished = 0;
    std::vector<std::thread> threads;
    threads.reserve(size_t(total));
    for (int i = 0; i < total; ++i) {
        threads.emplace_back([&, i] {
            EngineResult result = EngineRun::run(jobs[i], &m_cancel);
            std::lock_guard lock(mutex);
            results[size_t(i)] = std::move(result);
            ++finished;
            changed.notify_all();
        });
    }

    SearchOutcome outcome;
    DuplicateMarker duplicates;
    int next = 0;
    int reported = -1;
    for (;;) {
        std::optional<EngineResult> ready;
        int done = 0;
        {
            std::unique_lock lock(mutex);
            if (next >= total && reported == finished)
                break;
            changed.wait(lock, [&] {
                return finished != reported || (next < total && results[size_t(next)]);
            });
            done = finished;
            if (next < total && results[size_t(next)])
                ready = std::move(results[size_t(next)]);
        }
        if (ready) {
            const EngineJob& job = jobs[next];
            const QByteArray label = job.rule->label ? Ansi::fromUnicode(QString::fromUtf8(job.rule->label))
                                                     : QByteArray(job.rule->section);
            for (ResultRow& row : ready->rows) {
                if (job.rule->list == ResultList::Main && row.cells.size() > 1)
                    row.cells[1] = duplicates.cellFor(row.caption, row.cells[1], label);
                emit rowFound(row, job.rule->list);
            }
            outcome.engines.append(ready->report);
            emit engineFinished(ready->report);
            ++next;
        }
        if (done != reported || ready) {
            reported = done;
            emit progress(next < total ? QByteArray(jobs[next].rule->section) : QByteArray(),
                          done, total);
        }
    }
    for (std::thread& thread : threads)
        thread.join();

    const auto silent = std::find_if(outcome.engines.cbegin(), outcome.engines.cend(),
                                     [](const EngineReport& r) { return !r.answered(); });
    if (silent != outcome.engines.cend()) {
        outcome.section = silent->section;
        outcome.error = silent->outcomeText();
    }
    const bool anyAnswered = std::any_of(outcome.engines.cbegin(), outcome.engines.cend(),
                                         [](const EngineReport& r) { return r.answered(); });
    if (m_cancel)
        outcome.kind = SearchOutcome::Cancelled;
    else if (total > 0 && !anyAnswered)
        outcome.kind = SearchOutcome::Failed;
    emit ended(outcome);
}
