// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// Crawls generated sites served by nginx on 127.0.0.1 and compares the whole run of
// `vantorin-cli spider --depth 3 --spiders 6` with `wget -r -l 2` (one connection) and
// `wget2 -r -l 2 --max-threads=6`, all three fetching the same pages in the same run: a site of
// many small pages and a manual of fewer, larger ones. Then measures page analysis alone on a
// corpus of manual-like pages, with the rate of Python's lxml beside it when lxml is installed,
// and the memory a 50 MB page costs.
//
//   bench_spider [--runs N] [--cli LABEL=PATH]... [--keep-lists DIR] [--analysis]
//
// --cli adds another vantorin-cli to the comparison (an older build, say), run in the same
// rounds; --keep-lists writes each site's sorted picture list, as the first binary found it.
#include "spider/pageanalysis.h"
#include "spider/sitescanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <httplib.h>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

// The site of small pages: a tree of SitePages pages, each with SiteFanout children, so that
// depth 3 from the start page holds 1 + 25 + 625 of them.
constexpr int SitePages = 3000;
constexpr int SiteFanout = 25;
constexpr int Pictures = 5;
constexpr int ManualChapters = 258;

QByteArray sitePagePath(int n)
{
    return n == 0 ? QByteArray("/") : "/p/" + QByteArray::number(n) + ".html";
}

QByteArray sitePage(int n)
{
    const QByteArray id = QByteArray::number(n);
    QByteArray body = "<html><head><title>page " + id + "</title></head><body>\n";
    for (int i = 0; i < Pictures; ++i)
        body += "<img src=\"/img/" + id + "_" + QByteArray::number(i) + (i % 2 ? ".jpg" : ".gif") +
                "\" alt='picture'>\n";
    body += "<a href=\"/\">home</a> <a href=\"/img/logo.gif\">logo</a>\n";
    for (int c = n * SiteFanout + 1; c <= n * SiteFanout + SiteFanout && c < SitePages; ++c)
        body += "<a href=\"" + sitePagePath(c) + "\">" + QByteArray::number(c) + "</a>\n";
    body += "<p>" + QByteArray(600, 'w') + "</p></body></html>\n";
    return body;
}

// A chapter of the manual site: navigation to its neighbours and the index, a long text with
// inline links and figures.
QByteArray manualChapter(int n)
{
    const QByteArray prev = QByteArray::number(std::max(n - 1, 1));
    const QByteArray next = QByteArray::number(std::min(n + 1, ManualChapters));
    QByteArray body = "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                      "<title>Chapter " +
                      QByteArray::number(n) +
                      "</title></head><body>\n"
                      "<div class=\"navheader\"><a accesskey=\"p\" href=\"ch" +
                      prev +
                      ".html\"><img alt=\"\" src=\"images/prev.gif\"></a> <a accesskey=\"u\" "
                      "href=\"index.html\">up</a> <a accesskey=\"n\" href=\"ch" +
                      next + ".html\"><img alt=\"\" src=\"images/next.gif\"></a></div>\n";
    for (int i = 0; i < 80; ++i)
        body += "<p class=\"para\">The <code class=\"option\">--level</code> option, described in "
                "<a class=\"xref\" href=\"ch1.html#level\" title=\"Levels\">the options "
                "chapter</a>, limits how deep the walk goes; see the figure "
                "<img src=\"figures/fig" +
                QByteArray::number(n) + "_" + QByteArray::number(i) +
                ".png\" alt=\"figure\" width=\"400\" height=\"300\"> for an example, and the "
                "index for more.</p>\n";
    return body + "</body></html>\n";
}

