// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/closedport.h"
#include "common/netserver.h"
#include "common/testserver.h"
#include "net/httpclient.h"

#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// Pairs a URL as given with the exact bytes wireForm must yield. The cases show that spaces,
// control bytes, DEL and bytes above 0x7F are percent-encoded with upper-case hex. Existing
// escapes, even invalid ones such as %zz or a lone %, stay as they are, and so do '+', parentheses
// and '|'. A '#' inside the query is encoded, but one after the path is kept as a fragment.
struct WireCase
{
    const char* in;
    const char* out;
};

class WireForm : public ::testing::TestWithParam<WireCase>
{
};

TEST_P(WireForm, EncodesOnlyWhatARequestTargetCannotHold)
{
    EXPECT_EQ(HttpClient::wireForm(GetParam().in), QByteArray(GetParam().out));
}

// The host:port cases show a query may follow the port with no path, and the last case expects an
// empty input to give an empty output.
INSTANTIATE_TEST_SUITE_P(
    Cases, WireForm,
    ::testing::Values(WireCase{"http://h/s?q=a b", "http://h/s?q=a%20b"},
                      WireCase{"http://h/s?q=a+b(c)|d", "http://h/s?q=a+b(c)|d"},
                      WireCase{"http://h/s?q=%41%zz%", "http://h/s?q=%41%zz%"},
                      WireCase{"http://h/s?q=\xd6\xd0\xce\xc4", "http://h/s?q=%D6%D0%CE%C4"},
                      WireCase{"http://h/s?q=\t\r\n\x7f", "http://h/s?q=%09%0D%0A%7F"},
                      WireCase{"http://h/a b/c?x", "http://h/a%20b/c?x"},
                      WireCase{"http://h/p#frag", "http://h/p#frag"},
                      WireCase{"http://h/s?q=C#&n=1", "http://h/s?q=C%23&n=1"},
                      WireCase{"http://h:81", "http://h:81"},
                      WireCase{"http://h:81?q= ", "http://h:81?q=%20"}, WireCase{"", ""}));

// Builds a complete 200 response around body with RawServer's helper, for handlers that always
// succeed.
std::string okBody(const std::string& body)
{
    return RawServer::response(200, "OK", body);
}

TEST(HttpClient, SendsTheRequestTargetInWireForm)
{
    RawServer server([](RawServer& s, int fd, const std::string&) { s.send(fd, okBody("x")); });
    HttpClients clients;
    // The path keeps a dot segment, and the query mixes a space, two raw high bytes, '+',
    // parentheses, '|', an existing %41 escape and a '#'.
    const QByteArray url =
        QByteArray::fromStdString(server.url("/a/../s")) + "?q=mp3 \xd6\xd0+(x)|y%41&z=C#";
    EXPECT_EQ(clients.client(HttpClientId::FollowA)->get(url), "x");
    // The expected line shows the dot segment is sent unresolved and only the space, the high
    // bytes and the '#' are escaped.
    EXPECT_EQ(server.requestLine(), "GET /a/../s?q=mp3%20%D6%D0+(x)|y%41&z=C%23 HTTP/1.1");
    // No user agent of our own, and no compression asked for (the body must come unchanged).
    const std::string head = server.heads().at(0);
    EXPECT_EQ(head.find("User-Agent"), std::string::npos) << head;
    EXPECT_EQ(head.find("Accept-Encoding"), std::string::npos) << head;
}

TEST(HttpClient, ReturnsTheBodyByteForByte)
{
    std::string body;
    // Since 7 is odd, i * 7 taken as a char cycles through all 256 byte values, zero included (i =
    // 37 gives 259, stored as 3). So 70000 bytes test that nothing is dropped, cut at a NUL or
    // transcoded.
    for (int i = 0; i < 70000; ++i)
        body += char(i * 7);
    TestServer server;
    server.server().Get("/bin", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");
    });
    server.start();
    HttpClients clients;
    const QByteArray got =
        clients.client(HttpClientId::Quiet)->get(QByteArray::fromStdString(server.url("/bin")));
    EXPECT_EQ(got.toStdString(), body);
}

// Collects the client's signals as text in arrival order; the mutex lets add run on whatever
// thread emits.
struct Recorder
{
    std::mutex mutex;
    QStringList events;

