// Crawls a generated site of a few thousand pages on 127.0.0.1 to depth 3 with 6 slots and
// compares the page rate with wget's recursive mode on the same site.
#include "spider/sitescanner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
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

long peakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
    // Without it a kept-alive connection (wget's) waits on delayed acknowledgements.
    server.set_tcp_nodelay(true);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const QByteArray root = "http://127.0.0.1:" + QByteArray::number(port) + "/";
    const int sitePages = 1 + Fanout + Fanout * Fanout;

    QTemporaryDir tmp;
    SiteScanner scan;
    scan.setFileOfResults(tmp.filePath("results.txt"));
    scan.setDepthSearchLevel(3);
    scan.setConcurrentDownloads(6);
    scan.setTypeFilterEnabled(true);
    scan.SetTypeList("gif\njpg");
    qint64 listed = 0;
    QObject::connect(&scan, &SiteScanner::OnLinkFound, [&](QObject*, LinkFound&) { ++listed; });
    QElapsedTimer clock;
    qint64 lastPageNs = 0;
    QObject::connect(&scan, &SiteScanner::OnPageReceived,
                     [&](QObject*, const PageReceived&) { lastPageNs = clock.nsecsElapsed(); });
    QEventLoop loop;
    QObject::connect(&scan, &SiteScanner::OnWorking, [&](QObject*, bool on) {
        if (!on)
            loop.quit();
    });
    clock.start();
    if (!scan.Start(root)) {
        fprintf(stderr, "start failed: %s\n", qPrintable(scan.lastMessage()));
        return 1;
    }
    loop.exec();
    const int ourPages = pageHits.exchange(0);
    // The end of a scan is noticed ten quiet ticks later; the rate counts the crawl itself.
    const double ourSeconds = double(lastPageNs) / 1e9;
    const auto& figures = scan.analysisFigures();
    const double ourRate = ourPages / ourSeconds;
    printf("site: %d pages, %d pictures listed per page\n", sitePages, Pictures);
    printf("spider: %d pages in %.3f s = %.0f pages/s, %lld links listed\n", ourPages, ourSeconds,
           ourRate, static_cast<long long>(listed));
    printf("analysis: %lld pages, %lld link values in %.3f s = %.0f links/s\n",
           static_cast<long long>(figures.pages), static_cast<long long>(figures.values),
           double(figures.nanoseconds) / 1e9,
           double(figures.values) / (double(figures.nanoseconds) / 1e9));
    printf("peak memory (VmHWM): %ld kB\n", peakKb());

    const QString wget = QStandardPaths::findExecutable(QStringLiteral("wget"));
    if (wget.isEmpty()) {
        printf("wget: not installed, comparison skipped\n");
    } else {
        QProcess process;
        QElapsedTimer wgetClock;
        wgetClock.start();
        process.start(wget,
                      {"-r", "-l", "3", "-q", "-P", tmp.filePath("wget"), "--no-host-directories",
                       "-e", "robots=off", "--reject", "gif,jpg", QString::fromLatin1(root)});
        process.waitForFinished(-1);
        const double wgetSeconds = double(wgetClock.nsecsElapsed()) / 1e9;
        const int wgetPages = pageHits.exchange(0);
        const double wgetRate = wgetPages / wgetSeconds;
        printf("wget -r -l 3: %d pages in %.3f s = %.0f pages/s (exit %d)\n", wgetPages,
               wgetSeconds, wgetRate, process.exitCode());
        printf("ratio spider/wget: %.2f\n", ourRate / wgetRate);
    }
    server.stop();
    serving.join();
    return 0;
}
