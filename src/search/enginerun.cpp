// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/enginerun.h"

#include "platform/ansicodec.h"
#include "platform/appdir.h"
#include "platform/ini.h"
#include "search/blockedpage.h"
#include "search/extractor.h"
#include "search/keyword.h"
#include "search/pagecharset.h"
#include "search/rulenotices.h"

#include <QElapsedTimer>
#include <QUrl>
#include <curl/curl.h>
#include <thread>
#include <vector>

// User-visible Chinese words, one per outcome; the result is empty only for a value outside the
// enum.
QString EngineReport::outcomeWord() const
{
    switch (outcome) {
    case Ok:
        return QStringLiteral("正常");
    case NoResults:
        return QStringLiteral("无结果");
    case Refused:
        return QStringLiteral("被拒绝");
    case NotFound:
        return QStringLiteral("页面不存在");
    case ServerError:
        return QStringLiteral("服务器错误");
    case Timeout:
        return QStringLiteral("超时");
    case Unreachable:
        return QStringLiteral("无法连接");
    case Cancelled:
        return QStringLiteral("已停止");
    case Blocked:
        return QStringLiteral("被拦截");
    case Faulty:
        return QStringLiteral("定义错误");
    }
    return {};
}

QString EngineReport::outcomeText() const
{
    switch (outcome) {
    case Refused:
    case NotFound:
    case ServerError:
        // Status outcomes show the code. Example: NotFound with status 404 gives "页面不存在 (HTTP
        // 404)".
        return QStringLiteral("%1 (HTTP %2)").arg(outcomeWord()).arg(status);
    case Unreachable:
    case Faulty:
        // reason is optional; without it only the word is shown.
        return reason.isEmpty() ? outcomeWord()
                                : QStringLiteral("%1 (%2)").arg(outcomeWord(), reason);
    case Blocked:
        return QStringLiteral("被拦截 (验证码)");
    default:
        return outcomeWord();
    }
}