QByteArray manualIndex()
{
    QByteArray body = "<html><head><title>Manual</title></head><body><ul>\n";
    for (int n = 1; n <= ManualChapters; ++n)
        body += "<li><a href=\"ch" + QByteArray::number(n) + ".html\">Chapter " +
                QByteArray::number(n) + "</a></li>\n";
    return body + "</ul></body></html>\n";
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Both sites under root: the small pages at the top, the manual under m/. Returns the bytes of
// the pages within depth 3 of each start.
void writeSites(const QString& root)
{
    writeFile(root + QStringLiteral("/index.html"), sitePage(0));
    for (int n = 1; n < SitePages; ++n)
        writeFile(root + QString::fromLatin1(sitePagePath(n)), sitePage(n));
    writeFile(root + QStringLiteral("/m/index.html"), manualIndex());
    for (int n = 1; n <= ManualChapters; ++n)
        writeFile(root + QStringLiteral("/m/ch%1.html").arg(n), manualChapter(n));
}

// nginx on 127.0.0.1 with a configuration, logs, pid and temp paths of its own under prefix,
// in the foreground as our child; the system's service is never touched.
class Nginx
{
  public:
    ~Nginx() { stop(); }

    bool start(const QString& program, const QString& prefix, const QString& siteRoot)
    {
        m_prefix = prefix;
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = freePort();
            const QString conf = prefix + QStringLiteral("/nginx.conf");
            writeFile(conf, config(prefix, siteRoot, m_port));
            m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            m_process.start(program, {QStringLiteral("-p"), prefix, QStringLiteral("-c"), conf,
                                      QStringLiteral("-e"), prefix + QStringLiteral("/error.log")});
            if (!m_process.waitForStarted())
                return false;
            QElapsedTimer waited;
            waited.start();
            while (m_process.state() == QProcess::Running && waited.elapsed() < 5000) {
                if (answers(m_port))
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            stop(); // the port was taken meanwhile, or nginx did not come up: another port
        }
        m_port = 0;
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate(); // SIGTERM to its own pid: a fast shutdown of master and workers
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    int port() const { return m_port; }

    // The requests logged since the last call, as "status path" lines.
    QList<QByteArray> newRequests()
    {
        QFile log(m_prefix + QStringLiteral("/access.log"));
        QList<QByteArray> lines;
        if (!log.open(QIODevice::ReadOnly))
            return lines;
        log.seek(m_logOffset);
        const QByteArray text = log.readAll();
        m_logOffset += text.size();
        for (const QByteArray& line : text.split('\n'))
            if (!line.isEmpty())
                lines.append(line);
        return lines;
    }

  private:
    static sockaddr_in loopback(int port)
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(quint16(port));
        return addr;
    }

    // A port the kernel hands out for 127.0.0.1, free again once the probe closes.
    static int freePort()
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = loopback(0);
        socklen_t size = sizeof addr;
        int port = 0;
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
            port = ntohs(addr.sin_port);
        close(fd);
        return port;
    }

    static bool answers(int port)
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in addr = loopback(port);
        const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
        close(fd);
        return ok;
    }

    static QByteArray config(const QString& prefix, const QString& siteRoot, int port)
    {
        const QByteArray p = prefix.toUtf8();
        QByteArray c = "daemon off;\nworker_processes 2;\npid " + p + "/nginx.pid;\n";
        // Workers of a master started as root would run as nobody, who cannot read our temp
        // folder.
        if (geteuid() == 0)
            c += "user root;\n";
        c += "error_log " + p +
             "/error.log warn;\n"
             "events { worker_connections 1024; }\n"
             "http {\n"
             "  types { text/html html; image/gif gif; image/jpeg jpg; image/png png; }\n"
             "  default_type application/octet-stream;\n"
             "  log_format requests '$status $request_uri';\n"
             "  access_log " +
             p +
             "/access.log requests;\n"
             "  client_body_temp_path " +
             p +
             "/body;\n"
             "  proxy_temp_path " +
             p +
             "/proxy;\n"
             "  fastcgi_temp_path " +
             p +
             "/fastcgi;\n"
             "  uwsgi_temp_path " +
             p +
             "/uwsgi;\n"
             "  scgi_temp_path " +
             p +
             "/scgi;\n"
             "  sendfile on; tcp_nopush on; tcp_nodelay on;\n"
             "  keepalive_requests 100000;\n"
             "  server { listen 127.0.0.1:" +
             QByteArray::number(port) + "; root " + siteRoot.toUtf8() +
             "; }\n"
             "}\n";
        return c;
    }

    QString m_prefix;
    int m_port = 0;
    qint64 m_logOffset = 0;
    QProcess m_process;
};

