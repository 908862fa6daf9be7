// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "cli/command.h"
#include "spider/sitescanner.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QEventLoop>
#include <cstdio>

// Walks a site the way the image spider page does and lists the links of the wanted types.
namespace {

constexpr const char* Usage = "[--depth N] [--spiders N] [--types a,b,...] [--results FILE] "
                              "[--timeout SECONDS] [--scope all|site|path] "
                              "[--report all|site|path] [--robots] [--queue-limit N] URL";
// What the page puts into its type list instead of "mail".
const QByteArray RefusedType = "不能添加此类型";

// Anything that is not a number, or is below 1, is rejected. The value is written even when the
// check fails.
bool positive(const QByteArray& text, int* value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok && *value >= 1;
}

// all|site|path as an index 0..2, -1 for anything else.
int scopeIndex(const QByteArray& text)
{
    // The index order matches the LinkScan and LinkReport casts that are applied below.
    return text == "all" ? 0 : text == "site" ? 1 : text == "path" ? 2 : -1;
}

int runSpider(const QList<QByteArray>& args)
{
    int depth = 3;
    int spiders = 2;
    int timeout = 0;
    int scope = 0;
    int report = 0;
    bool robots = false;
    int queueLimit = SiteScanner::DefaultMaxQueueSize;
    QByteArray types = "gif,jpg,bmp,png";
    QString results;
    QByteArray url;
    bool haveUrl = false;
    // A value option given as the last argument falls through to the "--" branch and so prints the
    // usage text. A second URL or an unknown option does the same.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QByteArray& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--depth" && hasValue) {
            if (!positive(args[++i], &depth))
                return Cli::usage("spider");
        } else if (arg == "--spiders" && hasValue) {
            if (!positive(args[++i], &spiders))
                return Cli::usage("spider");
        } else if (arg == "--timeout" && hasValue) {
            if (!positive(args[++i], &timeout))
                return Cli::usage("spider");
        } else if (arg == "--scope" && hasValue) {
            if ((scope = scopeIndex(args[++i])) < 0)
                return Cli::usage("spider");
        } else if (arg == "--report" && hasValue) {
            if ((report = scopeIndex(args[++i])) < 0)
                return Cli::usage("spider");
        } else if (arg == "--queue-limit" && hasValue) {
            // Besides being positive, the queue limit must be at least 10.
            if (!positive(args[++i], &queueLimit) || queueLimit < 10)
                return Cli::usage("spider");
        } else if (arg == "--robots") {
            robots = true;
        } else if (arg == "--types" && hasValue) {
            types = args[++i];
        } else if (arg == "--results" && hasValue) {
            results = QString::fromLocal8Bit(args[++i]);
            if (results.isEmpty())
                return Cli::usage("spider");
        } else if (arg.startsWith("--") || haveUrl) {
            return Cli::usage("spider");
        } else {
            url = arg;
            haveUrl = true;
        }
    }
    if (!haveUrl)
        return Cli::usage("spider");
    if (url.isEmpty() || url == "http://") {
        Cli::error(QStringLiteral("请填写搜索的关键字段"));
        return Cli::Usage;
    }

    SiteScanner scan;
    scan.setTypeFilterEnabled(true);
    scan.setDepthSearchLevel(depth);
    scan.setConcurrentDownloads(spiders);
    if (timeout > 0)
        scan.setTimeOutMs(qint64(timeout) * 1000);
    scan.setLinkScan(LinkScan(scope));
    scan.setLinkReport(LinkReport(report));
    scan.setSeekRobotsTxt(robots);
    scan.setMaxQueueSize(queueLimit);
    if (!results.isEmpty())
        scan.setFileOfResults(results);
    QByteArray typeList;
    // Each comma-separated type ends with a newline, and "mail" is replaced by RefusedType. For
    // example, "gif,mail" gives "gif\n" followed by RefusedType and "\n". An empty entry, as in
    // "a,,b", gives an empty line.
    for (const QByteArray& type : types.split(',')) {
        typeList += type == "mail" ? RefusedType : type;
        typeList += '\n';
    }
    scan.setTypeList(typeList);

    // Rows go out in blocks whenever the scan waits for the network, not a write per row.
    Cli::RowPrinter rows;
    QObject::connect(&scan, &SiteScanner::linkFound, [&rows](const LinkFound& link) {
        // The list's caption: the type as "%-4s " formats it.
        rows.add(ResultRow{link.typeLink.leftJustified(4) + ' ', {link.urlFound}});
    });
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &scan, [&rows] { rows.flush(); });
    QByteArray startFailure; // why the starting address gave no page, when it said
    QObject::connect(&scan, &SiteScanner::error, [&](const ScanError& e) {
        QByteArray line = "vantorin-cli: error\t" + Cli::escapeField(e.url) + '\t' +
                          QByteArray::number(e.errorCode) + '\t' + Cli::escapeField(e.errorMsg);
        if (!e.referrer.isEmpty() && e.referrer != e.url)
            line += "\tlinked from " + Cli::escapeField(e.referrer);
        line += '\n';
        fwrite(line.constData(), 1, size_t(line.size()), stderr);
        // Only errors for the starting address are kept, including its "timeout : " form. A
        // non-zero HTTP code is preferred over the message, and a later error replaces an earlier
        // one.
        if (e.url == url || e.url == "timeout : " + url)
            startFailure = e.errorCode ? "HTTP " + QByteArray::number(e.errorCode) : e.errorMsg;
    });
    int pages = 0;
    QObject::connect(&scan, &SiteScanner::pageReceived, [&pages](const PageReceived&) { ++pages; });
    QEventLoop loop;
    // The loop ends when the scanner reports that it has stopped working.
    QObject::connect(&scan, &SiteScanner::working, &loop, [&loop](bool working) {
        if (!working)
            loop.quit();
    });
    if (!scan.start(url)) {
        Cli::error(scan.lastMessage());
        return Cli::Failed;
    }
    // Without --results, the path of the default results file is told on stderr.
    if (results.isEmpty())
        Cli::error(QStringLiteral("results: ") +
                   QDir::toNativeSeparators(SiteScanner::resultsFilePath(scan.fileOfResults())));
    // If the scan already stopped inside start(), its quit came before exec, and exec would then
    // wait forever.
    if (scan.isRunning())
        loop.exec();
    // Nothing is left out silently.
    const ScanSummary& left = scan.summary();
    for (const QByteArray& page : left.cutPageUrls)
        Cli::error(QStringLiteral("page longer than %1 MiB, read up to there: %2")
                       .arg(FetchJob::MaxBody / (1024 * 1024))
                       .arg(QString::fromLocal8Bit(page)));
    if (left.droppedLinks > 0)
        Cli::error(QStringLiteral("%1 page links not followed: the queue was full "
                                  "(--queue-limit %2)")
                       .arg(left.droppedLinks)
                       .arg(queueLimit));
    // pages counts every pageReceived signal, so zero means no page at all was answered.
    if (pages == 0) {
        // Nothing was fetched at all: no list can be trusted to be complete, or even begun.
        const QByteArray reason =
            startFailure.isEmpty() ? "no HTML page was answered" : startFailure;
        Cli::error(QStringLiteral("the starting page could not be fetched: ") +
                   QString::fromLocal8Bit(url + " (" + reason + ')'));
        return Cli::Failed;
    }
    return Cli::Ok;
}

const Cli::Registration registration("spider", Usage, runSpider);

} // namespace