    // The connections have no context object, so each lambda runs in the emitting thread and uses
    // this. The Recorder must therefore outlive every emission from the client.
    void attach(HttpClient* c)
    {
        QObject::connect(c, &HttpClient::status, [this](const QString& s) { add("status " + s); });
        QObject::connect(c, &HttpClient::workBegin,
                         [this](qint64 n) { add(QStringLiteral("begin %1").arg(n)); });
        QObject::connect(c, &HttpClient::work,
                         [this](qint64 n) { add(QStringLiteral("work %1").arg(n)); });
        QObject::connect(c, &HttpClient::workEnd, [this] { add("end"); });
    }
    void add(const QString& e)
    {
        std::lock_guard lock(mutex);
        events << e;
    }
};

TEST(HttpClient, ProgressEventsComeInOrder)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, okBody(std::string(8192, 'a')));
    });
    HttpClients clients;
    Recorder rec;
    rec.attach(clients.client(HttpClientId::FollowC));
    clients.client(HttpClientId::FollowC)->get(QByteArray::fromStdString(server.url("/")));

    // At least six events are needed: three status lines, begin, one or more work steps, the
    // closing status and end.
    ASSERT_GE(rec.events.size(), 6) << rec.events.join('|').toStdString();
    EXPECT_EQ(rec.events.first(), "status 正在解析主机名 127.0.0.1…");
    EXPECT_EQ(rec.events.at(1), "status Connecting to 127.0.0.1.");
    EXPECT_EQ(rec.events.at(2), "status 已连接");
    // begin carries the announced Content-Length of 8192 bytes.
    EXPECT_EQ(rec.events.at(3), "begin 8192");
    // The last work event must equal the full body size.
    EXPECT_EQ(rec.events.at(rec.events.size() - 3), "work 8192");
    EXPECT_EQ(rec.events.at(rec.events.size() - 2), "status 已断开");
    EXPECT_EQ(rec.events.last(), "end");
    // Every event between begin and the closing status must be a work step.
    for (int i = 4; i < rec.events.size() - 2; ++i)
        EXPECT_TRUE(rec.events.at(i).startsWith("work ")) << rec.events.at(i).toStdString();
}

TEST(HttpClient, UnannouncedSizeBeginsWithMinusOneAndClient7IsSilent)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        // Without Content-Length and with Connection: close, the body ends only when the server
        // closes, so no size can be announced.
        s.send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabc");
    });
    HttpClients clients;
    Recorder rec4, rec7;
    rec4.attach(clients.client(HttpClientId::FollowC));
    rec7.attach(clients.client(HttpClientId::Quiet));
    EXPECT_EQ(clients.client(HttpClientId::FollowC)->get(QByteArray::fromStdString(server.url())),
              "abc");
    EXPECT_EQ(clients.client(HttpClientId::Quiet)->get(QByteArray::fromStdString(server.url())),
              "abc");
    // FollowC's begin reports -1 for the unknown size, while the Quiet instance emits nothing at
    // all.
    EXPECT_TRUE(rec4.events.contains("begin -1"));
    EXPECT_TRUE(rec7.events.isEmpty());
}

class HttpClientFailures : public ::testing::Test
{
  protected:
    // Routes a plain page, a single redirect, an endless redirect chain, a counted chain, a
    // redirect to a file: URL and a page that answers with any status named in its path.
    void SetUp() override
    {
        auto& s = server.server();
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("target", "text/plain");
        });
        s.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/ok", 302);
        });
        // Each /loop/N redirects to /loop/N+1, so the chain never ends and only a redirect limit
        // can stop the get.
        s.Get(R"(/loop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect("/loop/" + std::to_string(std::stoi(req.matches[1]) + 1), 301);
        });
        // /hops/N takes N redirects before it answers; /hops/0 answers at once.
        s.Get(R"(/hops/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            if (left == 0)
                res.set_content("arrived", "text/plain");
            else
                res.set_redirect("/hops/" + std::to_string(left - 1), 302);
        });
        s.Get("/tofile", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd", 302);
        });
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("error page", "text/html");
        });
        server.start();
    }
    QByteArray url(const std::string& path) { return QByteArray::fromStdString(server.url(path)); }

    // Returns the status carried by the HttpError that the get throws. If the get succeeds, it
    // records a test failure and returns -1, which matches no expected status.
    int failStatus(int client, const std::string& path)
    {
        try {
            clients.client(HttpClientId(client))->get(url(path));
        } catch (const HttpError& e) {
            return e.status();
        }
        ADD_FAILURE() << path << " did not fail";
        return -1;
    }

    TestServer server;
    HttpClients clients;
};

TEST_F(HttpClientFailures, ErrorStatusesThrowWithTheStatus)
{
    for (int status : {400, 401, 404, 407, 500, 503})
        EXPECT_EQ(failStatus(1, "/status/" + std::to_string(status)), status);
}

