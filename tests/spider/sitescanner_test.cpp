// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "scanfixture.h"
#include "sitegen.h"

#include <QFile>
#include <condition_variable>
#include <fstream>
#include <set>
#include <thread>

namespace {

// Every /img/ path answers the same GIF bytes, whatever name is asked for.
void servePictures(httplib::Server& server)
{
    server.Get(R"(/img/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string("GIF89a"), "image/gif");
    });
}

// Peak resident memory of this process in kB.
long peakKb()
{
    // VmHWM in /proc/self/status is the process's peak resident set in kB on Linux, and 0 is
    // returned where that line cannot be read.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace

// A five-level generated site where only gif, jpg and bmp links are wanted, fetched over two
// slots.
class SpiderSite : public ScanFixture
{
  protected:
    void SetUp() override
    {
        ScanFixture::SetUp();
        site.levels = 5;
        // The regex matches "/" and any path under a /dN/ folder, and paths the generator does not
        // know get a 404.
        serve(R"(/(d\d/.*)?)", [this](const httplib::Request& req, httplib::Response& res) {
            std::string body;
            if (site.answer(req.path, &body))
                html(res, body);
            else
                res.status = 404;
        });
        servePictures(server.server());
        scan.setTypeFilterEnabled(true);
        // Mixed line ends and the upper-case "JPG" still select the jpg pictures the test below
        // expects.
        scan.setTypeList("gif\r\nJPG\nbmp\n");
        scan.setConcurrentDownloads(2);
    }
    SiteGen site;
};

// With these settings pages of depth 1 to 3 are fetched, and pages of depth 4 are only reported as
// links.
TEST_F(SpiderSite, ListsEveryWantedPictureOnceDownToTheDepthAndNoFurther)
{
    ASSERT_TRUE(run("/"));

    // A multiset, so a picture reported twice would break the equality below.
    std::multiset<QByteArray> found;
    for (const LinkFound& l : links) {
        // htm, mail and png links are kept out of linkFound by the type list.
        found.insert(l.typeLink + ' ' + l.urlFound);
        EXPECT_NE(l.typeLink, "htm");
        EXPECT_NE(l.typeLink, "mail");
        EXPECT_NE(l.typeLink, "png");
    }
    // common.gif is on every page but is expected once, since each URL is reported only once.
    std::multiset<QByteArray> expected{"gif " + url("/img/common.gif")};
    // Starts from the root's empty index path, and each pass builds the index paths of the next
    // depth.
    std::vector<std::vector<int>> level{{}};
    for (int depth = 1; depth <= 3; ++depth) {
        std::vector<std::vector<int>> next;
        for (const auto& at : level) {
            const std::string stem = SiteGen::pictureStem(at);
            for (const char* type : {"gif", "jpg", "bmp"})
                expected.insert(QByteArray(type) + ' ' + url(stem + "." + type));
            // Each page is fetched once, although every page links back to the root.
            EXPECT_EQ(hits(SiteGen::pagePath(at)), 1) << SiteGen::pagePath(at);
            for (int i = 0; i < site.fanout; ++i) {
                next.push_back(at);
                next.back().push_back(i);
            }
        }
        level = next;
    }
    EXPECT_EQ(found, expected);
    for (const auto& at : level) // depth 4: reported as links of depth-3 pages, never fetched
        EXPECT_EQ(hits(SiteGen::pagePath(at)), 0);
    // Three levels of fanout 3 give 1 + 3 + 9 = 13 pages received.
    EXPECT_EQ(int(pages.size()), site.pagesAt(1) + site.pagesAt(2) + site.pagesAt(3));
    EXPECT_TRUE(errors.empty());

    // The results file holds every reported link, whatever the type filter.
    QFile file(dir.filePath("results.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each results line has the form "type";"url".
    const QList<QByteArray> lines = file.readAll().split('\n');
    auto count = [&](const QByteArray& line) { return lines.count(line); };
    EXPECT_EQ(count("\"mail\";\"webmaster@example.com\""), 1);
    // The png link, filtered out of the signals, still gets its line in the file.
    EXPECT_EQ(count("\"png\";\"" + url("/img/pic_0.png") + '"'), 1);
    EXPECT_EQ(count("\"htm\";\"" + url("/d4/p_0_0_0.htm") + '"'), 1);
    EXPECT_EQ(count("\"gif\";\"" + url("/img/common.gif") + '"'), 1);
}

// A 503 answer is fetched four times in all and reported once, with code 503 and an empty message.
// The link in its body is never followed, and no page is received.
TEST_F(ScanFixture, AServerErrorIsFetchedFourTimesThenReportedOnce)
{
    serve("/busy.htm", [](const httplib::Request&, httplib::Response& res) {
        res.status = 503;
        html(res, "<html><a href=x.htm>try later</a></html>");
    });
    ASSERT_TRUE(run("/busy.htm"));
    EXPECT_EQ(hits("/busy.htm"), 4);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].url, url("/busy.htm"));
    EXPECT_EQ(errors[0].errorCode, 503u);
    EXPECT_EQ(errors[0].errorMsg, "");
    EXPECT_TRUE(pages.empty());
}

TEST_F(ScanFixture, NotFoundIsReportedOnceAsErrorAndNotAnalysed)
{
    serve("/gone.htm", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        html(res, "<html><a href=x.gif>x</a></html>");
    });
    ASSERT_TRUE(run("/gone.htm"));
    // A 404 is not retried and gets the message "ERROR", and its body is not searched for links.
    EXPECT_EQ(hits("/gone.htm"), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].errorCode, 404u);
    EXPECT_EQ(errors[0].errorMsg, "ERROR");
    EXPECT_TRUE(pages.empty());
    EXPECT_TRUE(links.empty());
}

