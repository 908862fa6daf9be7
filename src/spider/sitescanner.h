// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "spider/pagefetcher.h"
#include "spider/robotsrules.h"
#include "spider/sortedurlset.h"
#include "spider/urlparts.h"
#include "spider/urlset.h"

#include <QFile>
#include <QHash>
#include <QObject>
#include <QTimer>

enum LinkScan { scanAllLinks, scanInitialSite, scanInitialPath };
enum LinkReport { reportAllLinks, reportCurrentSiteLinks, reportCurrentPathLinks };

// One reported link.
struct LinkFound
{
    QByteArray urlFound;
    QByteArray typeLink;
    QByteArray fromUrl; // the page that holds the link (its base, when it names one)
    QByteArray hostName;
    QByteArray urlPath;
    QByteArray urlPathWithFile;
    QByteArray extraInfos;
    char hrefOrSrc = ' ';
    int countArea = 0;
};

struct PageReceived
{
    QByteArray hostName;
    QByteArray url;
    QByteArray head;
    QByteArray body;
};

// What a scan left out, for its closing line.
struct ScanSummary
{
    int droppedLinks = 0; // page links not followed because the queue was full
    int cutPages = 0;     // pages longer than a fetch keeps, read up to the cut
    QList<QByteArray> cutPageUrls;
};

// Walks a web site from a starting URL to a depth limit, reports the links of every page by
// type and follows the page links it may. Lives on one thread (the user-interface thread).
// start() does not show anything itself: on failure the caller shows lastMessage(). A start()
// while a stop winds down is kept and begins a new scan as soon as the old one has ended.
// With seekRobotsTxt, each host's robots.txt is fetched before its pages are followed and its
// Disallow rules are obeyed. Style sheets a page links on its own site are read for their
// pictures; a refresh meta tag is followed like a redirect.
class SiteScanner : public QObject
{
    Q_OBJECT
  public:
    // Enough for a page of 100 000 links; a queued URL costs about 200 bytes.
    static constexpr int DefaultMaxQueueSize = 200000;

    explicit SiteScanner(QObject* parent = nullptr);
    ~SiteScanner() override;

    // The longest silence of one fetch; 300 s unless set.
    void setTimeOutMs(qint64 ms);
    const QString& fileOfResults() const { return m_fileOfResults; }
    void setFileOfResults(const QString& name) { m_fileOfResults = name; }
    void setCredentials(const QByteArray& userName, const QByteArray& password);
    // Attempts after a failed fetch; 3 unless set.
    void setRetries(int n);
    const QByteArray& startingUrl() const { return m_startingUrl; }
    LinkScan linkScan() const { return m_linkScan; }
    void setLinkScan(LinkScan s) { m_linkScan = s; }
    void setLinkReport(LinkReport r) { m_linkReport = r; }
    int depthSearchLevel() const { return m_depth; }
    void setDepthSearchLevel(int n);
    bool typeFilterEnabled() const { return m_typeFilter; }
    void setTypeFilterEnabled(bool on) { m_typeFilter = on; }
    // Page links are queued only while fewer URLs than this wait; the others are counted.
    void setMaxQueueSize(int n);
    void setSeekRobotsTxt(bool on) { m_seekRobotsTxt = on; }
    int concurrentDownloads() const { return m_fetcher->slotCount(); }
    void setConcurrentDownloads(int n);
    // Replaces the wanted types by the lines of text, lower-cased and sorted.
    void setTypeList(const QByteArray& text);

    bool start(const QByteArray& url = QByteArray());
    bool stop();
    bool isRunning() const { return m_fetcher->isRunning(); }
    bool isStopping() const { return m_fetcher->isStopping(); }
    // A start() made during a stop, waiting for the old scan's end.
    bool hasPendingStart() const { return !m_pendingStarts.isEmpty(); }
    // Why the last start() failed, as it is shown to the user.
    const QString& lastMessage() const { return m_lastMessage; }
    // What the last (or running) scan left out.
    const ScanSummary& summary() const { return m_summary; }

    // Where a results-file name is written: a bare name goes to Download/ under the current
    // folder.
    static QString resultsFilePath(const QString& name);

