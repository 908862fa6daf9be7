// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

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
        s.send(fd,
               RawServer::response(200, "OK", "<html>page</html>", "Content-Type: text/html\r\n"));
    };
}

QByteArray at(const RawServer& server, const char* path)
{
    return QByteArray::fromStdString(server.url(path));
}

} // namespace

// A fetcher without a proxy against the server above, with everything it reported collected.
class PageFetcherTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Wait::ensureApp();
        FetchSettings settings;
        settings.proxyType = PROXY_DIRECT;
        fetcher.setFetchSettings(settings);
        QObject::connect(&fetcher, &PageFetcher::pageFetched,
                         [this](FetchedPage& page) { pages.insert(page.requested); });
        QObject::connect(&fetcher, &PageFetcher::error,
                         [this](const ScanError& e) { errors.push_back(e); });
        QObject::connect(&fetcher, &PageFetcher::dropped,
                         [this](const QByteArray& url, int) { dropped.push_back(url); });
        QObject::connect(&fetcher, &PageFetcher::working, [this](bool on) { working = on; });
    }
    QByteArray url(const char* path) const { return at(server, path); }

    RawServer server{pagesAndOneHang()};
    PageFetcher fetcher;
    std::set<QByteArray> pages;
    std::vector<ScanError> errors;
    std::vector<QByteArray> dropped;
    bool working = false;
};

// A slot is given its next page while it fetches; a page that hangs must not hold that next
// page back while another slot is free.
TEST_F(PageFetcherTest, APageWaitingBehindAHangingOneGoesToAFreeSlot)
{
    fetcher.setSlotCount(2);
    fetcher.setTimeOutMs(120000);
    for (const char* path : {"/hang.htm", "/a.htm", "/b.htm", "/c.htm"})
        fetcher.queue(url(path), {}, 1, 0, 32);
    const std::set<QByteArray> others{url("/a.htm"), url("/b.htm"), url("/c.htm")};
    EXPECT_TRUE(Wait::until([&] { return pages == others; }));
    EXPECT_TRUE(working);
    fetcher.stop();
    EXPECT_TRUE(Wait::until([&] { return !working; }));
    EXPECT_EQ(pages, others);
    EXPECT_TRUE(errors.empty()); // nothing is reported for fetches a stop breaks
}

// The time-out of one page ends that page only: the next page the slot already holds is
// fetched, not dropped with it.
TEST_F(PageFetcherTest, ATimeOutLeavesTheSlotsNextPage)
{
    fetcher.setSlotCount(1);
    fetcher.setTimeOutMs(2000); // the next page, which answers, has as long
    fetcher.queue(url("/hang.htm"), {}, 1, 0, 32);
    fetcher.queue(url("/a.htm"), {}, 1, 0, 32);
    QTimer ticks; // the scanner's timer, which looks at the deadlines
    QObject::connect(&ticks, &QTimer::timeout, &fetcher, &PageFetcher::tick);
    ticks.start(20);
    EXPECT_TRUE(Wait::until([&] { return !working; }));
    EXPECT_EQ(pages, std::set<QByteArray>{url("/a.htm")});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].url, "timeout : " + url("/hang.htm"));
    EXPECT_EQ(errors[0].errorMsg, "TimeOut");
    EXPECT_EQ(dropped, std::vector<QByteArray>{url("/hang.htm")});
}
