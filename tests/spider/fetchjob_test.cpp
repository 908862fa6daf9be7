// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/hostileserver.h"
#include "common/netserver.h"
#include "common/testserver.h"
#include "common/wait.h"
#include "spider/fetchjob.h"

#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <set>

namespace {

// Runs one FetchJob to completion. start takes a callback that fulfils a promise, and the caller
// blocks on it. The job is then joined before its result is taken, so its thread has ended when
// the result is read. The referrer is always the same fixed value.
FetchResult fetch(const std::string& url, const FetchSettings& settings, qint64 timeoutMs = 5000)
{
    FetchJob job(QByteArray::fromStdString(url), "http://referrer.invalid/", settings, timeoutMs);
    std::promise<void> done;
    job.start([&] { done.set_value(); });
    done.get_future().wait();
    job.join();
    return job.takeResult();
}

// Four separate jobs to one server all arrive from one client port, so the connection is kept and
// reused from one job to the next. Each request is sent as HTTP/1.0.
TEST(FetchJob, PagesOfOneScanShareAConnection)
{
    TestServer server;
    std::mutex mutex;
    std::vector<int> ports;
    std::vector<std::string> versions;
    // The handler runs on server threads, so the port and version lists are guarded by the mutex.
    server.server().Get(R"(/p/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        ports.push_back(req.remote_port);
        versions.push_back(req.version);
        res.set_content("<html>" + std::string(req.matches[1]) + "</html>", "text/html");
    });
    server.start();
    FetchSettings settings;
    settings.proxyType = PROXY_DIRECT;
    for (int n = 0; n < 4; ++n) {
        const FetchResult r = fetch(server.url("/p/" + std::to_string(n)), settings);
        EXPECT_TRUE(r.success) << n;
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, "<html>" + QByteArray::number(n) + "</html>");
    }
    std::lock_guard lock(mutex);
    EXPECT_EQ(std::set<int>(ports.begin(), ports.end()).size(), 1u);
    EXPECT_EQ(versions, std::vector<std::string>(4, "HTTP/1.0"));
}

// The 302 from /start to /end is followed. Status, content type, length and raw headers all come
// from the final 200 answer; the length is 8, the size of "<p>x</p>". The server sees two
// requests.
TEST(FetchJob, KeepsTheHeadAndTypeOfTheFinalAnswer)
{
    RawServer server([](RawServer& s, int fd, const std::string& head) {
        if (head.find("GET /start ") != std::string::npos)
            s.send(fd, RawServer::response(302, "Found", "", "Location: /end\r\n"));
        else
            s.send(fd, RawServer::response(200, "OK", "<p>x</p>",
                                           "Content-Type: text/html; charset=gb2312\r\n"));
    });
    FetchSettings settings;
    settings.proxyType = PROXY_DIRECT;
    const FetchResult r = fetch(server.url("/start"), settings);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.contentType, "text/html; charset=gb2312");
    EXPECT_EQ(r.contentLength, 8);
    EXPECT_TRUE(r.headers.startsWith("HTTP/1.1 200 OK\r\n")) << r.headers.toStdString();
    EXPECT_EQ(server.heads().size(), 2u);
}

// With the right user name and password, the 401 is answered by a request that carries
// credentials, and that request gets the page. With a wrong password the result is a plain failure
// with status 401, not a skip.
TEST(FetchJob, AskedAgainWithCredentialsOnce)
{
    RawServer server([](RawServer& s, int fd, const std::string& head) {
        if (head.find("Authorization: Basic dTpw") != std::string::npos) // "u:p"
            s.send(fd, RawServer::response(200, "OK", "<b>in</b>", "Content-Type: text/html\r\n"));
        else
            s.send(fd, RawServer::response(401, "Unauthorized", "",
                                           "WWW-Authenticate: Basic realm=\"r\"\r\n"));
    });
    FetchSettings settings;
    settings.proxyType = PROXY_DIRECT;
    settings.userName = "u";
    settings.password = "p";
    FetchResult r = fetch(server.url("/"), settings);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.body, "<b>in</b>");
    settings.password = "wrong";
    r = fetch(server.url("/"), settings);
    EXPECT_FALSE(r.success);
    EXPECT_FALSE(r.skipped);
    EXPECT_EQ(r.status, 401);
}

// The server reads the request and never answers. Once the request head has arrived, abort makes
// the job finish well before its 60000 ms time-out. The callback is still called, and the result
// is marked skipped and unsuccessful.
TEST(FetchJob, AbortReturnsAtOnceAsSkipped)
{
    RawServer silent(Hostile::handler(Hostile::Case::Silent));
    FetchSettings settings;
    settings.proxyType = PROXY_DIRECT;
    FetchJob job(QByteArray::fromStdString(silent.url()), {}, settings, 60000);
    std::promise<void> done;
    job.start([&] { done.set_value(); });
    ASSERT_TRUE(Wait::until([&] { return !silent.heads().empty(); }));
    job.abort();
    done.get_future().wait();
    job.join();
    EXPECT_TRUE(job.result().skipped);
    EXPECT_FALSE(job.result().success);
}

} // namespace