double seconds(const timespec& t)
{
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct RunFigures
{
    double wall = 0; // seconds
    double cpu = 0;  // user + system seconds of the tool
    long peakKb = 0; // its largest resident size
    int exitCode = -1;
    QList<QByteArray> requests; // what the server answered it, sorted
};

// Runs a tool to its end, its standard output to outFile and its errors to errFile, and takes
// its own figures from the kernel. The peak comes through /usr/bin/time when it is there: a
// child started straight from this process would carry this process's peak as its own.
RunFigures runTool(const QStringList& toolArgs, const QString& outFile, const QString& errFile)
{
    RunFigures f;
    static const bool haveTime = QFileInfo(QStringLiteral("/usr/bin/time")).isExecutable();
    const QString peakFile = errFile + QStringLiteral(".peak");
    QStringList args = toolArgs;
    if (haveTime)
        args = QStringList{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"),
                           QStringLiteral("%M"), QStringLiteral("-o"), peakFile} +
               toolArgs;
    std::vector<QByteArray> store;
    for (const QString& a : args)
        store.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : store)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray out = outFile.toLocal8Bit(), err = errFile.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    timespec begin{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &begin);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return f;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    clock_gettime(CLOCK_MONOTONIC, &end);
    f.wall = seconds(end) - seconds(begin);
    f.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    f.peakKb = -1;
    QFile peak(peakFile);
    if (haveTime && peak.open(QIODevice::ReadOnly))
        f.peakKb = peak.readAll().trimmed().split('\n').last().toLong();
    f.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return f;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

QList<QByteArray> sortedLines(const QString& path)
{
    QFile file(path);
    QList<QByteArray> lines;
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                lines.append(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

QByteArray firstDifference(const QList<QByteArray>& a, const QList<QByteArray>& b)
{
    const QSet<QByteArray> inB(b.begin(), b.end());
    for (const QByteArray& line : a)
        if (!inB.contains(line))
            return line;
    const QSet<QByteArray> inA(a.begin(), a.end());
    for (const QByteArray& line : b)
        if (!inA.contains(line))
            return "(not asked) " + line;
    return "(the same, asked more than once)";
}

struct Crawler
{
    QString label;
    QStringList args; // the program first; the start address is appended
    bool ours = false;
    std::vector<RunFigures> runs;
};

// Runs every crawler `runs` times on one site, round by round, and prints each run and the
// medians. Our picture lists must agree in every run; the pages every crawler asked for must
// be the same as the first one's.
void compareCrawlers(const char* title, std::vector<Crawler>& crawlers, const QByteArray& start,
                     int runs, Nginx& server, const QString& work, const QString& keepList)
{
    printf("\n%s: start %s, depth 3 (wget -l 2), median of %d\n", title, start.constData(), runs);
    QList<QByteArray> firstList;
    bool listsAgree = true;
    for (int run = 1; run <= runs; ++run) {
        QList<QByteArray> firstRequests;
        for (Crawler& crawler : crawlers) {
            QDir(work + QStringLiteral("/files")).removeRecursively();
            server.newRequests();
            const QString out = work + QStringLiteral("/out.txt");
            const QString err = work + QStringLiteral("/err.txt");
            RunFigures f =
                runTool(crawler.args + QStringList{QString::fromLatin1(start)}, out, err);
            f.requests = server.newRequests();
            std::sort(f.requests.begin(), f.requests.end());
            int pages = 0;
            for (const QByteArray& r : f.requests)
                pages += r.startsWith("200 ");
            printf("  run %d %-8s %.3f s  cpu %.3f s  %4d pages  %5.0f pages/s  peak %5ld kB%s\n",
                   run, qPrintable(crawler.label), f.wall, f.cpu, pages,
                   f.wall > 0 ? pages / f.wall : 0, f.peakKb,
                   f.exitCode == 0 ? ""
                                   : qPrintable(QStringLiteral("  (exit %1)").arg(f.exitCode)));
            if (firstRequests.isEmpty())
                firstRequests = f.requests;
            else if (f.requests != firstRequests)
                printf("    asked for other pages than %s: %d requests against %d, such as %s\n",
                       qPrintable(crawlers.front().label), int(f.requests.size()),
                       int(firstRequests.size()),
                       firstDifference(f.requests, firstRequests).constData());
            if (crawler.ours) {
                const QList<QByteArray> list = sortedLines(out);
                if (firstList.isEmpty()) {
                    firstList = list;
                    if (!keepList.isEmpty()) {
                        QFile file(keepList);
                        if (file.open(QIODevice::WriteOnly))
                            file.write(list.join('\n') + '\n');
                    }
                } else if (list != firstList) {
                    listsAgree = false;
                }
            }
            crawler.runs.push_back(std::move(f));
        }
    }
    printf("  %s\n", listsAgree ? qPrintable(QStringLiteral("picture lists: the same %1 rows in "
                                                            "every run of ours")
                                                 .arg(firstList.size()))
                                : "picture lists: DIFFER between runs of ours");
    double reference = 0;
    for (const Crawler& crawler : crawlers) {
        std::vector<double> wall, cpu, peak;
        int pages = 0;
        for (const RunFigures& f : crawler.runs) {
            wall.push_back(f.wall);
            cpu.push_back(f.cpu);
            peak.push_back(double(f.peakKb));
            pages = 0;
            for (const QByteArray& r : f.requests)
                pages += r.startsWith("200 ");
        }
        const double w = median(wall);
        if (reference == 0)
            reference = w;
        printf("  median %-8s %.3f s  cpu %.3f s  %4d pages  %5.0f pages/s  peak %5.0f kB  "
               "wall/%s %.2f\n",
               qPrintable(crawler.label), w, median(cpu), pages, w > 0 ? pages / w : 0,
               median(peak), qPrintable(crawlers.front().label), w / reference);
    }
}

// A page of a software manual: navigation, a table of contents, running text with inline
// links and pictures, the way generated HTML manuals look.
QByteArray manualPage(int n)
{
    QByteArray body = "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                      "<title>Chapter " +
                      QByteArray::number(n) +
                      "</title>"
                      "<link rel=\"stylesheet\" href=\"../style.css\"></head><body>\n"
                      "<div class=\"navheader\"><table width=\"100%\" summary=\"nav\"><tr>"
                      "<td align=\"left\"><a accesskey=\"p\" href=\"ch" +
                      QByteArray::number(n - 1) +
                      ".html\"><img alt=\"\" src=\"./images/prev.gif\">"
                      "</a></td><td align=\"right\"><a accesskey=\"n\" href=\"ch" +
                      QByteArray::number(n + 1) +
                      ".html\"><img alt=\"\" src=\"./images/next.gif\">"
                      "</a></td></tr></table></div>\n<div class=\"toc\"><dl>\n";
    for (int i = 0; i < 40; ++i)
        body += "<dt><span class=\"sect1\"><a href=\"ch" + QByteArray::number(n) + "s" +
                QByteArray::number(i) + ".html#id" + QByteArray::number(i) + "\">" +
                QByteArray::number(n) + "." + QByteArray::number(i) +
                " Configuring the options</a></span></dt>\n";
    body += "</dl></div>\n";
    for (int i = 0; i < 20; ++i)
        body += "<p class=\"para\">The <code class=\"option\">--level</code> option, described in "
                "<a class=\"xref\" href=\"options.html#level\" title=\"Levels\">the options "
                "chapter</a>, limits how deep the walk goes; see the figure "
                "<img src=\"figures/fig" +
                QByteArray::number(i) +
                ".png\" alt=\"figure\" "
                "width=\"400\" height=\"300\"> for an example, and the index for more.</p>\n";
    return body + "</body></html>\n";
}

long peakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A link, on both sides of the comparison: the value of an href or a src attribute.
struct LxmlRate
{
    double linksPerSecond = 0;
    double mbPerSecond = 0;
    qint64 linksPerPass = 0;
};

bool lxmlRateWith(const QString& python, const QString& folder, LxmlRate* rate);

// Python's lxml on the same corpus, when it is installed.
bool lxmlRate(const QString& folder, LxmlRate* rate)
{
    // The system's Python first: a Python of the user's own (pyenv, venv) may lack lxml.
    for (const QString& python : {QStringLiteral("/usr/bin/python3"),
                                  QStandardPaths::findExecutable(QStringLiteral("python3"))}) {
        if (!python.isEmpty() && QFileInfo(python).isExecutable() &&
            lxmlRateWith(python, folder, rate))
            return true;
    }
    return false;
}

bool lxmlRateWith(const QString& python, const QString& folder, LxmlRate* rate)
{
    const char* script = R"(
import glob, sys, time
try:
    import lxml.html
except ImportError:
    sys.exit(3)
pages = [open(p, 'rb').read() for p in sorted(glob.glob(sys.argv[1] + '/*.html'))]
size = sum(len(p) for p in pages)
links = 0
start = time.perf_counter()
for p in pages:
    for _, attribute, _, _ in lxml.html.fromstring(p).iterlinks():
        if attribute in ('href', 'src'):
            links += 1
took = time.perf_counter() - start
print(links / took, size / took / 1e6, links)
)";
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), folder});
    process.waitForFinished(-1);
    if (process.exitCode() != 0)
        return false;
    const QList<QByteArray> parts = process.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 3)
        return false;
    rate->linksPerSecond = parts[0].toDouble();
    rate->mbPerSecond = parts[1].toDouble();
    rate->linksPerPass = parts[2].toLongLong();
    return true;
}

} // namespace

