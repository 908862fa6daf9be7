// Crawls a generated site of a few thousand pages on 127.0.0.1 to depth 3 with 6 slots and
// compares the page rate with wget (one connection) and wget2 (six threads) on the same site in
// the same run. Then measures page analysis alone on a corpus of manual-like pages, with the
// rate of Python's lxml beside it when lxml is installed, and the memory a 50 MB page costs.
#include "spider/pageanalysis.h"
#include "spider/sitescanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <string>
#include <thread>

namespace {

constexpr int Fanout = 60; // 1 + 60 + 3600 pages over three levels
constexpr int Pictures = 5;

std::string pageText(const std::string& id, int level)
{
    std::string body = "<html><head><title>page " + id + "</title></head><body>\n";
    for (int i = 0; i < Pictures; ++i)
        body += "<img src=\"/img/" + id + "_" + std::to_string(i) + (i % 2 ? ".jpg" : ".gif") +
                "\" alt='picture'>\n";
    body += "<a href=\"/\">home</a> <a href=\"/img/logo.gif\">logo</a>\n";
    if (level < 3)
        for (int i = 0; i < Fanout; ++i)
            body += "<a href=\"/p/" + id + "_" + std::to_string(i) + ".htm\">" + std::to_string(i) +
                    "</a>\n";
    body += "<p>" + std::string(600, 'w') + "</p></body></html>\n";
    return body;
}

// A page of a software manual: navigation, a table of contents, running text with inline
// links and pictures, the way generated HTML manuals look.
QByteArray manualPage(int n)
{
    QByteArray body = "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                      "<title>Chapter " + QByteArray::number(n) + "</title>"
                      "<link rel=\"stylesheet\" href=\"../style.css\"></head><body>\n"
                      "<div class=\"navheader\"><table width=\"100%\" summary=\"nav\"><tr>"
                      "<td align=\"left\"><a accesskey=\"p\" href=\"ch" +
                      QByteArray::number(n - 1) + ".html\"><img alt=\"\" src=\"./images/prev.gif\">"
                      "</a></td><td align=\"right\"><a accesskey=\"n\" href=\"ch" +
                      QByteArray::number(n + 1) + ".html\"><img alt=\"\" src=\"./images/next.gif\">"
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
                "<img src=\"figures/fig" + QByteArray::number(i) + ".png\" alt=\"figure\" "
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

struct CrawlFigures
{
    int pages = 0;
    double seconds = 0;
    int exitCode = 0;
    double rate() const { return seconds > 0 ? pages / seconds : 0; }
};

CrawlFigures runTool(const QString& program, const QStringList& args,
                     std::atomic<int>& pageHits)
{
    CrawlFigures f;
    QProcess process;
    QElapsedTimer clock;
    pageHits = 0;
    clock.start();
    process.start(program, args);
    process.waitForFinished(-1);
    f.seconds = double(clock.nsecsElapsed()) / 1e9;
    f.pages = pageHits.exchange(0);
    f.exitCode = process.exitCode();
    return f;
}

bool lxmlRateWith(const QString& python, const QString& folder, double* linksPerSecond,
                  double* mbPerSecond);

// Python's lxml on the same corpus, when it is installed: links per second and MB/s.
bool lxmlRate(const QString& folder, double* linksPerSecond, double* mbPerSecond)
{
    // The system's Python first: a Python of the user's own (pyenv, venv) may lack lxml.
    for (const QString& python :
         {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable(QStringLiteral("python3"))}) {
        if (!python.isEmpty() && QFileInfo(python).isExecutable() &&
            lxmlRateWith(python, folder, linksPerSecond, mbPerSecond))
            return true;
    }
    return false;
}

bool lxmlRateWith(const QString& python, const QString& folder, double* linksPerSecond,
                  double* mbPerSecond)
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
    for _ in lxml.html.fromstring(p).iterlinks():
        links += 1
took = time.perf_counter() - start
print(links / took, size / took / 1e6)
)";
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), folder});
    process.waitForFinished(-1);
    if (process.exitCode() != 0)
        return false;
    const QList<QByteArray> parts = process.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 2)
        return false;
    *linksPerSecond = parts[0].toDouble();
    *mbPerSecond = parts[1].toDouble();
    return true;
}

} // namespace