TEST_F(ScanFixture, NonHtmlAnswersAreDroppedSilently)
{
    serve("/", [](const httplib::Request&, httplib::Response& res) {
        html(res, "<a href=shot.GIF?s=1>a picture whatever its query</a><a href=notes.txt>t</a>"
                  "<a href=doc.htm>a picture answered for a page</a>");
    });
    serve("/doc.htm", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string("GIF89a"), "image/gif");
    });
    serve("/notes.txt", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("plain", "text/plain");
    });
    ASSERT_TRUE(run("/"));
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].typeLink, "gif");
    EXPECT_EQ(links[1].typeLink, "txt");
    EXPECT_EQ(links[2].typeLink, "htm");
    EXPECT_EQ(hits("/doc.htm"), 1);
    EXPECT_EQ(hits("/shot.GIF"), 0); // not a page: reported, never fetched
    EXPECT_EQ(hits("/notes.txt"), 0);
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_TRUE(errors.empty());
}

// The root links to a page that answers at once and to one that hangs for up to 1000 × 10 ms = 10
// s unless release is set.
class SilentServer : public ScanFixture
{
  protected:
    void SetUp() override
    {
        ScanFixture::SetUp();
        serve("/", [](const httplib::Request&, httplib::Response& res) {
            html(res, "<a href=hang.htm>h</a> <a href=ok.htm>o</a>");
        });
        serve("/ok.htm", [](const httplib::Request&, httplib::Response& res) { html(res, "ok"); });
        serve("/hang.htm", [this](const httplib::Request&, httplib::Response& res) {
            // onHang lets a test act while the hanging request is in flight.
            if (onHang)
                onHang();
            for (int i = 0; i < 1000 && !release; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            html(res, "late");
        });
    }
    void TearDown() override
    {
        // release is set before the server stops, so the blocked handler returns at once and stop
        // does not wait out the ten seconds.
        release = true;
        server.stop();
    }
    std::atomic<bool> release{false};
    std::function<void()> onHang; // called on the server's thread when the hanging page is asked
};

// The time-out is reported with the "timeout : " prefix, error code 0 and the message "TimeOut".
// pages[0] is the root and pages[1] is ok.htm.
TEST_F(SilentServer, AFetchThatNeverAnswersTimesOutAndTheScanGoesOn)
{
    // Long enough for the pages that answer, however busy the machine.
    scan.setTimeOutMs(2000);
    ASSERT_TRUE(run("/"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].url, "timeout : " + url("/hang.htm"));
    EXPECT_EQ(errors[0].errorCode, 0u);
    EXPECT_EQ(errors[0].errorMsg, "TimeOut");
    EXPECT_EQ(hits("/hang.htm"), 1); // time-outs are not retried
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].url, url("/ok.htm"));
}