TEST_F(HttpClientFailures, RedirectsFollowedOnlyByTheFollowingInstances)
{
    // Instances 1, 3, 4 and 5 follow the 302 to /ok.
    for (int n : {1, 3, 4, 5})
        EXPECT_EQ(clients.client(HttpClientId(n))->get(url("/moved")), "target") << n;
    // Instances 2, 6 and 7 do not follow it; they throw with the 302 itself.
    for (int n : {2, 6, 7})
        EXPECT_EQ(failStatus(n, "/moved"), 302) << n;
    // Fifteen redirects succeed and sixteen fail, so at most fifteen hops are followed. The
    // endless loop must also end in an error.
    EXPECT_EQ(clients.client(HttpClientId::FollowA)->get(url("/hops/15")), "arrived");
    // The returned status is not checked here; failStatus fails the test by itself if nothing is
    // thrown.
    failStatus(1, "/hops/16");
    failStatus(1, "/loop/0");
}

TEST_F(HttpClientFailures, FetchReportsStatusTypeAndTheAddressReachedAfterRedirects)
{
    const HttpResponse r = clients.client(HttpClientId::FollowA)->fetch(url("/moved"), {});
    EXPECT_EQ(r.body, "target");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.contentType, "text/plain");
    // finalUrl is the address reached after the redirect, not the one requested.
    EXPECT_EQ(r.finalUrl, url("/ok"));
}

TEST_F(HttpClientFailures, EachFailureNamesItsKind)
{
    using Kind = HttpError::Kind;
    // After a missing throw, Transport is returned only so the lambda has a value; ADD_FAILURE has
    // already marked the test failed.
    const auto kindOf = [&](int client, const std::string& path) {
        try {
            clients.client(HttpClientId(client))->get(url(path));
        } catch (const HttpError& e) {
            return e.kind();
        }
        ADD_FAILURE() << path << " did not fail";
        return Kind::Transport;
    };
    EXPECT_EQ(kindOf(1, "/status/404"), Kind::Status);
    EXPECT_EQ(kindOf(2, "/moved"), Kind::Redirect);
    // A redirect to a file: URL counts as a transport error, not a Redirect.
    EXPECT_EQ(kindOf(1, "/tofile"), Kind::Transport);
    // A 3-byte limit against the 6-byte body "target" must give TooLarge.
    clients.client(HttpClientId::FollowA)->setMaxBodySize(3);
    EXPECT_EQ(kindOf(1, "/ok"), Kind::TooLarge);
}

TEST_F(HttpClientFailures, RedirectToAFileAddressIsRefused)
{
    failStatus(1, "/tofile");
}

TEST_F(HttpClientFailures, TransportFailuresThrow)
{
    const ClosedPort refused;
    EXPECT_THROW(
        clients.client(HttpClientId::FollowA)->get(QByteArray::fromStdString(refused.url())),
        HttpError);
    // A refused port, an unresolvable address, a file: URL and an ftp: URL must all throw.
    EXPECT_THROW(clients.client(HttpClientId::FollowA)->get(unresolvableUrl), HttpError);
    EXPECT_THROW(clients.client(HttpClientId::FollowA)->get("file:///etc/passwd"), HttpError);
    EXPECT_THROW(clients.client(HttpClientId::FollowA)->get("ftp://127.0.0.1/"), HttpError);
}

TEST(HttpClient, CookiesAreKeptPerInstance)
{
    TestServer server;
    server.server().Get("/set", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Set-Cookie", "sid=42; Path=/");
        res.set_content("set", "text/plain");
    });
    server.server().Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Cookie"), "text/plain");
    });
    server.start();
    HttpClients clients;
    const auto url = [&](const char* p) { return QByteArray::fromStdString(server.url(p)); };
    clients.client(HttpClientId::FollowA)->get(url("/set"));
    EXPECT_EQ(clients.client(HttpClientId::FollowA)->get(url("/echo")), "sid=42");
    // NoFollowA keeps its own cookies, so the cookie set through FollowA is absent and the echoed
    // Cookie header is empty.
    EXPECT_EQ(clients.client(HttpClientId::NoFollowA)->get(url("/echo")), "");
}

TEST(HttpClient, ConcurrentGetsOnOneInstanceAreIndependent)
{
    TestServer server;
    server.server().Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        // Each path sets a distinct cookie and returns 1000 + n bytes. A body of the wrong length
        // would show a response crossing over to another thread's get.
        res.set_header("Set-Cookie", "c" + std::string(req.matches[1]) + "=1");
        res.set_content(std::string(1000 + std::stoi(req.matches[1]), 'x'), "text/plain");
    });
    server.start();
    HttpClients clients;
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    // 8 threads times 5 gets make 40. n = t * 10 + i keeps every path distinct; t = 3 and i = 4
    // give /n/34 and a 1034-byte body.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                const int n = t * 10 + i;
                const QByteArray body =
                    clients.client(HttpClientId::FollowB)
                        ->get(QByteArray::fromStdString(server.url("/n/" + std::to_string(n))));
                if (body.size() == 1000 + n)
                    ++good;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(good, 40);
}

