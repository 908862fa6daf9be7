// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/closedport.h"
#include "common/hostileserver.h"
#include "common/netserver.h"
#include "common/wait.h"
#include "net/downloader.h"

#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>

namespace {

// ---------------------------------------------------------------------------------------------
// Tables and wire values

struct CodeText
{
    quint32 code;
    const char* text;
};

class BindResultTable : public ::testing::TestWithParam<CodeText>
{
};
// Codes outside the table give "Error: " followed by the code read as a signed 32-bit value, e.g.
// 0x800C0012 = 2148270098, minus 2^32, is -2146697198.
TEST_P(BindResultTable, Text)
{
    EXPECT_EQ(BindResultText(GetParam().code).toStdString(), GetParam().text);
}
INSTANTIATE_TEST_SUITE_P(
    Codes, BindResultTable,
    ::testing::Values(CodeText{0, "Download complete..."}, CodeText{0x80004004, "Cancelled ..."},
                      CodeText{0x800401E4, "A moniker could not be created because of invalid "
                                           "URL syntax."},
                      CodeText{0x8007000E, "There was insufficient memory ..."},
                      CodeText{0x800C0005, "The server or proxy was not found."},
                      CodeText{0x800C000B, "The Internet connection has timed out."},
                      CodeText{0x800C0016, "The requested resource could not be locked."},
                      CodeText{0x800C0012, "Error: -2146697198"},
                      CodeText{0x80070002, "Error: -2147024894"}, CodeText{1, "Error: 1"}));

TEST(DownloadCodeTables, StatusAndResponseTexts)
{
    // 0 and 15 fall outside the status codes checked here and give "Bindstatus Unknown". Response
    // codes missing from the table, such as 0, 299 and 418, give "Unknown Response".
    EXPECT_EQ(BindStatusText(1), "Finding resource...");
    EXPECT_EQ(BindStatusText(5), "Downloading data...");
    EXPECT_EQ(BindStatusText(11), "Sending request...");
    EXPECT_EQ(BindStatusText(14), "Cache file name available...");
    EXPECT_EQ(BindStatusText(0), "Bindstatus Unknown");
    EXPECT_EQ(BindStatusText(15), "Bindstatus Unknown");
    EXPECT_EQ(ResponseCodeText(200), "OK");
    EXPECT_EQ(ResponseCodeText(302), "Moved Temporarily");
    EXPECT_EQ(ResponseCodeText(406), "None Acceptable");
    EXPECT_EQ(ResponseCodeText(505), "HTTP Version Not Supported");
    EXPECT_EQ(ResponseCodeText(0), "Unknown Response");
    EXPECT_EQ(ResponseCodeText(299), "Unknown Response");
    EXPECT_EQ(ResponseCodeText(418), "Unknown Response");
}

// ---------------------------------------------------------------------------------------------
// Requests against loopback servers

class DownloaderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Wait::ensureApp();
        down = std::make_unique<Downloader>();
        // Each progress signal is logged as "progress <status>"; for the data status the bytes and
        // total are appended, as in "progress 5 11/11".
        QObject::connect(down.get(), &Downloader::progress,
                         [this](quint64, quint32 status, qint64 bytes, qint64 total) {
                             QString line = QStringLiteral("progress %1").arg(status);
                             if (status == BindStatus::DownloadingData)
                                 line += QStringLiteral(" %1/%2").arg(bytes).arg(total);
                             log << line;
                         });
        // Every finished result is kept, so tests can read both the last one and the count.
        QObject::connect(down.get(), &Downloader::finished,
                         [this](const DownloadResult& r) { results << r; });
    }
    // Runs one request to its end.
    DownloadResult run(const DownloadRequest& request)
    {
        // The count before the call makes the wait end on this request's result, not an earlier
        // one.
        const qsizetype before = results.size();
        down->download(request);
        EXPECT_TRUE(Wait::until([&] { return results.size() > before; }));
        // If the wait timed out, an empty result is returned instead of calling last() on an empty
        // list.
        return results.isEmpty() ? DownloadResult() : results.last();
    }
    DownloadResult run(const std::string& url) { return run({QString::fromStdString(url)}); }
    // The progress codes with the repeated data lines folded.
    QString shape() const
    {
        // Only adjacent duplicates are folded, and each data line is first cut to "progress 5". So
        // "progress 5 3/11, progress 5 11/11" becomes one "progress 5", while a status that comes
        // back later, as after a redirect, still shows twice.
        QStringList out;
        for (const QString& e : log) {
            const QString key = e.startsWith("progress 5 ") ? "progress 5" : e;
            if (out.isEmpty() || out.last() != key)
                out << key;
        }
        return out.join(", ");
    }

    std::unique_ptr<Downloader> down;
    QStringList log;
    QList<DownloadResult> results;
};

