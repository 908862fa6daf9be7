#include "common/netserver.h"
#include "common/wait.h"
#include "spider/pagefetcher.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Pages answer at once, except /hang.htm, which answers nothing until the server stops.
RawServer::Handler pagesAndOneHang()
{
    return [](RawServer& s, int fd, const std::string& head) {
        if (head.find("GET /hang.htm ") != std::string::npos) {
            while (!s.waitForStop(std::chrono::milliseconds(50))) {
            }
            return;
        }
        s.send(fd, RawServer::response(200, "OK", "<html>page</html>",
                                       "Content-Type: text/html\r\n"));
    };
}

struct Collected
{
    std::set<QByteArray> pages;
    std::vector<ScanError> errors;
    std::vector<QByteArray> dropped;
    bool working = false;
};

void collect(PageFetcher& fetcher, Collected& c)
{
    QObject::connect(&fetcher, &PageFetcher::pageFetched,
                     [&c](FetchedPage& page) { c.pages.insert(page.requested); });
    QObject::connect(&fetcher, &PageFetcher::error,
                     [&c](const ScanError& e) { c.errors.push_back(e); });
    QObject::connect(&fetcher, &PageFetcher::dropped,
                     [&c](const QByteArray& url, int) { c.dropped.push_back(url); });
    QObject::connect(&fetcher, &PageFetcher::working, [&c](bool on) { c.working = on; });
}

FetchSettings direct()
{
    FetchSettings settings;
    settings.proxyType = PROXY_DIRECT;
    return settings;
}

QByteArray at(const RawServer& server, const char* path)
{
    return QByteArray::fromStdString(server.url(path));
}

} // namespace

// A slot is given its next page while it fetches; a page that hangs must not hold that next
// page back while another slot is free.
TEST(PageFetcher, APageWaitingBehindAHangingOneGoesToAFreeSlot)
{
    Wait::ensureApp();
    RawServer server(pagesAndOneHang());
    PageFetcher fetcher;
    fetcher.setFetchSettings(direct());
    fetcher.setSlotCount(2);
    fetcher.setTimeOutMs(120000);
    Collected c;
    collect(fetcher, c);
    for (const char* path : {"/hang.htm", "/a.htm", "/b.htm", "/c.htm"})
        fetcher.queue(at(server, path), {}, 1, 0, 32);
    const std::set<QByteArray> others{at(server, "/a.htm"), at(server, "/b.htm"),
                                      at(server, "/c.htm")};
    EXPECT_TRUE(Wait::until([&] { return c.pages == others; }));
    EXPECT_TRUE(c.working);
    EXPECT_TRUE(c.errors.empty());
    fetcher.stop();
    EXPECT_TRUE(Wait::until([&] { return !c.working; }));
    EXPECT_EQ(c.pages, others);
    EXPECT_TRUE(c.errors.empty()); // nothing is reported for fetches a stop breaks
}

// The time-out of one page ends that page only: the next page the slot already holds is
// fetched, not dropped with it.
TEST(PageFetcher, ATimeOutLeavesTheSlotsNextPage)
{
    Wait::ensureApp();
    RawServer server(pagesAndOneHang());
    PageFetcher fetcher;
    fetcher.setFetchSettings(direct());
    fetcher.setSlotCount(1);
    fetcher.setTimeOutMs(300);
    Collected c;
    collect(fetcher, c);
    fetcher.queue(at(server, "/hang.htm"), {}, 1, 0, 32);
    fetcher.queue(at(server, "/a.htm"), {}, 1, 0, 32);
    QTimer ticks; // the scanner's timer, which looks at the deadlines
    QObject::connect(&ticks, &QTimer::timeout, &fetcher, &PageFetcher::tick);
    ticks.start(20);
    EXPECT_TRUE(Wait::until([&] { return !c.working; }));
    EXPECT_EQ(c.pages, std::set<QByteArray>{at(server, "/a.htm")});
    ASSERT_EQ(c.errors.size(), 1u);
    EXPECT_EQ(c.errors[0].url, "timeout : " + at(server, "/hang.htm"));
    EXPECT_EQ(c.errors[0].errorMsg, "TimeOut");
    EXPECT_EQ(c.dropped, std::vector<QByteArray>{at(server, "/hang.htm")});
}
