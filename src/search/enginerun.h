// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "net/httpclient.h"
#include "search/engines.h"
#include "search/resultrow.h"
#include "search/roster.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <atomic>

// How one engine of a search or self-test ended.
struct EngineReport
{
    enum Outcome {
        Ok,          // rows found
        NoResults,   // the page came, no record matched
        Refused,     // 403, 429 or another refusing status, or an unfollowed redirect
        NotFound,    // 404: the engine's address no longer exists
        ServerError, // 5xx
        Timeout,     // no complete answer within the time-out
        Unreachable, // no answer at all (or none that could be used)
        Cancelled,   // stopped by the user
        Blocked,     // the service answered with a verification page
        Faulty,      // the section's definition cannot be applied
    };
    QByteArray section;
    QString name; // as the options window shows it; the section when the engine has none
    Outcome outcome = Ok;
    int rows = 0;
    qint64 ms = 0;
    int status = 0;        // the HTTP status of the answer, when one came
    QString reason;        // Unreachable, Faulty: why, in the user's words
    QString detail;        // what the transfer said, in English, for the tooltip and stderr
    bool pageable = false; // the engine can be asked for a further page

    // "正常", "无结果", "被拒绝 (HTTP 403)", "页面不存在 (HTTP 404)", "服务器错误 (HTTP 502)",
    // "超时", "无法连接 (连接被拒绝)", "已停止", "被拦截 (验证码)", "定义错误 (reason)".
    QString outcomeText() const;
    // The outcome alone: "被拒绝", "无法连接".
    QString outcomeWord() const;
    QString displayName() const { return name.isEmpty() ? QString::fromLatin1(section) : name; }
    // The engine sent a page (with or without rows).
    bool answered() const { return outcome == Ok || outcome == NoResults; }
    bool operator==(const EngineReport&) const = default;
};
Q_DECLARE_METATYPE(EngineReport)

namespace SearchDefaults {
// A current desktop browser's: engines refuse or reshape requests without one.
inline constexpr char UserAgent[] =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/126.0.0.0 Safari/537.36";
inline constexpr int TimeoutSeconds = 30;
inline constexpr char TestKeyword[] = "新闻";
} // namespace SearchDefaults

// Everything one engine run needs, read from the definition files beforehand so the run
// itself touches no file.
struct EngineJob
{
    const EngineRule* rule = nullptr;
    EngineDef def;
    QByteArray address;
    RequestOptions options;
    HttpClient* client = nullptr;
    // Rows keep the page's bytes instead of its text read in the page's set.
    bool keepPageBytes = false;
    int slot = 0; // the engine's place in its worker's roster row
    int page = 1;
    // What is wrong with the definition; the engine then asks nothing and fails.
    QString fault;
};

// The rows one engine found on one page, as they leave a worker.
struct EngineRows
{
    int slot = 0; // the engine's place in its worker's roster row: rows are shown in this order
    int page = 1;
    ResultList list = ResultList::Main;
    QList<ResultRow> rows;
    EngineReport report;
};
Q_DECLARE_METATYPE(EngineRows)

struct EngineResult
{
    QList<ResultRow> rows;
    EngineReport report;
};

namespace EngineRun {

// The enabled engines of the worker in roster order, with their request addresses. Reads
// fastsearch.dat and the worker's flag file afresh. userAgent: the program-wide one (empty:
// the built-in default); an engine's own agent= key wins over both. For a page after the
// first only the engines named in sections (letter case ignored) that have a page text.
QList<EngineJob> jobsFor(const RosterEntry& entry, const QByteArray& keyword,
                         const QByteArray& userAgent, const HttpClients& clients, int page = 1,
                         const QList<QByteArray>& sections = {});

// One canary job per engine section that a worker queries (a section that two workers
// share is tested once, with the first worker's rules), enabled engines only, in roster
// order; sections empty: all, else only those named (letter case ignored). The keyword is
// the section's test= key, "新闻" when absent.
QList<EngineJob> selfTestJobs(const QList<QByteArray>& sections, const QByteArray& userAgent,
                              const HttpClients& clients);

// Fetches and scans one engine; never throws. cancel stops the fetch soon.
EngineResult run(const EngineJob& job, const std::atomic<bool>* cancel);

// The report of a fetch that failed with error.
EngineReport failureReport(const QByteArray& section, const HttpError& error);
// Why a transfer failed, in the user's words ("找不到主机", "连接被拒绝", ...).
QString transportReason(const HttpError& error);

// Runs every job at once, each on its own thread, and waits for all; results in job order.
QList<EngineResult> runAll(const QList<EngineJob>& jobs, const std::atomic<bool>* cancel);

} // namespace EngineRun