TEST(HttpClient, ProxyWithUserAndPassword)
{
    RawServer proxy([](RawServer& s, int fd, const std::string& head) {
        // "user:secret" in base64
        if (head.find("Proxy-Authorization: Basic dXNlcjpzZWNyZXQ=") != std::string::npos)
            s.send(fd, okBody("via proxy"));
        else
            s.send(fd, RawServer::response(407, "Proxy Authentication Required", "",
                                           "Proxy-Authenticate: Basic realm=\"p\"\r\n"));
    });
    HttpClients clients;
    clients.client(HttpClientId::NoFollowA)
        ->setProxy({"127.0.0.1", proxy.port(), "user", "secret"});
    // The .invalid domain can never resolve, so a body can only come through the proxy. The space
    // in the query is sent encoded in the absolute-form request line.
    EXPECT_EQ(clients.client(HttpClientId::NoFollowA)->get("http://search.example.invalid/s?q=a b"),
              "via proxy");
    // Reads the last head received, because an earlier attempt without credentials may have drawn
    // the 407.
    EXPECT_EQ(proxy.requestLine(proxy.heads().size() - 1),
              "GET http://search.example.invalid/s?q=a%20b HTTP/1.1");
    // Without credentials the proxy's refusal is an error.
    clients.client(HttpClientId::NoFollowA)->setProxy({"127.0.0.1", proxy.port(), "", ""});
    EXPECT_THROW(clients.client(HttpClientId::NoFollowA)->get("http://search.example.invalid/"),
                 HttpError);
}

TEST(HttpClient, CancelStopsAStalledGet)
{
    std::atomic<bool> cancel{false};
    // Cancelled once the request has arrived and the get waits for an answer.
    RawServer server([&cancel](RawServer& s, int, const std::string&) {
        // Setting the flag inside the handler means the request has reached the server before the
        // cancel. The handler then holds the connection silent for up to 30 seconds, so only the
        // cancel can end the get soon.
        cancel = true;
        s.waitForStop(std::chrono::seconds(30));
    });
    HttpClients clients;
    try {
        clients.client(HttpClientId::FollowA)
            ->get(QByteArray::fromStdString(server.url()), &cancel);
        ADD_FAILURE() << "not cancelled";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::Cancelled);
    }
}

TEST(HttpClient, UserAgentIsSentOnlyWhenGiven)
{
    RawServer server([](RawServer& s, int fd, const std::string&) { s.send(fd, okBody("x")); });
    HttpClients clients;
    RequestOptions options;
    options.userAgent = "Mozilla/4.0 (compatible; test)";
    EXPECT_EQ(clients.client(HttpClientId::FollowA)
                  ->fetch(QByteArray::fromStdString(server.url()), options)
                  .body,
              "x");
    // Matches the whole header line with CRLF on both sides, so the text found inside some other
    // header would not count.
    EXPECT_NE(server.heads().at(0).find("\r\nUser-Agent: Mozilla/4.0 (compatible; test)\r\n"),
              std::string::npos)
        << server.heads().at(0);
}

TEST(HttpClient, TimeOutEndsAStalledFetchAndSaysSo)
{
    RawServer server(
        [](RawServer& s, int, const std::string&) { s.waitForStop(std::chrono::seconds(30)); });
    HttpClients clients;
    RequestOptions options;
    // A 200 ms limit against a server that stays silent for up to 30 seconds.
    options.timeoutMs = 200;
    try {
        clients.client(HttpClientId::FollowA)
            ->fetch(QByteArray::fromStdString(server.url()), options);
        ADD_FAILURE() << "no time-out";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::Timeout);
        EXPECT_NE(std::string(e.what()).find("timed out"), std::string::npos) << e.what();
    }
}

TEST(HttpClient, OversizedBodyFailsInsteadOfFillingMemory)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, okBody(std::string(5000, 'z')));
    });
    HttpClients clients;
    // A 1000-byte limit against a 5000-byte body must throw instead of returning the body.
    clients.client(HttpClientId::FollowA)->setMaxBodySize(1000);
    EXPECT_THROW(
        clients.client(HttpClientId::FollowA)->get(QByteArray::fromStdString(server.url())),
        HttpError);
}

} // namespace
