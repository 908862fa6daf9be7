// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/hostileserver.h"
#include "common/netserver.h"
#include "common/testserver.h"
#include "common/wait.h"
#include "net/downloader.h"
#include "net/httpclient.h"
#include "net/responsehead.h"
#include "net/transferengine.h"

#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

namespace {

// ---------------------------------------------------------------------------------------------
// Reading a response head

struct HeadCase
{
    const char* lines; // "\n"-separated as a server sends them (CRLF added)
    int status;
    // -1 when no valid Content-Length was read.
    qint64 length;
    const char* location;
    const char* type;
    // Whether the blank line that ends the head was seen.
    bool complete;
};

class ReadHeadLine : public ::testing::TestWithParam<HeadCase>
{
};

TEST_P(ReadHeadLine, TakesTheFactsOfTheLastHead)
{
    ResponseHead head;
    // A trailing '\n' in lines yields an empty last element, which becomes the bare CRLF that ends
    // the head.
    for (const QByteArray& line : QByteArray(GetParam().lines).split('\n'))
        readHeadLine(head, line + "\r\n");
    EXPECT_EQ(head.status, GetParam().status);
    EXPECT_EQ(head.contentLength, GetParam().length);
    EXPECT_EQ(head.location, GetParam().location);
    EXPECT_EQ(head.contentType, GetParam().type);
    EXPECT_EQ(head.complete, GetParam().complete);
}

// The cases show that a negative or non-numeric Content-Length reads as -1, and that blanks around
// values and the case of field names are ignored. A new status line drops the facts of the earlier
// head: the 302's Location is gone once the 404 begins. Lines without a valid status or a colon
// leave status 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadHeadLine,
    ::testing::Values(HeadCase{"HTTP/1.1 200 OK\nContent-Length: 12\nContent-Type:  text/html \n",
                               200, 12, "", "text/html", true},
                      HeadCase{"HTTP/1.1 200 OK\ncontent-length: -5", 200, -1, "", "", false},
                      HeadCase{"HTTP/1.1 200 OK\nContent-Length: 12x", 200, -1, "", "", false},
                      HeadCase{"HTTP/1.1 302 Found\nLocation: /next\n\nHTTP/1.1 404 Not Found\n",
                               404, -1, "", "", true},
                      HeadCase{
                          "HTTP/1.1 100 Continue\n\nHTTP/1.0 301 Moved\nLOCATION:  http://h/x ",
                          301, -1, "http://h/x", "", false},
                      HeadCase{"HTTP/1.1 abc\nno colon here\n: empty name\n", 0, -1, "", "", true},
                      HeadCase{"garbage before any status", 0, -1, "", "", false}));

TEST(ReadHeadLine, KeepsNoMoreThanItsLimitAndStartsAfreshOnAStatusLine)
{
    ResponseHead head;
    // Caps raw at 40 bytes. The 17-byte status line plus the first 22-byte filler make 39, so one
    // byte of the second filler reaches the cap. Later fields are still parsed but not stored.
    head.keep = 40;
    EXPECT_EQ(readHeadLine(head, "HTTP/1.1 200 OK\r\n"), HeadLine::StatusLine);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(readHeadLine(head, "X-Filler: 0123456789\r\n"), HeadLine::Field);
    EXPECT_EQ(head.raw.size(), 40);
    EXPECT_TRUE(head.raw.startsWith("HTTP/1.1 200 OK\r\nX-Filler"));
    EXPECT_EQ(readHeadLine(head, "\r\n"), HeadLine::End);
    // A new status line resets raw and complete but keeps the keep limit.
    EXPECT_EQ(readHeadLine(head, "HTTP/1.1 204 No Content\r\n"), HeadLine::StatusLine);
    EXPECT_EQ(head.raw, "HTTP/1.1 204 No Content\r\n");
    EXPECT_EQ(head.keep, 40);
    EXPECT_FALSE(head.complete);
}

// ---------------------------------------------------------------------------------------------
// Connection reuse: the server tells connections apart by the client's port.

class Reuse : public ::testing::Test
{
  protected:
    // Records each request's client port under the mutex, because the server handles requests on
    // its own threads.
    void SetUp() override
    {
        server.server().Get(R"(/n/(\d+))",
                            [this](const httplib::Request& req, httplib::Response& res) {
                                {
                                    std::lock_guard lock(mutex);
                                    ports.push_back(req.remote_port);
                                }
                                res.set_content("page " + std::string(req.matches[1]), "text/html");
                            });
        server.start();
    }
    std::string url(int n) { return server.url("/n/" + std::to_string(n)); }
    // Each distinct client port stands for one connection.
    std::set<int> distinctPorts()
    {
        std::lock_guard lock(mutex);
        return {ports.begin(), ports.end()};
    }
    size_t requests()
    {
        std::lock_guard lock(mutex);
        return ports.size();
    }