TEST_F(SilentServer, StopBreaksRunningFetchesWithoutReports)
{
    // Stopped from the hanging page's own handler: the fetch is in flight when stop() runs.
    onHang = [this] {
        // This runs on the server's thread, so invokeMethod with scan as its context queues the
        // lambda onto scan's thread, and stop runs there while the fetch is still out.
        QMetaObject::invokeMethod(&scan, [this] {
            EXPECT_TRUE(scan.isRunning());
            EXPECT_TRUE(scan.stop());
        });
    };
    // With the default time-out of 300 s only the abort can end this scan before the hanging
    // page answers (10 s).
    ASSERT_TRUE(run("/", 5000));
    EXPECT_EQ(hits("/hang.htm"), 1);
    EXPECT_TRUE(errors.empty());
    // Once the scan has ended there is nothing to stop, so stop returns false.
    EXPECT_FALSE(scan.stop());
}

// Serves 50 MiB of HTML in chunks of at most 64 KiB and expects the body to be cut at 16 MiB, with
// the cut counted in the summary. The peak memory growth must stay below 45 MiB.
TEST_F(ScanFixture, AHugeAnswerIsCutAndMemoryStaysBounded)
{
    constexpr size_t Total = 50u * 1024 * 1024;
    serve("/huge.htm", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(Total, "text/html",
                                 [](size_t offset, size_t length, httplib::DataSink& sink) {
                                     static const std::string chunk(64 * 1024, 'x');
                                     const size_t n = std::min(length, chunk.size());
                                     sink.write(chunk.data(), n);
                                     (void)offset;
                                     return true;
                                 });
    });
    // On Linux, writing 5 to clear_refs resets VmHWM. Where that is refused, before keeps the
    // older peak and the bound becomes looser.
    std::ofstream("/proc/self/clear_refs") << "5"; // restarts the peak count where allowed
    const long before = peakKb();
    ASSERT_TRUE(run("/huge.htm"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].body.size(), 16 * 1024 * 1024);
    EXPECT_EQ(scan.summary().cutPages, 1); // and said so
    EXPECT_EQ(scan.summary().cutPageUrls, QList<QByteArray>{url("/huge.htm")});
    const QByteArray body = pages[0].body;
    pages.clear();
    EXPECT_TRUE(errors.empty());
    EXPECT_LT(peakKb() - before, 45 * 1024) << "peak grew from " << before << " kB";
}

// Start fails without a URL, with a reference that has no scheme, and when the results file cannot
// be created. Each failure sets lastMessage and leaves the scan stopped.
TEST_F(ScanFixture, StartFailuresSayWhy)
{
    EXPECT_FALSE(scan.start());
    EXPECT_EQ(scan.lastMessage(), "no URL specified");
    EXPECT_FALSE(scan.start("www.nowhere"));
    EXPECT_EQ(scan.lastMessage(), "Invalid Url : www.nowhere");
    scan.setFileOfResults(dir.filePath("no/such/folder/results.txt"));
    // The file check fails before any fetch, so the unreachable address is never tried.
    EXPECT_FALSE(scan.start("http://127.0.0.1:1/"));
    EXPECT_EQ(scan.lastMessage(),
              "unable to create file: " + dir.filePath("no/such/folder/results.txt"));
    EXPECT_FALSE(scan.isRunning());
    EXPECT_FALSE(scan.stop());
}

TEST_F(ScanFixture, ResultsFileNames)
{
    // A bare file name is placed under Download in the current folder, and an absolute path is
    // kept as it is.
    EXPECT_EQ(SiteScanner::resultsFilePath("r.txt"), QDir::currentPath() + "/Download/r.txt");
    EXPECT_EQ(SiteScanner::resultsFilePath("/tmp/r.txt"), "/tmp/r.txt");
    EXPECT_TRUE(SiteScanner().fileOfResults().endsWith("/results.txt"));
}

