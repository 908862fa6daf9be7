// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/sitescanner.h"

#include "spider/pageanalysis.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <ctime>

using namespace PageAnalysis;

namespace {

QByteArray folderOf(const QByteArray& path)
{
    return path.left(path.lastIndexOf('/') + 1);
}

// Lines of the results file are handed to it in blocks of about this size.
constexpr qsizetype ResultBlock = 64 * 1024;

} // namespace

SiteScanner::SiteScanner(QObject* parent)
    : QObject(parent), m_fileOfResults(defaultResultsFile()), m_fetcher(new PageFetcher(this))
{
    m_fetch.agent = DefaultAgent;
    m_types.assign({"gif"});
    m_fetcher->setRetries(m_retries);
    m_fetcher->setTimeOutMs(300 * 1000);
    m_fetcher->setSlotCount(6);
    m_fetcher->setFetchSettings(m_fetch);

    connect(m_fetcher, &PageFetcher::pageFetched, this, &SiteScanner::analysePage,
            Qt::DirectConnection);
    connect(m_fetcher, &PageFetcher::statsChanged, this, &SiteScanner::statsChanged);
    connect(m_fetcher, &PageFetcher::error, this, &SiteScanner::error);
    connect(m_fetcher, &PageFetcher::working, this, [this](bool on) {
        if (on) {
            m_summary = ScanSummary();
            emit working(true);
        } else {
            scanEnded();
        }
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

void SiteScanner::setTimeOutMs(qint64 ms)
{
    if (ms >= 1)
        m_fetcher->setTimeOutMs(ms);
}

void SiteScanner::setCredentials(const QByteArray& userName, const QByteArray& password)
{
    m_fetch.userName = userName;
    m_fetch.password = password;
    m_fetcher->setFetchSettings(m_fetch);
}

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

void SiteScanner::setTypeList(const QByteArray& text)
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
    m_resultLines.clear();
    if (!m_results.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("unable to create file: ") + path);
    return true;
}

bool SiteScanner::start(const QByteArray& url)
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
    m_startFolder = folderOf(parts.urlPath());
    if (isStopping()) {
        m_pendingStarts.append(m_startingUrl);
        return true;
    }
    queueStart(m_startingUrl);
    return true;
}

void SiteScanner::queueStart(const QByteArray& url)
{
    if (!m_visited.insertIfAbsent(url) || !markQueued(url, 1))
        return;
    const UrlParts parts(url);
    if (m_seekRobotsTxt)
        askRobots(parts, 1);
    // The starting page itself is what the user asked for; robots rules bind the links.
    m_fetcher->queue(url, url, 1, 0, MarkerNone);
}

bool SiteScanner::stop()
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
    return parts.scheme() + "://" + parts.host().toLower() + ':' + QByteArray::number(parts.port());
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
            if (!it->rules.allows(parts.path() + parts.extraInfo())) {
                emit error(ScanError{link.url, 0, "refused by robots.txt", link.referrer});
                return;
            }
        }
    }
    m_fetcher->queue(link.url, link.referrer, link.depth, 0, link.marker,
                     link.marker == CodeStyleSheet);
}