    std::mutex mutex;
    std::vector<int> ports;
    TestServer server;
};

TEST_F(Reuse, AnHttpClientSendsASeriesOfGetsOverOneConnection)
{
    HttpClients clients;
    HttpClient* client = clients.client(HttpClientId::FollowA);
    // Compared as a difference, so connections opened by earlier tests do not count.
    const qint64 before = Net::connectionsOpened();
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(client->get(QByteArray::fromStdString(url(n))), "page " + QByteArray::number(n));
    EXPECT_EQ(requests(), 5u);
    EXPECT_EQ(distinctPorts().size(), 1u);
    EXPECT_EQ(Net::connectionsOpened() - before, 1);
}

TEST_F(Reuse, ConcurrentGetsEachHaveTheirOwnConnection)
{
    HttpClients clients;
    HttpClient* client = clients.client(HttpClientId::FollowB);
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i)
                if (client->get(QByteArray::fromStdString(url(t * 10 + i))) ==
                    "page " + QByteArray::number(t * 10 + i))
                    ++good;
        });
    for (auto& t : threads)
        t.join();
    // 4 threads times 5 gets make 20 matching bodies.
    EXPECT_EQ(good, 20);
    // Four connections at a time; the server closes each after five requests.
    EXPECT_LE(distinctPorts().size(), 8u);
}

TEST_F(Reuse, ADownloaderReusesItsConnectionForTheNextRequest)
{
    // Downloader reports through a Qt signal, so an application object must exist before it is
    // used.
    Wait::ensureApp();
    Downloader down;
    QList<quint32> results;
    QObject::connect(&down, &Downloader::finished,
                     [&](const DownloadResult& r) { results << r.code; });
    // Each download is awaited before the next one starts, so the three requests are sequential
    // and can share one connection.
    for (int n = 0; n < 3; ++n) {
        down.download({QString::fromStdString(url(n))});
        ASSERT_TRUE(Wait::until([&] { return results.size() == n + 1; }));
    }
    // A code of 0 is expected for each of the three downloads.
    EXPECT_EQ(results, QList<quint32>({0, 0, 0}));
    EXPECT_EQ(distinctPorts().size(), 1u);
}

TEST(ReuseClosed, AServerThatClosesGetsAFreshConnectionEachTime)
{
    // Three gets against this server must open three connections, so the client never reuses a
    // connection this server has finished with.
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(200, "OK", "closed"));
    });
    HttpClients clients;
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(
            clients.client(HttpClientId::FollowA)->get(QByteArray::fromStdString(server.url())),
            "closed");
    EXPECT_EQ(server.connections(), 3);
}

// ---------------------------------------------------------------------------------------------
// Cancel

TEST(Cancel, WakesAWaitingTransferAtOnce)
{
    RawServer silent(Hostile::handler(Hostile::Case::Silent));
    Net::Request request;
    request.url = QByteArray::fromStdString(silent.url());
    Net::Cancel cancel;
    Net::Outcome outcome;
    // perform runs on its own thread. Waiting until the server has seen one head makes sure the
    // transfer is waiting for a reply when cancel is called.
    std::thread transfer([&] { outcome = Net::perform(request, {}, cancel); });
    ASSERT_TRUE(Wait::until([&] { return silent.heads().size() == 1; }));
    cancel.cancel();
    transfer.join();
    EXPECT_TRUE(outcome.cancelled);
    // A cancel shows up both in the cancelled flag and as libcurl's aborted-by-callback code.
    EXPECT_EQ(outcome.code, CURLE_ABORTED_BY_CALLBACK);
}

TEST(Cancel, AHookThatSaysStopEndsTheTransfer)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(200, "OK", std::string(100000, 'x')));
    });
    Net::Request request;
    request.url = QByteArray::fromStdString(server.url());
    Net::Hooks hooks;
    qint64 got = 0;
    // Returning false once 1000 bytes have arrived asks the transfer to stop. The 200 status has
    // already been read by then, and the total stays below the 100000-byte body.
    hooks.body = [&](const char*, size_t size) {
        got += qint64(size);
        return got < 1000;
    };
    Net::Cancel cancel;
    const Net::Outcome outcome = Net::perform(request, hooks, cancel);
    EXPECT_TRUE(outcome.stoppedByHook);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_LT(got, 100000);
}

} // namespace