// Every write to /dev/full fails with no space left, yet the failure is reported once while the
// scan still finds three links and receives both pages.
TEST_F(ScanFixture, AFailedResultsWriteIsReportedOnceAndTheScanGoesOn)
{
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    serve("/", [](const httplib::Request&, httplib::Response& res) {
        html(res, "<img src=a.gif><img src=b.gif><a href=n.htm>n</a>");
    });
    serve("/n.htm", [](const httplib::Request&, httplib::Response& res) { html(res, "n"); });
    scan.setFileOfResults("/dev/full");
    ASSERT_TRUE(run("/"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].errorMsg.startsWith("I/O error")) << errors[0].errorMsg.constData();
    EXPECT_EQ(links.size(), 3u);
    EXPECT_EQ(pages.size(), 2u);
}

// The first request gets a 401 with a Basic challenge, and the second carries the credentials, so
// the page is hit twice and no error is left.
TEST_F(ScanFixture, CredentialsAreSentWhenTheServerAsksForThem)
{
    serve("/private.htm", [](const httplib::Request& req, httplib::Response& res) {
        // The one Authorization value the handler accepts.
        if (req.get_header_value("Authorization") != "Basic dXNlcjpzZWNyZXQ=") {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"x\"");
            html(res, "<html>who?</html>");
            return;
        }
        html(res, "<a href=in.gif>in</a>");
    });
    scan.setCredentials("user", "secret");
    ASSERT_TRUE(run("/private.htm"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(hits("/private.htm"), 2);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].urlFound, url("/in.gif"));
    // 'H' marks a link found through an href.
    EXPECT_EQ(links[0].hrefOrSrc, 'H');
}

TEST_F(ScanFixture, StatisticsCountDoneRetriesAndErrors)
{
    serve("/", [](const httplib::Request&, httplib::Response& res) {
        html(res, "<a href=busy.htm>b</a>");
    });
    serve("/busy.htm", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        html(res, "busy");
    });
    // With one retry, busy.htm answers 500 on both tries.
    scan.setRetries(1);
    ScanStats last;
    QObject::connect(&scan, &SiteScanner::statsChanged, [&](const ScanStats& s) { last = s; });
    ASSERT_TRUE(run("/"));
    // last holds the final statsChanged report, compared as a whole.
    EXPECT_EQ(last, (ScanStats{0, 0, 0, 1, 1, 1}));
}

// index.htm links inside its own folder, to /b/ and to a dotless "sub". Every other page shows
// /pics/p.gif, which is not served.
class PathScope : public ScanFixture
{
  protected:
    void SetUp() override
    {
        ScanFixture::SetUp();
        serve("/a/index.htm", [](const httplib::Request&, httplib::Response& res) {
            html(res, "<a href=in.htm>in</a><a href=/b/out.htm>out</a><a href=sub>sub</a>");
        });
        for (const char* path : {"/a/in.htm", "/b/out.htm", "/a/sub", "/robots.txt"})
            serve(path, [](const httplib::Request&, httplib::Response& res) {
                html(res, "<img src=/pics/p.gif>");
            });
    }
    std::set<QByteArray> reported() const
    {
        std::set<QByteArray> urls;
        for (const LinkFound& l : links)
            urls.insert(l.urlFound);
        return urls;
    }
};

TEST_F(PathScope, InitialPathScanFollowsOnlyLinksBelowTheStartingFolder)
{
    // With scanInitialPath only links under /a/ are followed.
    scan.setLinkScan(scanInitialPath);
    ASSERT_TRUE(run("/a/index.htm"));
    EXPECT_EQ(hits("/a/in.htm"), 1);
    EXPECT_EQ(hits("/a/sub"), 1); // a last segment without a dot is a folder, and a page
    EXPECT_EQ(hits("/b/out.htm"), 0);
    EXPECT_EQ(reported().count(url("/b/out.htm")), 1u); // still reported
}

TEST_F(PathScope, CurrentPathReportListsOnlyLinksBelowThePage)
{
    // reportCurrentPathLinks filters what is reported, not what is fetched.
    scan.setLinkReport(reportCurrentPathLinks);
    ASSERT_TRUE(run("/a/index.htm"));
    EXPECT_EQ(hits("/b/out.htm"), 1); // still followed
    const std::set<QByteArray> expected{url("/a/in.htm"), url("/a/sub")};
    EXPECT_EQ(reported(), expected); // /pics/p.gif lies below none of the pages
}

