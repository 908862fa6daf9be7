#pragma once

#include "spider/urlparts.h"
#include "spider/pagefetcher.h"
#include "spider/robotsrules.h"
#include "spider/sortedurlset.h"

#include <QFile>
#include <QHash>
#include <QObject>
#include <QTimer>

enum LinkScan { scanAllLinks, scanInitialSite, scanInitialPath };
enum LinkReport { reportAllLinks, reportCurrentSiteLinks, reportCurrentPathLinks };

// One reported link. A handler may change writeToFile (the results-file line; "x" writes the
// standard line, empty writes nothing) and followIfHtmlLink.
struct LinkFound
{
    QByteArray urlFound;
    QByteArray typeLink;
    QByteArray fromUrl;
    QByteArray hostName;
    QByteArray urlPath;
    QByteArray urlPathWithFile;
    QByteArray extraInfos;
    QByteArray writeToFile = "x";
    char hrefOrSrc = ' ';
    int countArea = 0;
    bool followIfHtmlLink = true;
};

struct MetaTag
{
    QByteArray url;
    QByteArray referringUrl;
    QByteArray tagType;
    QByteArray tag1stAttrib, tag1stValue;
    QByteArray tag2ndAttrib, tag2ndValue;
    QByteArray tag3rdAttrib, tag3rdValue;
};

struct PageReceived
{
    QByteArray hostName;
    QByteArray url;
    QByteArray head;
    QByteArray body;
};

// Walks a web site from a starting URL to a depth limit, reports the links of every page by
// type and follows the page links it may. Lives on one thread (the user-interface thread);
// its signals are meant for direct connections (OnLinkFound's argument is in/out).
// Start() does not show anything itself: on failure the caller shows lastMessage(). A Start()
// while a stop winds down is kept and begins a new scan as soon as the old one has ended.
// With seekRobotsTxt, each host's robots.txt is fetched before its pages are followed and its
// Disallow rules are obeyed.
class SiteScanner : public QObject
{
    Q_OBJECT
  public:
    static constexpr const char* DefaultAgent =
        "Mozilla/4.0 (compatible; MSIE 5.0; Windows NT; DigExt)";

    explicit SiteScanner(QObject* parent = nullptr);
    ~SiteScanner() override;

    int timeOut() const { return m_timeOut; }
    void setTimeOut(int seconds);
    // Finer than the seconds of timeOut, for tools and tests; any value of 1 ms or more.
    void setTimeOutMs(qint64 ms);
    const QString& fileOfResults() const { return m_fileOfResults; }
    void setFileOfResults(const QString& name) { m_fileOfResults = name; }
    bool leavesFirst() const { return m_leavesFirst; }
    void setLeavesFirst(bool on);
    const QByteArray& userName() const { return m_fetch.userName; }
    void setUserName(const QByteArray& s);
    const QByteArray& password() const { return m_fetch.password; }
    void setPassword(const QByteArray& s);
    const QByteArray& agent() const { return m_fetch.agent; }
    void setAgent(const QByteArray& s);
    const QByteArray& startingUrl() const { return m_startingUrl; }
    void setStartingUrl(const QByteArray& url) { m_startingUrl = url; }
    int retries() const { return m_retries; }
    void setRetries(int n);
    LinkScan linkScan() const { return m_linkScan; }
    void setLinkScan(LinkScan s) { m_linkScan = s; }
    LinkReport linkReport() const { return m_linkReport; }
    void setLinkReport(LinkReport r) { m_linkReport = r; }
    int depthSearchLevel() const { return m_depth; }
    void setDepthSearchLevel(int n);
    bool typeFilterEnabled() const { return m_typeFilter; }
    void setTypeFilterEnabled(bool on) { m_typeFilter = on; }
    bool keywordsFilterEnabled() const { return m_keywordsFilter; }
    void setKeywordsFilterEnabled(bool on) { m_keywordsFilter = on; }
    bool keywordsLimiterEnabled() const { return m_keywordsLimiter; }
    void setKeywordsLimiterEnabled(bool on) { m_keywordsLimiter = on; }
    ProxyMode proxyType() const { return m_fetch.proxyType; }
    void setProxyType(ProxyMode t);
    const QByteArray& proxyAddress() const { return m_fetch.proxyAddress; }
    void setProxyAddress(const QByteArray& s);
    int proxyPort() const { return m_fetch.proxyPort; }
    void setProxyPort(int port);
    const QByteArray& proxyUser() const { return m_fetch.proxyUser; }
    void setProxyUser(const QByteArray& s);
    const QByteArray& proxyPassword() const { return m_fetch.proxyPassword; }
    void setProxyPassword(const QByteArray& s);
    int maxQueueSize() const { return m_maxQueueSize; }
    void setMaxQueueSize(int n);
    bool seekRobotsTxt() const { return m_seekRobotsTxt; }
    void setSeekRobotsTxt(bool on) { m_seekRobotsTxt = on; }
    int concurrentDownloads() const { return m_fetcher->slotCount(); }
    void setConcurrentDownloads(int n);