TEST_F(DownloaderTest, OkAnswerGoesThroughEveryStepInOrder)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(200, "OK", "hello world", "Content-Type: text/plain\r\n"));
    });
    DownloadRequest request{QString::fromStdString(server.url("/page"))};
    request.userAgent = "Agent/1";
    // The empty entry is dropped, and the extra header goes out after the agent line.
    request.headerLines = {"", "X-Extra: 1"};
    const DownloadResult r = run(request);
    EXPECT_EQ(shape().toStdString(),
              "progress 1, progress 2, progress 11, progress 13, progress 4, progress 5, "
              "progress 6");
    // "hello world" is 11 bytes, so the last data step reports 11 of 11.
    EXPECT_TRUE(log.contains("progress 5 11/11"));
    EXPECT_EQ(r.code, DownloadCode::Ok);
    EXPECT_EQ(r.responseCode, 200);
    EXPECT_EQ(r.body, "hello world");
    // Our headers go out in their order; an empty line is not sent.
    const std::string head = server.heads().at(0);
    const auto ua = head.find("User-agent: Agent/1\r\n");
    const auto extra = head.find("X-Extra: 1\r\n");
    ASSERT_NE(ua, std::string::npos) << head;
    ASSERT_NE(extra, std::string::npos) << head;
    EXPECT_LT(ua, extra);
    // The only blank line must be the head's terminator at its very end; a sent empty entry would
    // put "\r\n\r\n" earlier.
    EXPECT_EQ(head.find("\r\n\r\n"), head.size() - 4) << "no empty header line";
    // Once finished has been emitted, no request is counted as running.
    EXPECT_EQ(down->runningCount(), 0);
}

TEST_F(DownloaderTest, InvalidAddressFinishesAtOnce)
{
    for (const char* url : {"", "not an address", "http//x", "http://"}) {
        const qsizetype before = results.size();
        down->download({QString::fromLatin1(url)});
        // Before download() returns.
        ASSERT_EQ(results.size(), before + 1) << url;
        EXPECT_EQ(results.last().code, DownloadCode::InvalidUrlSyntax) << url;
    }
    down->download({QStringLiteral("gopher://127.0.0.1/")});
    EXPECT_EQ(results.last().code, DownloadCode::UnknownProtocol);
    EXPECT_TRUE(log.isEmpty());
}

// How an answer's head ends a request: the code, the status kept, and whether any of the body
// was read.
struct HeadCase
{
    const char* name;
    int status;
    std::string body;
    bool headOnly;
    quint32 code;
    const char* bodyKept;
};

// Lets gtest print a case by its name in failure messages instead of the struct's bytes.
void PrintTo(const HeadCase& c, std::ostream* os)
{
    *os << c.name;
}

class DownloaderHead : public DownloaderTest, public ::testing::WithParamInterface<HeadCase>
{
};

TEST_P(DownloaderHead, EndsTheRequest)
{
    const HeadCase& c = GetParam();
    RawServer server([&c](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(c.status, "Status", c.body));
    });
    DownloadRequest request{QString::fromStdString(server.url())};
    request.headOnly = c.headOnly;
    const DownloadResult r = run(request);
    EXPECT_EQ(r.code, c.code) << std::hex << r.code;
    EXPECT_EQ(r.responseCode, c.status);
    EXPECT_EQ(r.body, c.bodyKept);
    // A data step is logged exactly when some of the body was kept.
    EXPECT_EQ(shape().contains("progress 5"), *c.bodyKept != 0) << shape().toStdString();
}

// A 404 aborts without reading the body, while a 503 without headOnly is read through and ends Ok.
// headOnly always aborts with no body, even for a 200 with 100000 bytes, and an empty 200 ends Ok
// with no data step.
INSTANTIATE_TEST_SUITE_P(
    Answers, DownloaderHead,
    ::testing::Values(HeadCase{"clientError", 404, "missing page", false, DownloadCode::Abort, ""},
                      HeadCase{"emptyBody", 200, "", false, DownloadCode::Ok, ""},
                      HeadCase{"serverError", 503, "busy", false, DownloadCode::Ok, "busy"},
                      HeadCase{"headOnly", 200, std::string(100000, 'x'), true, DownloadCode::Abort,
                               ""},
                      HeadCase{"headOnlyServerError", 503, "busy", true, DownloadCode::Abort, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloaderTest, HeadersThenSilenceTimesOutWithTheStatusKept)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        // Announces 100 bytes, sends 2, then keeps the connection open until the server stops or
        // 30 s pass. The 300 ms timeout ends the request with the status and the 2 bytes kept.
        s.send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab");
        s.waitForStop(std::chrono::seconds(30));
    });
    DownloadRequest request{QString::fromStdString(server.url())};
    request.timeOutMs = 300;
    const DownloadResult r = run(request);
    EXPECT_EQ(r.code, DownloadCode::TimedOut);
    EXPECT_EQ(r.responseCode, 200);
    EXPECT_EQ(r.body, "ab");
}