TEST_F(PathScope, RobotsTxtIsFetchedOncePerNewHostWhenAsked)
{
    // robots.txt answers as HTML here, so it is fetched once for the host and is reported as a
    // link too.
    scan.setSeekRobotsTxt(true);
    ASSERT_TRUE(run("/a/index.htm"));
    EXPECT_EQ(hits("/robots.txt"), 1);
    EXPECT_EQ(reported().count(url("/robots.txt")), 1u); // a robots page reports itself
}

// A page linked from a slow page and from a last-level page is fetched whatever the order the
// answers come in: every slot count finds what one slot finds.
class SlotCount : public ScanFixture, public ::testing::WithParamInterface<int>
{
  protected:
    // shared.htm is depth 3 through slow.htm but depth 4 through a.htm and b.htm. The slow page is
    // held so that the too-deep link from b.htm is seen first when there are several slots.
    void SetUp() override
    {
        ScanFixture::SetUp();
        serve("/", [](const httplib::Request&, httplib::Response& res) {
            html(res, "<a href=slow.htm>s</a><a href=a.htm>a</a>");
        });
        serve("/slow.htm", [this](const httplib::Request&, httplib::Response& res) {
            // Held until every other page has been fetched and read, where slots allow it.
            std::unique_lock lock(releaseMutex);
            // The handler waits at most 20 s and fails the test if it is never released.
            EXPECT_TRUE(releaseChanged.wait_for(lock, std::chrono::seconds(20),
                                                [this] { return released; }));
            html(res, "<a href=shared.htm>shared</a>");
        });
        serve("/a.htm", [](const httplib::Request&, httplib::Response& res) {
            html(res, "<a href=b.htm>b</a>");
        });
        serve("/b.htm", [](const httplib::Request&, httplib::Response& res) {
            html(res, "<a href=shared.htm>too deep from here</a>");
        });
        serve("/shared.htm", [](const httplib::Request&, httplib::Response& res) {
            html(res, "<img src=shared.gif>");
        });
    }
    // released is set under the mutex so the waiting handler cannot miss the notification.
    void release()
    {
        std::lock_guard lock(releaseMutex);
        released = true;
        releaseChanged.notify_all();
    }
    // Releases the handler so a failed test does not keep the server thread waiting 20 s.
    void TearDown() override { release(); }

    std::mutex releaseMutex;
    std::condition_variable releaseChanged;
    bool released = false;
};

TEST_P(SlotCount, FindsWhatOneSlotFinds)
{
    const int slotCount = GetParam();
    scan.setConcurrentDownloads(slotCount);
    if (slotCount == 1)
        release(); // one slot serves the queue in order: nothing can overtake the slow page
    else
        QObject::connect(&scan, &SiteScanner::statsChanged, [this](const ScanStats& s) {
            // The slow page is released only when the root, a.htm and b.htm are done and it is the
            // one download left.
            if (s.inQueue == 0 && s.downloading == 1 && s.toAnalyze == 0 && s.done == 3)
                release(); // "/", a.htm and b.htm are read; only the slow page is out
        });
    ASSERT_TRUE(run("/"));
    std::set<QByteArray> found;
    for (const LinkFound& l : links)
        found.insert(l.typeLink + ' ' + l.urlFound);
    const std::set<QByteArray> expected{"htm " + url("/slow.htm"), "htm " + url("/a.htm"),
                                        "htm " + url("/b.htm"), "htm " + url("/shared.htm"),
                                        "gif " + url("/shared.gif")};
    // shared.htm is reported and its picture found, whatever the slot count.
    EXPECT_EQ(found, expected);
    for (const char* page : {"/", "/slow.htm", "/a.htm", "/b.htm", "/shared.htm"})
        EXPECT_EQ(hits(page), 1) << page;
    EXPECT_TRUE(errors.empty());
}

// One slot, and two and six slots, where slow.htm can be overtaken.
INSTANTIATE_TEST_SUITE_P(Slots, SlotCount, ::testing::Values(1, 2, 6));