bool SiteScanner::markQueued(const QByteArray& url, int depth)
{
    const auto it = m_queuedAt.find(url);
    if (it != m_queuedAt.end() && *it <= depth)
        return false;
    m_queuedAt.insert(url, depth);
    return true;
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
    m_queuedAt.clear();
    m_robots.clear();
    const QList<QByteArray> next = std::exchange(m_pendingStarts, {});
    // A start made during the stop already holds the next scan's results file open.
    if (next.isEmpty()) {
        flushResults();
        m_results.close();
    }
    emit working(false);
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
    const QByteArray& pageUrl = page.url.url();
    if (page.requested != pageUrl) {
        if (!markQueued(pageUrl, page.depth))
            return; // redirected to a page this scan has already fetched
        m_visited.insertIfAbsent(pageUrl);
    }
    if (page.cut) {
        ++m_summary.cutPages;
        m_summary.cutPageUrls.append(pageUrl);
    }
    ++m_figures.pages;
    m_figures.bytes += page.body.size();
    if (page.marker == CodeStyleSheet) {
        // Addresses in a style sheet are relative to the sheet itself.
        const LinkBase sheet(page.url);
        for (const RawValue& raw : findCssLinks(page.body)) {
            if (isStopping())
                break;
            if (const std::optional<QByteArray> value = checkValue(raw.value, raw.marker))
                foundLink(*value, page, sheet, raw.marker);
        }
    } else {
        emit pageReceived(PageReceived{page.url.host(), pageUrl, page.headers, page.body});
        const PageLinks links = findLinks(page.body);
        page.body = QByteArray(); // a large page is not held while its links are followed
        const LinkBase pageBase(page.url);
        std::optional<LinkBase> named; // the page's <base href>, when it names a valid one
        if (!links.base.isEmpty()) {
            // A relative base is taken relative to the page.
            if (const std::optional<QByteArray> value = checkValue(links.base, CodeBase)) {
                const UrlParts resolved(resolveLink(*value, pageBase.resolver).url);
                if (resolved.isValid())
                    named.emplace(resolved);
            }
        }
        const LinkBase& base = named ? *named : pageBase;
        if (lower(pageUrl.right(10)) == "robots.txt")
            foundLink(pageUrl, page, base, MarkerNone);
        for (const RawValue& raw : links.values) {
            if (isStopping())
                break;
            if (const std::optional<QByteArray> value = checkValue(raw.value, raw.marker))
                foundLink(*value, page, raw.marker == CodeBase ? pageBase : base, raw.marker);
        }
        if (!links.refresh.isEmpty() && !isStopping())
            followRefresh(links.refresh, page, base.parts.url());
    }
    // The page's lines go to the file, flushed and verified, once the page is done.
    flushResults();
    m_figures.nanoseconds += clock.nsecsElapsed();
    m_figures.cpuNanoseconds += threadCpuNanoseconds() - cpuStart;
}

void SiteScanner::followRefresh(const QByteArray& target, const FetchedPage& page,
                                const QByteArray& base)
{
    const std::optional<QByteArray> value = checkValue(target, MarkerRefresh);
    if (!value)
        return;
    QByteArray url = resolveLink(*value, base).url;
    QByteArray scheme;
    if (url.isEmpty() || classifyLink(url, &scheme) == "unknown" || !scheme.startsWith("http"))
        return;
    // Like a redirect: the page it sends to stands at the page's own depth. A page that
    // refreshes itself is already queued there, so a refresh loop ends at once.
    const UrlParts parts(url);
    if (!parts.isValid() || !markQueued(url, page.depth))
        return;
    m_visited.insertIfAbsent(url);
    follow(Follow{url, page.url.url(), page.depth, MarkerRefresh}, parts);
}

bool SiteScanner::wantsType(const QByteArray& type) const
{
    if (m_types.contains(type))
        return true;
    const QByteArray alias = typeAlias(type);
    return !alias.isEmpty() && m_types.contains(alias);
}

SiteScanner::LinkBase::LinkBase(const UrlParts& base)
    : parts(base), resolver(base.url()), folder(folderOf(base.urlPath()))
{
}

