#include "spider/sitescanner.h"

#include "spider/pageanalysis.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMetaMethod>
#include <QStandardPaths>
#include <ctime>

using namespace PageAnalysis;

namespace {

QByteArray folderOf(const QByteArray& path)
{
    return path.left(path.lastIndexOf('/') + 1);
}

} // namespace

SiteScanner::SiteScanner(QObject* parent)
    : QObject(parent), m_fileOfResults(defaultResultsFile()), m_fetcher(new PageFetcher(this))
{
    m_fetch.agent = DefaultAgent;
    m_types.assign({"gif"});
    m_keywords.assign({"track", "hitbox", "referer", "stat", "count"});
    m_fetcher->setRetries(m_retries);
    m_fetcher->setTimeOutMs(qint64(m_timeOut) * 1000);
    m_fetcher->setSlotCount(6);
    m_fetcher->setFetchSettings(m_fetch);

    connect(m_fetcher, &PageFetcher::pageFetched, this, &SiteScanner::analysePage,
            Qt::DirectConnection);
    connect(m_fetcher, &PageFetcher::statsChanged, this,
            [this](const ScanStats& s) { emit OnUpdatedStats(this, s); });
    connect(m_fetcher, &PageFetcher::error, this,
            [this](const ScanError& e) { emit OnError(m_fetcher, e); });
    connect(m_fetcher, &PageFetcher::working, this, [this](bool on) {
        if (on)
            emit OnWorking(m_fetcher, true);
        else
            scanEnded();
    });
    connect(m_fetcher, &PageFetcher::dropped, this,
            [this](const QByteArray& url, int) { robotsArrived(url, nullptr); });

    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, &SiteScanner::onTimer);
    m_timer.start();
}

SiteScanner::~SiteScanner()
{
    m_timer.stop();
    delete m_fetcher; // its fetch threads end before the lists they report into
    m_fetcher = nullptr;
}

void SiteScanner::setTimeOut(int seconds)
{
    if (seconds < 10)
        return;
    m_timeOut = seconds;
    m_fetcher->setTimeOutMs(qint64(seconds) * 1000);
}

void SiteScanner::setTimeOutMs(qint64 ms)
{
    if (ms < 1)
        return;
    m_timeOut = int(std::max<qint64>(ms / 1000, 1));
    m_fetcher->setTimeOutMs(ms);
}

void SiteScanner::setLeavesFirst(bool on)
{
    m_leavesFirst = on;
    m_fetcher->setLeavesFirst(on);
}

#define FETCH_SETTER(name, field, type)                                                            \
    void SiteScanner::name(type value)                                                               \
    {                                                                                              \
        m_fetch.field = value;                                                                     \
        m_fetcher->setFetchSettings(m_fetch);                                                      \
    }
FETCH_SETTER(setUserName, userName, const QByteArray&)
FETCH_SETTER(setPassword, password, const QByteArray&)
FETCH_SETTER(setAgent, agent, const QByteArray&)
FETCH_SETTER(setProxyType, proxyType, ProxyMode)
FETCH_SETTER(setProxyAddress, proxyAddress, const QByteArray&)
FETCH_SETTER(setProxyPort, proxyPort, int)
FETCH_SETTER(setProxyUser, proxyUser, const QByteArray&)
FETCH_SETTER(setProxyPassword, proxyPassword, const QByteArray&)
#undef FETCH_SETTER

void SiteScanner::setRetries(int n)
{
    if (n < 1)
        return;
    m_retries = n;
    m_fetcher->setRetries(n);
}

void SiteScanner::setDepthSearchLevel(int n)
{
    if (n >= 1)
        m_depth = n;
}

void SiteScanner::setMaxQueueSize(int n)
{
    if (n >= 10)
        m_maxQueueSize = n;
}

void SiteScanner::setConcurrentDownloads(int n)
{
    if (n >= 1)
        m_fetcher->setSlotCount(n);
}

void SiteScanner::SetTypeList(const QByteArray& text)
{
    QList<QByteArray> lines;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(lower(line));
    }
    m_types.assign(lines);
}