namespace EngineRun {
namespace {

// Reads the section's definition and fixes the whole request at once: address, POST body, headers,
// cookie, agent, time-out and any definition fault. useTestKeyword replaces keyword with the
// section's test= value, or the default test keyword, for self-tests.
EngineJob makeJob(const EngineRule& rule, const IniFile& definitions, const QByteArray& keyword,
                  bool useTestKeyword, const QByteArray& userAgent, HttpClient* client,
                  int page = 1)
{
    EngineJob job;
    job.rule = &rule;
    job.def = EngineDef::read(definitions, rule.section);
    job.client = client;
    QByteArray query = keyword;
    if (useTestKeyword) {
        const QByteArray typed = job.def.testKeyword.isEmpty()
                                     ? QByteArray(SearchDefaults::TestKeyword)
                                     : job.def.testKeyword;
        query = Keyword::forRequest(typed, KeywordForm::All);
    }
    // News sources fetch surl alone; a POST carries the keyword in its form, and the page
    // text of a later page after it.
    const QByteArray inRequest = Keyword::inAddress(query, job.def.charset);
    job.page = page;
    if (rule.list == ResultList::News) {
        job.address = job.def.surl;
    } else if (job.def.isPost()) {
        job.address =
            page <= 1 || !job.def.page.isEmpty() ? job.def.surl + job.def.surl2 : QByteArray();
    } else {
        job.address = job.def.pageAddress(inRequest, page);
    }
    job.options.post = job.def.isPost();
    if (job.options.post) {
        job.options.postData = job.def.postData;
        job.options.postData.replace("{q}", inRequest);
        // pageText is empty for page 1, so the first request's body is postData alone.
        job.options.postData += job.def.pageText(page);
    }
    job.options.headers = job.def.headers;
    job.options.cookie = job.def.cookie;
    job.fault = job.def.fault();
    // Without a search address the keyword alone would be asked for as one (a host name query
    // that leaves the machine for nothing): a missing section is a definition fault.
    if (job.fault.isEmpty() && job.def.surl.trimmed().isEmpty())
        job.fault = QStringLiteral("surl=: no search address");
    // The agent is chosen in this order: the section's agent=, the program-wide one, the built-in
    // default.
    job.options.userAgent = !job.def.agent.isEmpty() ? job.def.agent
                            : !userAgent.isEmpty()   ? userAgent
                                                     : QByteArray(SearchDefaults::UserAgent);
    // Example: timeout=8 gives 8000 ms; zero or a negative value uses
    // SearchDefaults::TimeoutSeconds, that is 30000 ms.
    job.options.timeoutMs = 1000 * (job.def.timeoutSeconds > 0 ? job.def.timeoutSeconds
                                                               : SearchDefaults::TimeoutSeconds);
    return job;
}

// A missing, empty or non-numeric flag leaves the engine on.
bool enabled(const IniFile* flags, const QByteArray& section)
{
    return !flags || flags->readInteger(section, "num", 1) != 0;
}

} // namespace

QList<EngineJob> jobsFor(const RosterEntry& entry, const QByteArray& keyword,
                         const QByteArray& userAgent, const HttpClients& clients, int page,
                         const QList<QByteArray>& sections)
{
    // Both files are read again on every call, so an edited definition applies to the next search.
    const IniFile definitions(AppDir::readPath(QStringLiteral("fastsearch.dat")));
    const char* flagName = entry.flagFileName();
    // A worker without a flag file gets an IniFile with an empty path, and enabled() is then
    // passed null, so that file is never consulted.
    const IniFile flags(flagName ? AppDir::readPath(QString::fromLatin1(flagName)) : QString());
    // The auxiliary searches take the keyword as typed; it still must not cut the query.
    const QByteArray query =
        entry.keyword == KeywordSource::Oedit ? Keyword::escape(keyword) : keyword;
    QList<EngineJob> jobs;
    for (qsizetype slot = 0; slot < entry.engines.size(); ++slot) {
        const RosterEngine& engine = entry.engines.at(slot);
        // An engine whose section has no rule for this worker, or whose flag is off, is skipped
        // without a report.
        const EngineRule* rule = Engines::find(engine.section, entry.name);
        if (!rule || !enabled(flagName ? &flags : nullptr, engine.section))
            continue;
        // For a later page, only the sections the caller names are asked again; the names are
        // compared without regard to letter case.
        if (page > 1 &&
            std::none_of(sections.begin(), sections.end(), [&](const QByteArray& wanted) {
                return qstricmp(wanted.constData(), engine.section) == 0;
            }))
            continue;
        EngineJob job = makeJob(*rule, definitions, query, false, userAgent,
                                clients.client(engine.client), page);
        // The job is built before this check because the address depends on page= and on POST.
        // News engines have one fixed address and never page.
        if (page > 1 && (job.address.isEmpty() || rule->list == ResultList::News))
            continue;
        // slot is the index in the worker's full roster, not in jobs, so skipped engines leave
        // gaps and rows still sort into roster order.
        job.slot = int(slot);
        jobs.append(job);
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
    // Sections are compared in lower case. A section is marked seen only once a worker has an
    // enabled rule for it, so if the first worker's flag is off, a later worker can still test
    // that section.
    for (const RosterEntry& entry : Roster::all()) {
        for (const RosterEngine& engine : entry.engines) {
            const QByteArray section = QByteArray(engine.section).toLower();
            if (seen.contains(section))
                continue;
            if (!sections.isEmpty() &&
                std::none_of(sections.begin(), sections.end(),
                             [&](const QByteArray& wanted) { return wanted.toLower() == section; }))
                continue;
            const EngineRule* rule = Engines::find(engine.section, entry.name);
            // Flags come from fastsetup.dat, from fastsearch.dat itself, or from nowhere,
            // depending on the worker's flag kind.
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

QString transportReason(const HttpError& error)
{
    // libcurl's transfer code chooses the words. Codes not listed fall through to the error kind:
    // a too-large answer says so, and anything else becomes a general network error.
    switch (error.transferCode()) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("找不到主机");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("连接被拒绝");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("安全连接失败");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("重定向过多");
    case CURLE_GOT_NOTHING:
        return QStringLiteral("服务器没有回答");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("连接中断");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
        return QStringLiteral("回答无法识别");
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("地址无效");
    default:
        break;
    }
    if (error.kind() == HttpError::Kind::TooLarge)
        return QStringLiteral("回答过大");
    return QStringLiteral("网络错误");
}

EngineReport failureReport(const QByteArray& section, const HttpError& error)
{
    EngineReport report;
    report.section = section;
    report.status = error.status();
    report.detail = QString::fromLocal8Bit(error.what());
    switch (error.kind()) {
    case HttpError::Kind::Status:
    case HttpError::Kind::Redirect:
        // Status and Redirect errors sort by status: 404 is NotFound, 500 and above is
        // ServerError, and any other status (403, 429, a 3xx) is Refused.
        report.outcome = report.status == 404   ? EngineReport::NotFound
                         : report.status >= 500 ? EngineReport::ServerError
                                                : EngineReport::Refused;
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
        report.reason = transportReason(error);
        break;
    }
    // A redirect loop on a following client has no status of its own to show.
    if (report.outcome == EngineReport::Refused && report.status == 0) {
        // Such an error then reads as Unreachable, with the transfer's reason instead of a
        // meaningless "HTTP 0".
        report.outcome = EngineReport::Unreachable;
        report.reason = transportReason(error);
    }
    return report;
}

namespace {

EngineReport faultReport(const QByteArray& section, const QString& fault)
{
    // The fault is also passed to RuleNotices, besides being returned in the report.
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
    // The warm-up is always a GET of warmup=, with the job's headers, cookie, agent and time-out;
    // only the POST parts are dropped.
    RequestOptions options = job.options;
    options.post = false;
    options.postData.clear();
    try {
        job.client->fetch(job.def.warmup, options, cancel);
    } catch (const HttpError& error) {
        // Any other failure is swallowed so that the search request still goes out.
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
    // A faulty definition is reported without any request; the report gets a name and a time but
    // no status.
    if (!job.fault.isEmpty()) {
        result.report = faultReport(section, job.fault);
        result.report.name = job.def.displayName(section);
        result.report.ms = timer.elapsed();
        return result;
    }
    try {
        // A missing client and a cancel that is already set go through the same catch as fetch
        // failures, so errors leave run() by one path and it never throws.
        if (!job.client)
            throw HttpError("no client for this engine", 0, HttpError::Kind::Transport);
        if (cancel && cancel->load())
            throw HttpError("cancelled", 0, HttpError::Kind::Cancelled);
        if (!job.def.warmup.isEmpty())
            warmUp(job, cancel);
        const HttpResponse response = job.client->fetch(job.address, job.options, cancel);
        EngineTexts texts = EngineTexts::of(*job.rule);
        // The engine cell names the engine as the options window does.
        if (job.rule->list == ResultList::Main && !job.def.name.trimmed().isEmpty())
            texts.engineCell = EngineTexts::engineCellFor(
                job.rule->home, Ansi::fromUnicode(job.def.displayName(section)));
        // With keepPageBytes, charset detection is skipped and pageCharset keeps its default, so
        // rows keep the page's bytes.
        if (!job.keepPageBytes)
            texts.pageCharset =
                PageCharset::of(section, job.def.charset, response.contentType, response.body);
        // The extractor gets the address after redirects, or the request address when the client
        // reports none.
        const Extractor::Answer answer{
            response.body, response.finalUrl.isEmpty() ? job.address : response.finalUrl,
            response.contentType};
        // Rows are appended as the extractor finds them. A fault or blocked verdict then discards
        // them all, so the row count never includes rows from a rejected page.
        const Extractor::Verdict verdict =
            Extractor::read(*job.rule, job.def, texts, answer,
                            [&](const ResultRow& row) { result.rows.append(row); });
        result.report.section = section;
        result.report.status = response.status;
        if (!verdict.fault.isEmpty()) {
            // faultReport replaces the whole report, so the status set just above is lost for a
            // rule fault.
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
        // Once cancel is set, the outcome is Cancelled whatever kind of error the fetch threw.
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
    result.report.name = job.def.displayName(section);
    // Only Main-list engines that have a page= key can be asked for a further page.
    result.report.pageable = !job.def.page.isEmpty() && job.rule->list == ResultList::Main;
    result.report.rows = int(result.rows.size());
    result.report.ms = timer.elapsed();
    return result;
}

QList<EngineResult> runAll(const QList<EngineJob>& jobs, const std::atomic<bool>* cancel)
{
    // results is sized up front and each thread writes only its own index, so the order matches
    // jobs without a lock. There is one thread per job with no limit, and all threads are joined
    // before the captured references go out of scope.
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
