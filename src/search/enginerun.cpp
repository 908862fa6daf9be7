#include "search/enginerun.h"

#include "platform/appdir.h"
#include "platform/ini.h"
#include "search/extractor.h"
#include "search/keyword.h"
#include "search/pagecharset.h"

#include <QElapsedTimer>
#include <thread>
#include <vector>

QString EngineReport::outcomeText() const
{
    switch (outcome) {
    case Ok:
        return QStringLiteral("正常");
    case NoResults:
        return QStringLiteral("无结果");
    case Refused:
        return QStringLiteral("被拒绝 (HTTP %1)").arg(status);
    case Timeout:
        return QStringLiteral("超时");
    case Unreachable:
        return reason.isEmpty() ? QStringLiteral("无法连接")
                                : QStringLiteral("无法连接 (%1)").arg(reason);
    case Cancelled:
        return QStringLiteral("已停止");
    }
    return {};
}

namespace EngineRun {
namespace {

EngineJob makeJob(const EngineRule& rule, const IniFile& definitions, const QByteArray& keyword,
                  bool useTestKeyword, const QByteArray& userAgent, HttpClient* client)
{
    EngineJob job;
    job.rule = &rule;
    job.def = EngineDef::read(definitions, rule.section);
    job.client = client;
    QByteArray query = keyword;
    if (useTestKeyword) {
        const QByteArray typed =
            job.def.testKeyword.isEmpty() ? QByteArray(SearchDefaults::TestKeyword)
                                          : job.def.testKeyword;
        query = Keyword::forRequest(typed, KeywordForm::All);
    }
    // News sources fetch surl alone.
    job.address = rule.list == ResultList::News
                       ? job.def.surl
                       : job.def.surl + Keyword::inAddress(query, job.def.charset) + job.def.surl2;
    job.options.userAgent = !job.def.agent.isEmpty() ? job.def.agent
                            : !userAgent.isEmpty()   ? userAgent
                                                     : QByteArray(SearchDefaults::UserAgent);
    job.options.timeoutMs =
        1000 * (job.def.timeoutSeconds > 0 ? job.def.timeoutSeconds : SearchDefaults::TimeoutSeconds);
    return job;
}

// A missing, empty or non-numeric flag leaves the engine on.
bool enabled(const IniFile* flags, const QByteArray& section)
{
    return !flags || flags->readInteger(section, "num", 1) != 0;
}

} // namespace

QList<EngineJob> jobsFor(const RosterEntry& entry, const QByteArray& keyword,
                         const QByteArray& userAgent, const HttpClients& clients)
{
    const IniFile definitions(AppDir::readPath(QStringLiteral("fastsearch.dat")));
    const char* flagName = entry.flagFileName();
    const IniFile flags(flagName ? AppDir::readPath(QString::fromLatin1(flagName)) : QString());
    // The auxiliary searches take the keyword as typed; it still must not cut the query.
    const QByteArray query = entry.keyword == KeywordSource::Oedit ? Keyword::escape(keyword)
                                                                  : keyword;
    QList<EngineJob> jobs;
    for (const RosterEngine& engine : entry.engines) {
        const EngineRule* rule = Engines::find(engine.section, entry.name);
        if (!rule || !enabled(flagName ? &flags : nullptr, engine.section))
            continue;
        jobs.append(makeJob(*rule, definitions, query, false, userAgent,
                            clients.client(engine.client)));
    }
    return jobs;
}

QList<EngineJob> selfTestJobs(const QList<QByteArray>& sections, const QByteArray& userAgent,
                              const HttpClients& clients)
{
    const IniFile definitions(AppDir::readPath(QStringLiteral("fastsearch.dat")));
    const IniFile setup(AppDir::readPath(QStringLiteral("fastsetup.dat")));
    QList<EngineJob> jobs;
    QList<QByteArray> seen;
    for (const RosterEntry& entry : Roster::all()) {
        for (const RosterEngine& engine : entry.engines) {
            const QByteArray section = QByteArray(engine.section).toLower();
            if (seen.contains(section))
                continue;
            if (!sections.isEmpty() &&
                std::none_of(sections.begin(), sections.end(), [&](const QByteArray& wanted) {
                    return wanted.toLower() == section;
                }))
                continue;
            const EngineRule* rule = Engines::find(engine.section, entry.name);
            const IniFile* flags = entry.flags == FlagFile::Setup    ? &setup
                                   : entry.flags == FlagFile::Search ? &definitions
                                                                    : nullptr;
            if (!rule || !enabled(flags, engine.section))
                continue;
            seen.append(section);
            jobs.append(
                makeJob(*rule, definitions, {}, true, userAgent, clients.client(engine.client)));
        }
    }
    return jobs;
}

EngineReport failureReport(const QByteArray& section, const HttpError& error)
{
    EngineReport report;
    report.section = section;
    report.status = error.status();
    switch (error.kind()) {
    case HttpError::Kind::Status:
    case HttpError::Kind::Redirect:
        report.outcome = EngineReport::Refused;
        break;
    case HttpError::Kind::Timeout:
        report.outcome = EngineReport::Timeout;
        break;
    case HttpError::Kind::Cancelled:
        report.outcome = EngineReport::Cancelled;
        break;
    case HttpError::Kind::Transport:
    case HttpError::Kind::TooLarge:
        report.outcome = EngineReport::Unreachable;
        report.reason = QString::fromLocal8Bit(error.what());
        break;
    }
    // A redirect loop on a following client has no status of its own to show.
    if (report.outcome == EngineReport::Refused && report.status == 0) {
        report.outcome = EngineReport::Unreachable;
        report.reason = QString::fromLocal8Bit(error.what());
    }
    return report;
}

EngineResult run(const EngineJob& job, const std::atomic<bool>* cancel)
{
    EngineResult result;
    QElapsedTimer timer;
    timer.start();
    const QByteArray section = job.rule->section;
    try {
        if (!job.client)
            throw HttpError("no client for this engine", 0, HttpError::Kind::Transport);
        if (cancel && cancel->load())
            throw HttpError("cancelled", 0, HttpError::Kind::Cancelled);
        const HttpResponse response = job.client->fetch(job.address, job.options, cancel);
        EngineTexts texts = EngineTexts::of(*job.rule);
        if (!job.keepPageBytes)
            texts.pageCharset = PageCharset::of(section, job.def.charset, response.contentType,
                                                response.body);
        Extractor::scan(*job.rule, job.def, texts, response.body,
                        [&](const ResultRow& row) { result.rows.append(row); });
        result.report.section = section;
        result.report.status = response.status;
        result.report.outcome = result.rows.isEmpty() ? EngineReport::NoResults : EngineReport::Ok;
    } catch (const HttpError& error) {
        result.report = failureReport(section, error);
        if (cancel && cancel->load())
            result.report.outcome = EngineReport::Cancelled;
    }
    result.report.rows = int(result.rows.size());
    result.report.ms = timer.elapsed();
    return result;
}

QList<EngineResult> runAll(const QList<EngineJob>& jobs, const std::atomic<bool>* cancel)
{
    QList<EngineResult> results(jobs.size());
    std::vector<std::thread> threads;
    threads.reserve(size_t(jobs.size()));
    for (qsizetype i = 0; i < jobs.size(); ++i)
        threads.emplace_back([&, i] { results[i] = run(jobs[i], cancel); });
    for (std::thread& thread : threads)
        thread.join();
    return results;
}

} // namespace EngineRun