QString SiteScanner::defaultResultsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/results.txt");
}

QString SiteScanner::resultsFilePath(const QString& name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.contains(QLatin1Char('/')))
        return QDir::currentPath() + QStringLiteral("/Download/") + path;
    return path;
}

bool SiteScanner::fail(const QString& message)
{
    m_lastMessage = message;
    if (!isRunning())
        m_results.close();
    return false;
}

bool SiteScanner::openResults()
{
    const QString path = resultsFilePath(m_fileOfResults);
    // The program's own places are made on demand; a folder the user named must exist.
    const QString folder = QFileInfo(path).absolutePath();
    if (path != m_fileOfResults || m_fileOfResults == defaultResultsFile())
        QDir().mkpath(folder);
    m_results.setFileName(path);
    if (!m_results.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("unable to create file: ") + path);
    return true;
}

bool SiteScanner::Start(const QByteArray& url)
{
    if (m_inStart)
        return true;
    m_inStart = true;
    struct Leave
    {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{m_inStart};

    m_lastMessage.clear();
    // A start during a stop opens the next scan's results file now: the stop has closed the
    // old one and nothing more is written to it.
    if (!m_results.isOpen() && !openResults())
        return false;
    if (!url.isEmpty())
        m_startingUrl = url;
    if (m_startingUrl.isEmpty())
        return fail(QStringLiteral("no URL specified"));
    UrlParts parts;
    if (!parts.crack(m_startingUrl))
        return fail(QStringLiteral("Invalid Url : ") + QString::fromLocal8Bit(m_startingUrl));
    m_start = parts;
    if (isStopping()) {
        m_pendingStarts.append(m_startingUrl);
        return true;
    }
    queueStart(m_startingUrl);
    return true;
}

void SiteScanner::queueStart(const QByteArray& url)
{
    if (!m_visited.insertIfAbsent(url))
        return;
    const UrlParts parts(url);
    if (m_seekRobotsTxt) {
        m_hosts.insertIfAbsent(parts.host());
        askRobots(parts, 1);
    }
    // The starting page itself is what the user asked for; robots rules bind the links.
    m_fetcher->queue(url, url, 1, 0, MarkerNone);
}

bool SiteScanner::Stop()
{
    if (!isRunning() || isStopping())
        return false;
    flushResults();
    m_results.close();
    m_fetcher->stop();
    return true;
}

QByteArray SiteScanner::originOf(const UrlParts& parts)
{
    return parts.scheme() + "://" + parts.host().toLower() + ':' +
           QByteArray::number(parts.port());
}

void SiteScanner::askRobots(const UrlParts& parts, int depth)
{
    const QByteArray origin = originOf(parts);
    if (m_robots.contains(origin))
        return;
    m_robots.insert(origin, RobotsState());
    QByteArray robots = parts.scheme() + "://" + parts.host();
    if (parts.port() != (parts.scheme() == "https" ? 443 : 80))
        robots += ':' + QByteArray::number(parts.port());
    // Never retried, and kept whatever its content type says.
    m_fetcher->queue(robots + "/robots.txt", QByteArray(), depth, m_retries, MarkerNone, true);
}

void SiteScanner::robotsArrived(const QByteArray& robotsUrl, const QByteArray* text)
{
    if (!robotsUrl.endsWith("/robots.txt"))
        return;
    const auto it = m_robots.find(originOf(UrlParts(robotsUrl)));
    if (it == m_robots.end() || it->known)
        return;
    it->known = true;
    // No robots file, or none that could be read, forbids nothing.
    if (text)
        it->rules = RobotsRules::parse(*text, m_fetch.agent);
    const QList<Follow> waiting = std::exchange(it->waiting, {});
    for (const Follow& link : waiting)
        follow(link, UrlParts(link.url));
}

void SiteScanner::follow(const Follow& link, const UrlParts& parts)
{
    if (m_seekRobotsTxt) {
        const auto it = m_robots.find(originOf(parts));
        if (it != m_robots.end()) {
            if (!it->known) {
                it->waiting.append(link);
                return;
            }
            if (!it->rules.allows(parts.path() + parts.extraInfo()))
                return;
        }
    }
    m_fetcher->queue(link.url, link.referrer, link.depth, 0, link.marker);
}

void SiteScanner::onTimer()
{
    if (m_inTick || !m_fetcher->isRunning())
        return;
    m_inTick = true;
    m_fetcher->tick();
    m_fetcher->idleTest();
    m_inTick = false;
}

void SiteScanner::scanEnded()
{
    m_visited.clear();
    m_hosts.clear();
    m_robots.clear();
    const QList<QByteArray> next = std::exchange(m_pendingStarts, {});
    // A start made during the stop already holds the next scan's results file open.
    if (next.isEmpty()) {
        flushResults();
        m_results.close();
    }
    emit OnWorking(m_fetcher, false);
    for (const QByteArray& url : next)
        queueStart(url);
}

namespace {

qint64 threadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

void SiteScanner::analysePage(FetchedPage& page)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 cpuStart = threadCpuNanoseconds();
    if (m_seekRobotsTxt && page.requested.endsWith("/robots.txt"))
        robotsArrived(page.requested, &page.body);
    if (page.requested != page.url.url() && !m_visited.insertIfAbsent(page.url.url()))
        return; // redirected to a page this scan has already met
    ++m_figures.pages;
    m_figures.bytes += page.body.size();
    emit OnPageReceived(this,
                        PageReceived{page.url.host(), page.url.url(), page.headers, page.body});
    if (isSignalConnected(QMetaMethod::fromSignal(&SiteScanner::OnMetaTag)))
        analyseHead(page);

    // The body is not needed after this: cleaned where it stands, a large page is held once.
    const QByteArray text = cleanBody(std::move(page.body));
    UrlParts base = page.url;
    QByteArray fromUrl = page.url.url();
    if (lower(fromUrl.right(10)) == "robots.txt")
        foundLink(fromUrl, page, base, fromUrl, MarkerNone);
    for (const RawValue& raw : linkValues(text)) {
        if (isStopping())
            break;
        const std::optional<QByteArray> value = checkValue(raw.value, raw.marker);
        if (!value)
            continue;
        if (raw.marker == CodeBase) {
            // A relative base is taken relative to the page.
            const ResolvedLink resolved = resolveLink(*value, base.resolutionBase());
            UrlParts newBase;
            if (!resolved.url.isEmpty() && newBase.crack(resolved.url)) {
                base = newBase;
                fromUrl = resolved.url;
            }
        }
        foundLink(*value, page, base, fromUrl, raw.marker);
    }
    // Lines are verified as they are written, and once a page by flushing them to the file.
    flushResults();
    m_figures.nanoseconds += clock.nsecsElapsed();
    m_figures.cpuNanoseconds += threadCpuNanoseconds() - cpuStart;
}

void SiteScanner::analyseHead(const FetchedPage& page)
{
    for (const HeadTag& tag : PageAnalysis::analyseHead(page.body)) {
        emit OnMetaTag(this, MetaTag{page.url.url(), page.referrer, tag.type, tag.attrib[0],
                                      tag.value[0], tag.attrib[1], tag.value[1], tag.attrib[2],
                                      tag.value[2]});
        const QByteArray target = refreshTarget(tag, page.url.url());
        if (!target.isEmpty() && m_visited.insertIfAbsent(target))
            m_fetcher->queue(target, page.url.url(), page.depth, 0, MarkerRefresh);
    }
}

void SiteScanner::foundLink(const QByteArray& value, const FetchedPage& page, const UrlParts& base,
                          const QByteArray& fromUrl, int marker)
{
    ++m_figures.values;
    ResolvedLink link = resolveLink(value, base.resolutionBase());
    QByteArray& url = link.url;
    if (url.isEmpty())
        return;
    if (m_keywordsFilter && !m_keywords.isEmpty()) {
        const QByteArray lowered = lower(url);
        for (const QByteArray& word : m_keywords)
            if (lowered.contains(lower(word)))
                return;
    }
    if (m_keywordsLimiter && !m_limiters.isEmpty()) {
        const QByteArray lowered = lower(url);
        bool any = false;
        for (const QByteArray& word : m_limiters)
            any = any || lowered.contains(lower(word));
        if (!any)
            return;
    }
    const bool mail = link.type == "mail";
    QByteArray scheme = "http";
    if (!mail) {
        link.type = classifyLink(url, &scheme);
        if (link.type == "unknown")
            return;
    }
    const bool isHttp = !mail && scheme.startsWith("http");
    if (isHttp && url.endsWith(')'))
        url.chop(1);
    // A mail address is judged by its host, as if it were a URL.
    const UrlParts parts(mail ? "mailto://" + url : url);
    if (isHttp && !parts.host().isEmpty())
        m_hosts.insertIfAbsent(parts.host());
    if (!m_visited.insertIfAbsent(url))
        return;

    const bool sameSite = parts.domain() == m_start.domain();
    const bool samePageSite = parts.domain() == base.domain();
    // Paths compare by folder: a starting page's own file name would leave nothing below it.
    const bool inStartPath = sameSite && url.contains(folderOf(m_start.urlPath()));
    const bool inPagePath = samePageSite && url.contains(folderOf(base.urlPath()));
    const bool mayFollow = m_linkScan == scanAllLinks ||
                           (m_linkScan == scanInitialSite && sameSite) ||
                           (m_linkScan == scanInitialPath && inStartPath);
    const bool mayReport = m_linkReport == reportAllLinks ||
                           (m_linkReport == reportCurrentSiteLinks && samePageSite) ||
                           (m_linkReport == reportCurrentPathLinks && inPagePath);

    bool followLink = true;
    if (mayReport) {
        LinkFound found;
        found.urlFound = url;
        found.typeLink = link.type;
        found.fromUrl = fromUrl;
        if (isHttp) {
            found.hostName = parts.host();
            found.urlPath = parts.urlPath();
            found.urlPathWithFile = parts.path();
            found.extraInfos = parts.extraInfo();
        }
        found.hrefOrSrc = marker == CodeHref                                        ? 'H'
                          : (marker == CodeSrc || marker == CodeSrcSet || marker == CodeCssUrl) ? 'S'
                                                                                                : ' ';
        if (!m_typeFilter || m_types.contains(link.type))
            emit OnLinkFound(this, found);
        if (m_results.isOpen()) {
            if (found.writeToFile == "x")
                writeResult('"' + link.type + "\";\"" + url + '"');
            else if (!found.writeToFile.isEmpty())
                writeResult(found.writeToFile);
        }
        followLink = found.followIfHtmlLink;
    }
    if (!followLink || !isHttp || link.type != "htm" || !mayFollow)
        return;
    // Asked for per site rather than per new host: a host first met through a picture link
    // has its rules fetched when its first page is to be followed.
    if (m_seekRobotsTxt)
        askRobots(parts, page.depth + 1);
    if (m_fetcher->queueCount() < m_maxQueueSize && page.depth < m_depth && !isStopping())
        follow(Follow{url, page.url.url(), page.depth + 1, marker}, parts);
}

void SiteScanner::writeResult(const QByteArray& line)
{
    const QByteArray data = line + '\n';
    if (m_results.write(data) != data.size())
        resultsFailed();
}

void SiteScanner::flushResults()
{
    if (m_results.isOpen() && !m_results.flush())
        resultsFailed();
}

void SiteScanner::resultsFailed()
{
    const ScanError error{QFile::encodeName(m_results.fileName()), quint32(m_results.error()),
                           "I/O error: " + m_results.errorString().toLocal8Bit()};
    // One report is enough: further lines would fail the same way.
    m_results.close();
    emit OnError(m_fetcher, error);
}

#include "moc_sitescanner.cpp"