    // The fetcher's drive; 200 ms unless a test wants a scan to end sooner.
    void setTimerInterval(int ms) { m_timer.setInterval(ms); }

    struct AnalysisFigures
    {
        qint64 pages = 0;
        qint64 bytes = 0;          // page bodies analysed
        qint64 values = 0;         // link values taken through the found-link steps
        qint64 nanoseconds = 0;    // wall time in the analysis
        qint64 cpuNanoseconds = 0; // the analysing thread's own CPU time: the work, without the
                                   // time other threads (the fetches) had the processor
    };
    const AnalysisFigures& analysisFigures() const { return m_figures; }

  signals:
    void linkFound(const LinkFound& link);
    void pageReceived(const PageReceived& page);
    void statsChanged(const ScanStats& stats);
    // A failed fetch; a page's own URL, "timeout : " + URL, or the results file.
    void error(const ScanError& error);
    // true when a scan starts, false when it has ended.
    void working(bool on);

  private:
    static constexpr const char* DefaultAgent =
        "Mozilla/4.0 (compatible; MSIE 5.0; Windows NT; DigExt)";
    // results.txt in the program's data folder.
    static QString defaultResultsFile();

    // An address the links of a page resolve against, split once for all of them.
    struct LinkBase
    {
        explicit LinkBase(const UrlParts& base);
        UrlParts parts;
        BaseUrl resolver;
        QByteArray folder; // of its path, for the same-path tests
    };

    void onTimer();
    void analysePage(FetchedPage& page);
    void foundLink(const QByteArray& value, const FetchedPage& page, const LinkBase& base,
                   int marker);
    void followRefresh(const QByteArray& target, const FetchedPage& page, const QByteArray& base);
    // Queues a page once at each depth it may still be fetched from.
    bool markQueued(const QByteArray& url, int depth);
    // Adds a line for the results file; the lines go out to it at the latest once a page.
    void writeResult(const QByteArray& type, const QByteArray& url);
    // Hands the waiting lines to the results file, and with toDisk flushes it too.
    void flushResults(bool toDisk = true);
    void resultsFailed();
    void scanEnded();
    bool fail(const QString& message);
    bool openResults();
    void queueStart(const QByteArray& url);
    // robots.txt: asked for once per site; links of a site wait until its rules are known.
    struct Follow
    {
        QByteArray url, referrer;
        int depth;
        int marker;
    };
    struct RobotsState
    {
        bool known = false;
        RobotsRules rules;
        QList<Follow> waiting;
    };
    static QByteArray originOf(const UrlParts& parts);
    void askRobots(const UrlParts& parts, int depth);
    void follow(const Follow& link, const UrlParts& parts);
    void robotsArrived(const QByteArray& robotsUrl, const QByteArray* text);
    bool wantsType(const QByteArray& type) const;

    QString m_fileOfResults;
    FetchSettings m_fetch;
    QByteArray m_startingUrl;
    int m_retries = 3;
    LinkScan m_linkScan = scanAllLinks;
    LinkReport m_linkReport = reportAllLinks;
    int m_depth = 3;
    bool m_typeFilter = false;
    int m_maxQueueSize = DefaultMaxQueueSize;
    bool m_seekRobotsTxt = false;

    UrlParts m_start;
    QByteArray m_startFolder; // the folder of the starting page's path
    UrlSet m_visited;         // every link met: each is reported once
    // Pages queued, with the shallowest depth each was queued at: a page first met too deep
    // to be fetched is still fetched when a shallower page links it.
    QHash<QByteArray, int> m_queuedAt;
    SortedUrlSet m_types;
    QFile m_results;
    QByteArray m_resultLines; // written, not yet handed to m_results
    PageFetcher* m_fetcher;
    QTimer m_timer;
    bool m_inStart = false;
    bool m_inTick = false;
    QString m_lastMessage;
    AnalysisFigures m_figures;
    ScanSummary m_summary;
    QList<QByteArray> m_pendingStarts;
    QHash<QByteArray, RobotsState> m_robots;
};