struct AnalysisRate
{
    double mbPerSecond = 0;
    double linksPerSecond = 0;
    qint64 linksPerPass = 0;
};

// Analysis alone: cleaning, the marker pass and the value checks over a manual-like corpus,
// written to folder for the comparison with lxml.
AnalysisRate analyseCorpus(const QString& folder)
{
    QList<QByteArray> corpus;
    qint64 corpusBytes = 0;
    QDir().mkpath(folder);
    for (int i = 0; i < 260; ++i) {
        corpus.append(manualPage(i + 1));
        corpusBytes += corpus.last().size();
        QFile file(folder + QStringLiteral("/ch%1.html").arg(i, 3, 10, QLatin1Char('0')));
        if (file.open(QIODevice::WriteOnly))
            file.write(corpus.last());
    }
    constexpr int Rounds = 20;
    qint64 values = 0;
    qint64 links = 0; // as lxml's side counts them: href and src values
    QElapsedTimer analysis;
    analysis.start();
    for (int round = 0; round < Rounds; ++round) {
        for (const QByteArray& page : corpus) {
            for (const PageAnalysis::RawValue& raw : PageAnalysis::findLinks(page).values)
                if (PageAnalysis::checkValue(raw.value, raw.marker)) {
                    ++values;
                    // A style sheet's <link href> is an href to lxml as well.
                    links += raw.marker == PageAnalysis::CodeHref ||
                             raw.marker == PageAnalysis::CodeSrc ||
                             raw.marker == PageAnalysis::CodeStyleSheet;
                }
        }
    }
    const double took = double(analysis.nsecsElapsed()) / 1e9;
    AnalysisRate rate;
    rate.mbPerSecond = double(corpusBytes) * Rounds / 1e6 / took;
    rate.linksPerSecond = double(links) / took;
    rate.linksPerPass = links / Rounds;
    printf("page analysis (tag walk, values, checks): %d manual pages x %d, %.1f MB: "
           "%.0f MB/s, %.0f links/s (href and src values; %lld values in all)\n",
           int(corpus.size()), Rounds, double(corpusBytes) * Rounds / 1e6, rate.mbPerSecond,
           rate.linksPerSecond, static_cast<long long>(values));
    return rate;
}