struct AnalysisRate
{
    double mbPerSecond = 0;
    double linksPerSecond = 0;
};

// Analysis alone: the tag walk and the value checks over a manual-like corpus, written to
// folder for the comparison with lxml.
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
    QElapsedTimer analysis;
    analysis.start();
    for (int round = 0; round < Rounds; ++round) {
        for (const QByteArray& page : corpus) {
            for (const PageAnalysis::RawValue& raw : PageAnalysis::findLinks(page).values)
                if (PageAnalysis::checkValue(raw.value, raw.marker))
                    ++values;
        }
    }
    const double took = double(analysis.nsecsElapsed()) / 1e9;
    AnalysisRate rate;
    rate.mbPerSecond = double(corpusBytes) * Rounds / 1e6 / took;
    rate.linksPerSecond = double(values) / took;
    printf("page analysis (tag walk, values, checks): %d manual pages x %d, %.1f MB: "
           "%.0f MB/s, %.0f links/s\n",
           int(corpus.size()), Rounds, double(corpusBytes) * Rounds / 1e6, rate.mbPerSecond,
           rate.linksPerSecond);
    return rate;
}

void compareWithLxml(const QString& folder, const AnalysisRate& ours)
{
    double lxmlLinks = 0, lxmlMb = 0;
    if (lxmlRate(folder, &lxmlLinks, &lxmlMb))
        printf("lxml iterlinks on the same pages: %.0f MB/s, %.0f links/s; ratio ours/lxml: "
               "%.1f (MB/s), %.1f (links/s)\n",
               lxmlMb, lxmlLinks, ours.mbPerSecond / lxmlMb, ours.linksPerSecond / lxmlLinks);
    else
        printf("lxml: not installed (python3-lxml), comparison skipped\n");
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    // Analysis is measured first: once the process has started a child (wget, Python), the
    // kernel splits its transparent huge pages on the next writes, and heap-heavy code runs up
    // to twice as slow for a while; a spider inside the program starts no children.
    const AnalysisRate analysis = analyseCorpus(tmp.filePath("corpus"));
    if (app.arguments().contains(QStringLiteral("--analysis"))) {
        compareWithLxml(tmp.filePath("corpus"), analysis);
        return 0;
    }
    httplib::Server server;
    std::atomic<int> pageHits{0};
    server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        ++pageHits;
        res.set_content(pageText("r", 1), "text/html");
    });
    server.Get(R"(/p/(r[_0-9]*)\.htm)", [&](const httplib::Request& req, httplib::Response& res) {
        ++pageHits;
        const std::string id = req.matches[1];
        res.set_content(pageText(id, 1 + int(std::count(id.begin(), id.end(), '_'))), "text/html");
    });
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
    // A page of 100 000 links, each to a page of its own.
    constexpr int ManyLinks = 100000;
    server.Get("/links.htm", [&](const httplib::Request&, httplib::Response& res) {
        std::string body = "<html><body>\n";
        for (int i = 0; i < ManyLinks; ++i)
            body += "<a href=\"/l/" + std::to_string(i) + ".htm\">" + std::to_string(i) + "</a>\n";
        res.set_content(body + "</body></html>\n", "text/html");
    });
    // Without it a kept-alive connection (wget's) waits on delayed acknowledgements.
    server.set_tcp_nodelay(true);
    server.new_task_queue = [] { return new httplib::ThreadPool(8); };
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const QByteArray root = "http://127.0.0.1:" + QByteArray::number(port) + "/";
    const int sitePages = 1 + Fanout + Fanout * Fanout;

    SiteScanner scan;
    scan.setFileOfResults(tmp.filePath("results.txt"));
    scan.setDepthSearchLevel(3);
    scan.setConcurrentDownloads(6);
    scan.setTypeFilterEnabled(true);
    scan.setTypeList("gif\njpg");
    qint64 listed = 0;
    QObject::connect(&scan, &SiteScanner::linkFound, [&](const LinkFound&) { ++listed; });
    QElapsedTimer clock;
    qint64 endNs = 0;
    QEventLoop loop;
    QObject::connect(&scan, &SiteScanner::working, [&](bool on) {
        if (!on) {
            endNs = clock.nsecsElapsed();
            loop.quit();
        }
    });
    clock.start();
    if (!scan.start(root)) {
        fprintf(stderr, "start failed: %s\n", qPrintable(scan.lastMessage()));
        return 1;
    }
    loop.exec();
    CrawlFigures ours;
    ours.pages = pageHits.exchange(0);
    ours.seconds = double(endNs) / 1e9; // from Start to the scan's end, end detection included
    const auto& figures = scan.analysisFigures();
    printf("site: %d pages on 127.0.0.1, %d pictures per page, depth 3\n", sitePages, Pictures);
    printf("spider, 6 slots: %d pages in %.3f s = %.0f pages/s, %lld links listed\n", ours.pages,
           ours.seconds, ours.rate(), static_cast<long long>(listed));
    // Page handling: analysis, resolving, de-duplication, listing and the results file. Wall
    // time counts the moments the fetch and server threads had the two cores; CPU time is the
    // work itself.
    printf("  page handling during the crawl: %lld pages, %.1f MB, %lld link values\n",
           static_cast<long long>(figures.pages), double(figures.bytes) / 1e6,
           static_cast<long long>(figures.values));
    for (const auto& [what, ns] : {std::pair{"wall", figures.nanoseconds},
                                   std::pair{"CPU", figures.cpuNanoseconds}}) {
        const double seconds = double(ns) / 1e9;
        printf("    %s time %.3f s = %.0f MB/s, %.0f links/s\n", what, seconds,
               double(figures.bytes) / 1e6 / seconds, double(figures.values) / seconds);
    }

    const QString wget = QStandardPaths::findExecutable(QStringLiteral("wget"));
    if (wget.isEmpty()) {
        printf("wget: not installed, comparison skipped\n");
    } else {
        const CrawlFigures f = runTool(
            wget,
            {"-r", "-l", "3", "-q", "-P", tmp.filePath("wget"), "--no-host-directories", "-e",
             "robots=off", "--reject", "gif,jpg", QString::fromLatin1(root)},
            pageHits);
        printf("wget -r -l 3 (1 connection): %d pages in %.3f s = %.0f pages/s (exit %d)\n",
               f.pages, f.seconds, f.rate(), f.exitCode);
        printf("ratio spider/wget: %.2f\n", ours.rate() / f.rate());
    }
    const QString wget2 = QStandardPaths::findExecutable(QStringLiteral("wget2"));
    if (wget2.isEmpty()) {
        printf("wget2: not installed, comparison skipped\n");
    } else {
        const CrawlFigures f = runTool(
            wget2,
            {"-r", "-l", "3", "-q", "--max-threads=6", "-P", tmp.filePath("wget2"),
             "--no-host-directories", "--robots=off", "--reject", "gif,jpg",
             QString::fromLatin1(root)},
            pageHits);
        printf("wget2 -r -l 3 --max-threads=6: %d pages in %.3f s = %.0f pages/s (exit %d)\n",
               f.pages, f.seconds, f.rate(), f.exitCode);
        printf("ratio spider/wget2: %.2f\n", ours.rate() / f.rate());
    }

    compareWithLxml(tmp.filePath("corpus"), analysis);

    // Memory: one 50 MB answer is cut at the body cap.
    printf("peak memory after the crawl (VmHWM): %ld kB\n", peakKb());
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
    // Memory: every link of the 100 000-link page queued at once; the scan is stopped as soon
    // as the page has been analysed.
    {
        resetPeak();
        const long before = peakKb();
        int queuedPeak = 0;
        QObject::connect(&scan, &SiteScanner::statsChanged, &hugeLoop, [&](const ScanStats& s) {
            queuedPeak = std::max(queuedPeak, s.inQueue);
            if (s.inQueue >= ManyLinks - 6)
                scan.stop();
        });
        if (scan.start(root + "links.htm") && scan.isRunning())
            hugeLoop.exec();
        printf("the 100 000-link page: %d links queued at most, peak grew by %ld kB, %d left "
               "out by the queue limit\n",
               queuedPeak, peakKb() - before, scan.summary().droppedLinks);
    }
    server.stop();
    serving.join();
    return 0;
}
