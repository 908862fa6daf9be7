#include "search/enginerun.h"

#include "platform/appdir.h"
#include "platform/ini.h"
#include "search/blockedpage.h"
#include "search/extractor.h"
#include "search/keyword.h"
#include "search/pagecharset.h"
#include "search/rulenotices.h"

#include <QElapsedTimer>
#include <QUrl>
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
    case Blocked:
        return QStringLiteral("被拦截 (验证码)");
    case Faulty:
        return reason.isEmpty() ? QStringLiteral("定义错误")
                                : QStringLiteral("定义错误 (%1)").arg(reason);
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
    // News sources fetch surl alone; a POST carries the keyword in its form.
    const QByteArray inRequest = Keyword::inAddress(query, job.def.charset);
    if (rule.list == ResultList::News) {
        job.address = job.def.surl;
    } else if (job.def.isPost()) {
        job.address = job.def.surl + job.def.surl2;
    } else {
        job.address = job.def.surl + inRequest + job.def.surl2;
    }
    job.options.post = job.def.isPost();
    if (job.options.post) {
        job.options.postData = job.def.postData;
        job.options.postData.replace("{q}", inRequest);
    }
    job.options.headers = job.def.headers;
    job.options.cookie = job.def.cookie;
    job.fault = job.def.fault();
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

namespace {

EngineReport faultReport(const QByteArray& section, const QString& fault)
{
    RuleNotices::report(section, fault);
    EngineReport report;
    report.section = section;
    report.outcome = EngineReport::Faulty;
    report.reason = fault;
    return report;
}

// The first-visit page of a service, for the cookies it sets on the engine's client. What
// it answers does not matter; only a cancel stops the engine.
void warmUp(const EngineJob& job, const std::atomic<bool>* cancel)
{
    RequestOptions options = job.options;
    options.post = false;
    options.postData.clear();
    try {
        job.client->fetch(job.def.warmup, options, cancel);
    } catch (const HttpError& error) {
        if (error.kind() == HttpError::Kind::Cancelled)
            throw;
    }
}

} // namespace

EngineResult run(const EngineJob& job, const std::atomic<bool>* cancel)
{
    EngineResult result;
    QElapsedTimer timer;
    timer.start();
    const QByteArray section = job.rule->section;
    if (!job.fault.isEmpty()) {
        result.report = faultReport(section, job.fault);
        result.report.ms = timer.elapsed();
        return result;
    }
    try {
        if (!job.client)
            throw HttpError("no client for this engine", 0, HttpError::Kind::Transport);
        if (cancel && cancel->load())
            throw HttpError("cancelled", 0, HttpError::Kind::Cancelled);
        if (!job.def.warmup.isEmpty())
            warmUp(job, cancel);
        const HttpResponse response = job.client->fetch(job.address, job.options, cancel);
        EngineTexts texts = EngineTexts::of(*job.rule);
        if (!job.keepPageBytes)
            texts.pageCharset = PageCharset::of(section, job.def.charset, response.contentType,
                                                response.body);
        const Extractor::Answer answer{
            response.body, response.finalUrl.isEmpty() ? job.address : response.finalUrl,
            response.contentType};
        const Extractor::Verdict verdict = Extractor::read(
            *job.rule, job.def, texts, answer,
            [&](const ResultRow& row) { result.rows.append(row); });
        result.report.section = section;
        result.report.status = response.status;
        if (!verdict.fault.isEmpty()) {
            result.report = faultReport(section, verdict.fault);
            result.rows.clear();
        } else if (verdict.blocked) {
            result.report.outcome = EngineReport::Blocked;
            result.rows.clear();
        } else {
            result.report.outcome =
                result.rows.isEmpty() ? EngineReport::NoResults : EngineReport::Ok;
        }
    } catch (const HttpError& error) {
        result.report = failureReport(section, error);
        if (cancel && cancel->load())
            result.report.outcome = EngineReport::Cancelled;
        // A client that does not follow redirects still sees where a challenge sends it.
        if (error.kind() == HttpError::Kind::Redirect && !error.location().isEmpty()) {
            const std::optional<BlockedPage> blocked = BlockedPage::parse(job.def.blocked, nullptr);
            const QUrl base(QString::fromUtf8(job.address));
            const QByteArray target =
                base.resolved(QUrl(QString::fromUtf8(error.location()))).toEncoded();
            if (blocked && blocked->byAddress(target))
                result.report.outcome = EngineReport::Blocked;
        }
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