void compareWithLxml(const QString& folder, const AnalysisRate& ours)
{
    LxmlRate lxml;
    if (lxmlRate(folder, &lxml)) {
        printf("lxml iterlinks on the same pages: %.0f MB/s, %.0f links/s (href and src "
               "values); ratio ours/lxml: %.1f (MB/s), %.1f (links/s)\n",
               lxml.mbPerSecond, lxml.linksPerSecond, ours.mbPerSecond / lxml.mbPerSecond,
               ours.linksPerSecond / lxml.linksPerSecond);
        printf("links in one pass over the corpus: ours %lld, lxml %lld\n",
               static_cast<long long>(ours.linksPerPass),
               static_cast<long long>(lxml.linksPerPass));
    } else
        printf("lxml: not installed (python3-lxml), comparison skipped\n");
}

// Where the huge pages are measured, in process: one 50 MB answer is cut at the body cap,
// with a length and without one; and a page of 100 000 links has them all queued.
void measureHugePages(SiteScanner& scan)
{
    httplib::Server server;
    constexpr size_t HugeSize = 50u * 1024 * 1024;
    server.Get("/huge.htm", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(HugeSize, "text/html",
                                 [](size_t, size_t length, httplib::DataSink& sink) {
                                     static const std::string chunk(64 * 1024, 'x');
                                     sink.write(chunk.data(), std::min(length, chunk.size()));
                                     return true;
                                 });
    });
    // The same size without a length, sent in chunks of page text with quoted attributes.
    server.Get("/huge-chunked.htm", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "text/html", [sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
                static const std::string chunk = [] {
                    std::string text;
                    while (text.size() < 64 * 1024)
                        text += "<p class=\"note\" title='a, b'>Some text, in a paragraph.</p>\n";
                    return text;
                }();
                if (sent >= HugeSize) {
                    sink.done();
                    return true;
                }
                sent += chunk.size();
                return sink.write(chunk.data(), chunk.size());
            });
    });
    constexpr int ManyLinks = 100000;
    server.Get("/links.htm", [&](const httplib::Request&, httplib::Response& res) {
        std::string body = "<html><body>\n";
        for (int i = 0; i < ManyLinks; ++i)
            body += "<a href=\"/l/" + std::to_string(i) + ".htm\">" + std::to_string(i) + "</a>\n";
        res.set_content(body + "</body></html>\n", "text/html");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const QByteArray root = "http://127.0.0.1:" + QByteArray::number(port) + "/";
    QEventLoop hugeLoop;
    QObject::connect(&scan, &SiteScanner::working, &hugeLoop, [&](bool on) {
        if (!on)
            hugeLoop.quit();
    });
    for (const char* page : {"huge.htm", "huge-chunked.htm"}) {
        resetPeak();
        const long before = peakKb();
        if (scan.start(root + page) && scan.isRunning())
            hugeLoop.exec();
        printf("a 50 MB page (%s): peak grew by %ld kB (body cap %lld kB)\n",
               page[4] == '.' ? "with a length" : "chunked, no length", peakKb() - before,
               static_cast<long long>(FetchJob::MaxBody / 1024));
    }
    // Every link of the 100 000-link page queued; the scan is stopped once they all wait.
    resetPeak();
    const long before = peakKb();
    int queuedPeak = 0;
    const auto watching =
        QObject::connect(&scan, &SiteScanner::statsChanged, &hugeLoop, [&](const ScanStats& s) {
            queuedPeak = std::max(queuedPeak, s.inQueue);
            if (s.inQueue >= ManyLinks - 16) // all but those the slots took at once
                scan.stop();
        });
    if (scan.start(root + "links.htm") && scan.isRunning())
        hugeLoop.exec();
    QObject::disconnect(watching);
    printf("the 100 000-link page: %d links queued at most, peak grew by %ld kB, %d left out "
           "by the queue limit\n",
           queuedPeak, peakKb() - before, scan.summary().droppedLinks);
    server.stop();
    serving.join();
}

// The crawl of the small-page site once more inside this process, for what the page handling
// took of it.
void measurePageHandling(SiteScanner& scan, const QByteArray& start, const QString& resultsFile)
{
    scan.setFileOfResults(resultsFile);
    scan.setDepthSearchLevel(3);
    scan.setConcurrentDownloads(6);
    scan.setTypeFilterEnabled(true);
    scan.setTypeList("gif\njpg\nbmp\npng");
    qint64 listed = 0;
    const auto counting =
        QObject::connect(&scan, &SiteScanner::linkFound, [&](const LinkFound&) { ++listed; });
    QElapsedTimer clock;
    qint64 endNs = 0;
    QEventLoop loop;
    const auto ending = QObject::connect(&scan, &SiteScanner::working, [&](bool on) {
        if (!on) {
            endNs = clock.nsecsElapsed();
            loop.quit();
        }
    });
    clock.start();
    if (!scan.start(start)) {
        fprintf(stderr, "start failed: %s\n", qPrintable(scan.lastMessage()));
        return;
    }
    loop.exec();
    QObject::disconnect(counting);
    QObject::disconnect(ending);
    const auto& figures = scan.analysisFigures();
    printf("\nthe small-page site in process (SiteScanner, 6 slots): %lld pages in %.3f s, "
           "%lld links listed\n",
           static_cast<long long>(figures.pages), double(endNs) / 1e9,
           static_cast<long long>(listed));
    // Page handling on the scan's thread: de-duplication, listing, queueing and the results
    // file (finding, resolving and typing the links runs on the fetch threads). Wall time
    // counts the moments the fetch and server threads had the two cores; CPU time is the work
    // itself.
    printf("  page handling on the scan's thread: %lld pages, %.1f MB, %lld link values\n",
           static_cast<long long>(figures.pages), double(figures.bytes) / 1e6,
           static_cast<long long>(figures.values));
    for (const auto& [what, ns] :
         {std::pair{"wall", figures.nanoseconds}, std::pair{"CPU", figures.cpuNanoseconds}}) {
        const double seconds = double(ns) / 1e9;
        printf("    %s time %.3f s = %.0f MB/s, %.0f links/s\n", what, seconds,
               double(figures.bytes) / 1e6 / seconds, double(figures.values) / seconds);
    }
}

QString findProgram(const QString& name)
{
    // nginx sits in sbin, which a user's PATH may lack.
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    return path;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    // Analysis is measured first: once the process has started a child (wget, Python), the
    // kernel splits its transparent huge pages on the next writes, and heap-heavy code runs up
    // to twice as slow for a while; a spider inside the program starts no children.
    const AnalysisRate analysis = analyseCorpus(tmp.filePath("corpus"));
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--analysis"))) {
        compareWithLxml(tmp.filePath("corpus"), analysis);
        return 0;
    }
    int runs = 5;
    QString keepLists;
    std::vector<Crawler> crawlers;
    const QStringList oursArgs = {QStringLiteral("spider"),
                                  QStringLiteral("--depth"),
                                  QStringLiteral("3"),
                                  QStringLiteral("--spiders"),
                                  QStringLiteral("6"),
                                  QStringLiteral("--types"),
                                  QStringLiteral("gif,jpg,bmp,png"),
                                  QStringLiteral("--results"),
                                  tmp.filePath(QStringLiteral("results.txt"))};
    crawlers.push_back(
        {QStringLiteral("ours"),
         QStringList{app.applicationDirPath() + QStringLiteral("/vantorin-cli")} + oursArgs,
         true,
         {}});
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--runs") && i + 1 < args.size()) {
            runs = std::max(1, args[++i].toInt());
        } else if (args[i] == QStringLiteral("--keep-lists") && i + 1 < args.size()) {
            keepLists = args[++i];
        } else if (args[i] == QStringLiteral("--cli") && i + 1 < args.size()) {
            const QString labelled = args[++i];
            const qsizetype eq = labelled.indexOf(QLatin1Char('='));
            crawlers.push_back({eq > 0 ? labelled.left(eq) : labelled,
                                QStringList{labelled.mid(eq + 1)} + oursArgs,
                                true,
                                {}});
        } else {
            fprintf(stderr, "usage: bench_spider [--runs N] [--cli LABEL=PATH]... "
                            "[--keep-lists DIR] [--analysis]\n");
            return 2;
        }
    }

    const QString siteRoot = tmp.filePath(QStringLiteral("site"));
    writeSites(siteRoot);
    printf("sites: %d small pages (%d within depth 3, %d pictures each) and a manual of %d "
           "chapters of %lld kB\n",
           SitePages, 1 + SiteFanout + SiteFanout * SiteFanout, Pictures, ManualChapters,
           static_cast<long long>(manualChapter(1).size() / 1024));

    const QString nginxProgram = findProgram(QStringLiteral("nginx"));
    Nginx nginx;
    const QString serverFolder = tmp.filePath(QStringLiteral("nginx"));
    QDir().mkpath(serverFolder);
    if (nginxProgram.isEmpty() || !nginx.start(nginxProgram, serverFolder, siteRoot)) {
        printf("nginx: %s, crawl comparison skipped (apt-get install nginx)\n",
               nginxProgram.isEmpty() ? "not installed" : "did not start");
    } else {
        const QString files = tmp.filePath(QStringLiteral("work/files"));
        const QString wget = findProgram(QStringLiteral("wget"));
        if (wget.isEmpty())
            printf("wget: not installed, left out of the comparison\n");
        else
            crawlers.push_back({QStringLiteral("wget"),
                                {wget, "-r", "-l", "2", "-q", "-P", files, "-nH", "-e",
                                 "robots=off", "--reject", "gif,jpg,bmp,png"},
                                false,
                                {}});
        const QString wget2 = findProgram(QStringLiteral("wget2"));
        if (wget2.isEmpty())
            printf("wget2: not installed, left out of the comparison\n");
        else
            crawlers.push_back(
                {QStringLiteral("wget2-6"),
                 {wget2, "-r", "-l", "2", "-q", "--max-threads=6", "-P", files, "-nH",
                  "--robots=off", "--filter-urls", "--reject", "gif,jpg,bmp,png"},
                 false,
                 {}});
        const QByteArray origin = "http://127.0.0.1:" + QByteArray::number(nginx.port());
        printf("nginx on 127.0.0.1:%d; each run is a whole process, start to exit\n", nginx.port());
        QDir().mkpath(tmp.filePath(QStringLiteral("work")));
        if (!keepLists.isEmpty())
            QDir().mkpath(keepLists);
        std::vector<Crawler> manual = crawlers;
        compareCrawlers("small pages", crawlers, origin + "/", runs, nginx,
                        tmp.filePath(QStringLiteral("work")),
                        keepLists.isEmpty() ? QString() : keepLists + QStringLiteral("/small.txt"));
        compareCrawlers("manual", manual, origin + "/m/index.html", runs, nginx,
                        tmp.filePath(QStringLiteral("work")),
                        keepLists.isEmpty() ? QString()
                                            : keepLists + QStringLiteral("/manual.txt"));
    }

    compareWithLxml(tmp.filePath("corpus"), analysis);

    SiteScanner scan;
    if (nginx.port())
        measurePageHandling(scan, "http://127.0.0.1:" + QByteArray::number(nginx.port()) + "/",
                            tmp.filePath(QStringLiteral("results.txt")));
    nginx.stop();
    printf("peak memory of this process (VmHWM): %ld kB\n", peakKb());
    measureHugePages(scan);
    return 0;
}