    // Replaces the wanted types by the lines of text, lower-cased and sorted.
    void SetTypeList(const QByteArray& text);
    const SortedUrlSet& typeList() const { return m_types; }
    SortedUrlSet& keywordList() { return m_keywords; }
    SortedUrlSet& limiterList() { return m_limiters; }

    bool Start(const QByteArray& url = QByteArray());
    bool Stop();
    bool isRunning() const { return m_fetcher->isRunning(); }
    bool isStopping() const { return m_fetcher->isStopping(); }
    // A Start() made during a stop, waiting for the old scan's end.
    bool hasPendingStart() const { return !m_pendingStarts.isEmpty(); }
    // Why the last Start() failed, as it is shown to the user.
    const QString& lastMessage() const { return m_lastMessage; }

    // results.txt in the program's data folder.
    static QString defaultResultsFile();
    // Where a results-file name is written: a bare name goes to Download/ under the current
    // folder.
    static QString resultsFilePath(const QString& name);

    PageFetcher* fetcher() const { return m_fetcher; }
    // The fetcher's drive; 200 ms unless a test wants a scan to end sooner.
    void setTimerInterval(int ms) { m_timer.setInterval(ms); }

    struct AnalysisFigures
    {
        qint64 pages = 0;
        qint64 bytes = 0;  // page bodies analysed
        qint64 values = 0; // link values taken through the found-link steps
        qint64 nanoseconds = 0;    // wall time in the analysis
        qint64 cpuNanoseconds = 0; // the analysing thread's own CPU time: the work, without the
                                   // time other threads (the fetches) had the processor
    };
    const AnalysisFigures& analysisFigures() const { return m_figures; }

  signals:
    void OnLinkFound(QObject* sender, LinkFound& link);
    void OnMetaTag(QObject* sender, const MetaTag& tag);
    void OnPageReceived(QObject* sender, const PageReceived& page);
    void OnUpdatedStats(QObject* sender, const ScanStats& stats);
    void OnError(QObject* sender, const ScanError& error);
    void OnWorking(QObject* sender, bool working);

  private:
    void onTimer();
    void analysePage(FetchedPage& page);
    void analyseHead(const FetchedPage& page);
    void foundLink(const QByteArray& value, const FetchedPage& page, const UrlParts& base,
                   const QByteArray& fromUrl, int marker);
    void writeResult(const QByteArray& line);
    void flushResults();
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

    int m_timeOut = 300;
    QString m_fileOfResults;
    bool m_leavesFirst = false;
    FetchSettings m_fetch;
    QByteArray m_startingUrl;
    int m_retries = 3;
    LinkScan m_linkScan = scanAllLinks;
    LinkReport m_linkReport = reportAllLinks;
    int m_depth = 3;
    bool m_typeFilter = false;
    bool m_keywordsFilter = false;
    bool m_keywordsLimiter = false;
    int m_maxQueueSize = 5000;
    bool m_seekRobotsTxt = false;

    UrlParts m_start;
    SortedUrlSet m_visited;
    SortedUrlSet m_hosts;
    SortedUrlSet m_types;
    SortedUrlSet m_keywords;
    SortedUrlSet m_limiters;
    QFile m_results;
    PageFetcher* m_fetcher;
    QTimer m_timer;
    bool m_inStart = false;
    bool m_inTick = false;
    QString m_lastMessage;
    AnalysisFigures m_figures;
    QList<QByteArray> m_pendingStarts;
    QHash<QByteArray, RobotsState> m_robots;
};