void SiteScanner::foundLink(const QByteArray& value, const FetchedPage& page, const LinkBase& base,
                            int marker)
{
    ++m_figures.values;
    ResolvedLink link = resolveLink(value, base.resolver);
    QByteArray& url = link.url;
    if (url.isEmpty())
        return;
    const bool mail = link.type == "mail";
    QByteArray scheme = "http";
    if (!mail) {
        link.type = classifyLink(url, &scheme);
        if (link.type == "unknown")
            return;
    }
    const bool isHttp = !mail && scheme.startsWith("http");
    // A mail address is judged by its host, as if it were a URL.
    const UrlParts parts(mail ? "mailto://" + url : url);
    const bool firstMeeting = m_visited.insertIfAbsent(url);

    const bool sameSite = parts.domain() == m_start.domain();
    const bool samePageSite = parts.domain() == base.parts.domain();
    // Paths compare by folder: a starting page's own file name would leave nothing below it.
    const bool mayFollow =
        m_linkScan == scanAllLinks || (m_linkScan == scanInitialSite && sameSite) ||
        (m_linkScan == scanInitialPath && sameSite && url.contains(m_startFolder));
    const bool mayReport =
        m_linkReport == reportAllLinks ||
        (m_linkReport == reportCurrentSiteLinks && samePageSite) ||
        (m_linkReport == reportCurrentPathLinks && samePageSite && url.contains(base.folder));

    if (firstMeeting && mayReport) {
        LinkFound found;
        found.urlFound = url;
        found.typeLink = link.type;
        found.fromUrl = base.parts.url();
        if (isHttp) {
            found.hostName = parts.host();
            found.urlPath = parts.urlPath();
            found.urlPathWithFile = parts.path();
            found.extraInfos = parts.extraInfo();
        }
        found.hrefOrSrc = (marker == CodeHref || marker == CodeStyleSheet) ? 'H'
                          : (marker == CodeSrc || marker == CodeSrcSet || marker == CodeCssUrl)
                              ? 'S'
                              : ' ';
        if (!m_typeFilter || wantsType(link.type))
            emit linkFound(found);
        if (m_results.isOpen())
            writeResult(link.type, url);
    }
    if (!isHttp || isStopping() || !parts.isValid())
        return;
    if (marker == CodeStyleSheet) {
        // Read for the pictures of the page that uses it, at that page's depth, on its site.
        if (samePageSite && markQueued(url, page.depth))
            follow(Follow{url, page.url.url(), page.depth, CodeStyleSheet}, parts);
        return;
    }
    if (link.type != "htm" || !mayFollow || page.depth >= m_depth)
        return;
    // Asked for per site rather than per new host: a host first met through a picture link
    // has its rules fetched when its first page is to be followed.
    if (m_seekRobotsTxt)
        askRobots(parts, page.depth + 1);
    const auto queued = m_queuedAt.find(url);
    if (queued != m_queuedAt.end() && *queued <= page.depth + 1)
        return;
    if (m_fetcher->queueCount() >= m_maxQueueSize) {
        ++m_summary.droppedLinks;
        return;
    }
    if (queued != m_queuedAt.end())
        *queued = page.depth + 1;
    else
        m_queuedAt.insert(url, page.depth + 1);
    follow(Follow{url, page.url.url(), page.depth + 1, marker}, parts);
}

void SiteScanner::writeResult(const QByteArray& type, const QByteArray& url)
{
    m_resultLines.append('"').append(type).append("\";\"").append(url).append("\"\n");
    if (m_resultLines.size() >= ResultBlock)
        flushResults(false);
}

void SiteScanner::flushResults(bool toDisk)
{
    if (!m_results.isOpen()) {
        m_resultLines.clear();
        return;
    }
    const bool written =
        m_resultLines.isEmpty() || m_results.write(m_resultLines) == m_resultLines.size();
    m_resultLines.truncate(0); // keeps its room for the next lines
    if (!written || (toDisk && !m_results.flush()))
        resultsFailed();
}

void SiteScanner::resultsFailed()
{
    const ScanError failure{QFile::encodeName(m_results.fileName()),
                            quint32(m_results.error()),
                            "I/O error: " + m_results.errorString().toLocal8Bit(),
                            {}};
    // One report is enough: further lines would fail the same way.
    m_results.close();
    emit error(failure);
}

#include "moc_sitescanner.cpp"