TEST_F(DownloaderTest, TransportFailuresMapToBindingCodes)
{
    const ClosedPort gone;
    // A name that cannot be resolved and a port where nothing accepts give different codes.
    EXPECT_EQ(run(unresolvableUrl).code, DownloadCode::HostNotFound);
    EXPECT_EQ(run(gone.url()).code, DownloadCode::CannotConnect);
}

TEST_F(DownloaderTest, RedirectsAreFollowedButNotToFiles)
{
    RawServer server([](RawServer& s, int fd, const std::string& head) {
        // rfind with position 0 is a starts-with test on the request line.
        if (head.rfind("GET /old", 0) == 0)
            s.send(fd, RawServer::response(301, "Moved", "", "Location: /new\r\n"));
        else if (head.rfind("GET /file", 0) == 0)
            s.send(fd, RawServer::response(302, "Found", "", "Location: file:///etc/passwd\r\n"));
        else
            s.send(fd, RawServer::response(200, "OK", "new"));
    });
    const DownloadResult moved = run(server.url("/old"));
    // A followed redirect shows up as step 3 followed by step 2 again for the new location.
    EXPECT_TRUE(shape().contains("progress 3, progress 2")) << shape().toStdString();
    EXPECT_EQ(moved.code, DownloadCode::Ok);
    EXPECT_EQ(moved.body, "new");
    // A redirect to a file: address is refused rather than followed.
    EXPECT_EQ(run(server.url("/file")).code, DownloadCode::RedirectFailed);
}

TEST_F(DownloaderTest, SeveralRequestsAtOnceAndOneAborted)
{
    RawServer server([](RawServer& s, int fd, const std::string& head) {
        if (head.rfind("GET /hang", 0) == 0) {
            s.send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab");
            s.waitForStop(std::chrono::seconds(30));
            return;
        }
        // Takes the path from the request line, e.g. "GET /r3 HTTP/1.1" gives "/r3", and echoes it
        // as the body so each result can be matched.
        const std::string path = head.substr(4, head.find(' ', 4) - 4);
        s.send(fd, RawServer::response(200, "OK", path));
    });
    const quint64 hanging = down->download({QString::fromStdString(server.url("/hang"))});
    for (int i = 0; i < 5; ++i)
        down->download({QString::fromStdString(server.url("/r" + std::to_string(i)))});
    // All six are running as soon as the calls return; download() does not wait for them.
    EXPECT_EQ(down->runningCount(), 6);
    ASSERT_TRUE(Wait::until([&] { return results.size() == 5; }));
    QStringList bodies;
    for (const DownloadResult& r : std::as_const(results))
        bodies << QString::fromLatin1(r.body);
    // Results arrive in no fixed order, so the bodies are sorted before comparing.
    bodies.sort();
    EXPECT_EQ(bodies, QStringList({"/r0", "/r1", "/r2", "/r3", "/r4"}));

    // abort takes the id that download returned, and the result carries that id.
    down->abort(hanging);
    ASSERT_TRUE(Wait::until([&] { return results.size() == 6; }));
    EXPECT_EQ(results.last().id, hanging);
    EXPECT_EQ(results.last().code, DownloadCode::Abort);
    EXPECT_EQ(down->runningCount(), 0);
}

TEST_F(DownloaderTest, RequestOutlivingItsOwnerIsStoppedQuietly)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nabc");
        s.waitForStop(std::chrono::seconds(30));
    });
    down->download({QString::fromStdString(server.url())});
    // Waits until the request is under way, with only 3 of the 100000 announced bytes sent, before
    // dropping the downloader.
    ASSERT_TRUE(Wait::until([&] { return log.contains("progress 4"); }));
    const qsizetype before = log.size();
    // Destroying the downloader while a request runs: once the workers end and pending events
    // drain, nothing new is logged and no result is delivered.
    down.reset();
    EXPECT_TRUE(Downloader::waitForWorkers(5000));
    Wait::drain();
    EXPECT_EQ(log.size(), before);
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(DownloaderTest, OwnerDestroyedByTheFinishedHandler)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(200, "OK", "abc"));
    });
    bool finished = false;
    QObject::connect(down.get(), &Downloader::finished, [&] {
        finished = true;
        // The downloader is destroyed from inside its own finished signal; the test asks only that
        // the workers end within 5000 ms and that pending events then drain.
        down.reset();
    });
    down->download({QString::fromStdString(server.url())});
    ASSERT_TRUE(Wait::until([&] { return finished; }));
    EXPECT_TRUE(Downloader::waitForWorkers(5000));
    Wait::drain();
}

} // namespace
