#include "common/hostileserver.h"
#include "common/netserver.h"
#include "common/wait.h"
#include "net/downloader.h"

#include <gtest/gtest.h>
#include <limits>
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

TEST(IEDownloadTables, StatusAndResponseTexts)
{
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

TEST(IEDownloadTables, WireValuesAndFlagWord)
{
    EXPECT_EQ(verbWireValue(BindVerb::Custom), 3);
    EXPECT_EQ(codePageWireValue(CodePageOption::Symbol), 42);
    EXPECT_EQ(codePageWireValue(CodePageOption::UTF7), 65000);
    EXPECT_EQ(codePageWireValue(CodePageOption::UTF8), 65001);
    EXPECT_EQ(bindFlag(BindInfoOption::Asynchronous), 1u);
    EXPECT_EQ(bindFlag(BindInfoOption::PullData), 0x80u);
    EXPECT_EQ(bindFlag(BindInfoOption::Reserved_3), 0x800000u);

    Wait::ensureApp();
    Downloader d;
    EXPECT_EQ(d.bindFlags(),
              0xB3u); // Asynchronous AsyncStorage GetNewestVersion NoWriteCache PullData
    d.setOptions({});
    EXPECT_EQ(d.bindFlags(), 0u);
    d.setOptions({BindInfoOption::No_UI, BindInfoOption::Hyperlink});
    EXPECT_EQ(d.bindFlags(), 0x800u + 0x400u);
    EXPECT_EQ(
        TUrlEncodeOptions({UrlEncodeOption::PostData, UrlEncodeOption::ExtraInfo}).flagWord(),
        3u);
}

TEST(IEDownloadTables, DefaultsAndIgnoredValues)
{
    Wait::ensureApp();
    Downloader d;
    EXPECT_EQ(d.timeOut(), 0);
    EXPECT_EQ(d.method(), BindVerb::Get);
    EXPECT_EQ(d.codepage(), CodePageOption::Ansi);
    EXPECT_TRUE(d.urlEncode().isEmpty());
    EXPECT_FALSE(d.security().InheritHandle);
    EXPECT_EQ(d.range().RangeBegin, 0);
    EXPECT_EQ(d.additionalHeader(), QStringList{"Content-Type: application/x-www-form-urlencoded"});
    d.setTimeOut(-5);
    EXPECT_EQ(d.timeOut(), 0);
    d.setRange({-1, 5});
    EXPECT_EQ(d.range().RangeEnd, 0);
}

struct HeaderCase
{
    const char* ua;
    qint64 begin, end;
    QStringList extra;
    const char* expected;
};

class RequestHeaders : public ::testing::TestWithParam<HeaderCase>
{
};
TEST_P(RequestHeaders, Built)
{
    const auto& c = GetParam();
    EXPECT_EQ(buildRequestHeaders(c.ua, {c.begin, c.end}, c.extra).toStdString(), c.expected);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestHeaders,
    ::testing::Values(
        HeaderCase{"UA/1", 0, 0, {"A: 1", "B: 2"}, "User-agent: UA/1\r\nA: 1\r\nB: 2\r\n"},
        HeaderCase{"", 100, 0, {}, "Range: bytes=100-\r\n"},
        HeaderCase{"", 0, 99, {}, "Range: bytes=0-99\r\n"},
        HeaderCase{"U", 5, 10, {"X: y"}, "User-agent: U\r\nRange: bytes=5-10\r\nX: y\r\n"},
        HeaderCase{"", 0, 0, {"", "X: y"}, ""}));

TEST(IEDownloadTables, ProgressTexts)
{
    EXPECT_EQ(progressTexts(-1, 0, 0).speed, "");
    auto t = progressTexts(2000, 3000, 0); // 1.5 kb/sec, size unknown
    EXPECT_EQ(t.elapsed, "0:00:02");
    EXPECT_EQ(t.speed, "1.5 kb/sec");
    EXPECT_EQ(t.estimated, "");
    t = progressTexts(1000, 4000, 12000); // 4 kb/sec, 8000 bytes left → 2 s
    EXPECT_EQ(t.speed, "4 kb/sec");
    EXPECT_EQ(t.estimated, "0:00:02");
    EXPECT_EQ(progressTexts(3000, 10000, 0).speed, "3.33 kb/sec");
    EXPECT_EQ(progressTexts(3000, 20000, 0).speed, "6.66 kb/sec"); // cut, not rounded
}

// A server announcing a length near the 64-bit limit while the data comes slowly: the
// estimate once overflowed the conversion to milliseconds (undefined behaviour; found by
// fuzzing the header handling).
TEST(IEDownloadTables, HugeAnnouncedLengthGivesABoundedEstimate)
{
    const ProgressTexts t = progressTexts(1000, 1, 9000000000000000000LL);
    EXPECT_EQ(t.elapsed, "0:00:01");
    EXPECT_EQ(t.speed, "0 kb/sec");
    EXPECT_EQ(t.estimated, "23:59:59");

    const ProgressTexts slow = progressTexts(86400000, 1, std::numeric_limits<qint64>::max());
    EXPECT_EQ(slow.estimated, "23:59:59");
}

TEST(IEDownloadTables, BindInfo)
{
    DownloadInfo info;
    info.verb = BindVerb::Post;
    info.postData = "a=1";
    BindInfo b = bindInfoFor(info, false);
    EXPECT_EQ(b.verb, 1);
    EXPECT_EQ(b.data, QByteArray("a=1\0", 4));
    b = bindInfoFor(info, true);
    EXPECT_EQ(b.verb, 0);
    EXPECT_TRUE(b.data.isEmpty());
    info.verb = BindVerb::Custom;
    info.customVerb = "PROPFIND";
    EXPECT_EQ(bindInfoFor(info, false).customVerb, "PROPFIND");
}

// ---------------------------------------------------------------------------------------------
// Requests against loopback servers

// Records every event of a component as a line of text.
struct Events
{
    QStringList log;
    QList<QByteArray> completedBodies;
    QList<quint32> results;
    int stopped = 0;
    std::function<quint32(quint32)> response; // answer of OnResponse
    std::function<void(QByteArray&)> data;

    void attach(Downloader& d)
    {
        d.OnProgress = [this](DownloadCallbacks*, quint64 p, quint64 m, quint32 code, const QString& text,
                              const QString&, const QString&, const QString&) {
            log << QStringLiteral("progress %1").arg(code);
            if (code == 5)
                log.last() += QStringLiteral(" %1/%2").arg(p).arg(m);
            Q_UNUSED(text);
        };
        d.OnBeginningTransaction = [this](DownloadCallbacks*, const QString&, const QString&, quint32,
                                          const QString& extra) -> quint32 {
            log << "begin " + QString(extra).replace("\r\n", "|");
            return 0;
        };
        d.OnResponse = [this](DownloadCallbacks*, quint32 code, const QString&, const QString&,
                              const QString&) -> quint32 {
            log << QStringLiteral("response %1").arg(code);
            return response ? response(code) : 0;
        };
        d.OnData = [this](DownloadCallbacks*, QByteArray& block) {
            log << "data";
            if (data)
                data(block);
        };
        d.OnComplete = [this](DownloadCallbacks* s, QBuffer* stream, quint32 result) {
            log << QStringLiteral("complete %1 %2 %3")
                       .arg(result, 0, 16)
                       .arg(stream ? "stream" : "none")
                       .arg(s->responseCode());
            completedBodies << (stream ? stream->data() : QByteArray());
            results << result;
        };
        QObject::connect(&d, &Downloader::requestStopped, [this] { ++stopped; });
    }
    // Events with the repeated data/progress-5 lines folded.
    QString shape() const
    {
        QStringList out;
        for (const QString& e : log) {
            const QString key = e.startsWith("progress 5") ? "progress 5" : e;
            if (out.isEmpty() || out.last() != key)
                out << key;
        }
        return out.join(", ");
    }
};

class DownloaderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Wait::ensureApp();
        down = std::make_unique<Downloader>();
        ev.attach(*down);
    }
    bool run(const std::string& url, int stops = 1)
    {
        down->Download(QString::fromStdString(url));
        return Wait::until([&] { return ev.stopped >= stops; });
    }
    std::unique_ptr<Downloader> down;
    Events ev;
};

TEST_F(DownloaderTest, OkAnswerRaisesEveryStepInOrder)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(200, "OK", "hello world", "Content-Type: text/plain\r\n"));
    });
    down->setUserAgent("Agent/1");
    down->setRange({0, 0});
    ASSERT_TRUE(run(server.url("/page")));
    EXPECT_EQ(ev.shape().toStdString(),
              "progress 1, progress 2, "
              "begin User-agent: Agent/1|Content-Type: application/x-www-form-urlencoded|, "
              "progress 11, response 200, progress 13, progress 4, data, "
              "progress 5, progress 6, complete 0 stream 200");
    EXPECT_TRUE(ev.log.contains("progress 5 11/11"));
    EXPECT_EQ(ev.completedBodies.last(), "hello world");
    // Our headers go out in their order; no range header for a 0-0 range.
    const std::string head = server.heads().at(0);
    const auto ua = head.find("User-agent: Agent/1\r\n");
    const auto ct = head.find("Content-Type: application/x-www-form-urlencoded\r\n");
    ASSERT_NE(ua, std::string::npos) << head;
    ASSERT_NE(ct, std::string::npos) << head;
    EXPECT_LT(ua, ct);
    EXPECT_EQ(head.find("Range:"), std::string::npos);
    EXPECT_EQ(down->runningCount(), 0);
}

TEST_F(DownloaderTest, RangeAndEmptyFirstHeaderLine)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(206, "Partial Content", "abc"));
    });
    down->setRange({10, 12});
    down->setAdditionalHeader({"", "X-Never: sent"});
    ASSERT_TRUE(run(server.url()));
    const std::string head = server.heads().at(0);
    EXPECT_NE(head.find("Range: bytes=10-12\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.find("X-Never"), std::string::npos) << head;
    EXPECT_EQ(head.find("User-agent"), std::string::npos) << head;
}

TEST_F(DownloaderTest, InvalidAddressCompletesAtOnce)
{
    int n = 0;
    for (const char* url : {"", "not an address", "http//x", "http://"}) {
        down->Download(url);
        // Raised before Download returns.
        EXPECT_EQ(ev.log.size(), ++n);
        EXPECT_EQ(ev.log.last().toStdString(), "complete 800401e4 none 0") << url;
        EXPECT_EQ(ev.stopped, n);
    }
    down->Download("gopher://127.0.0.1/");
    EXPECT_EQ(ev.log.last().toStdString(), "complete 800c000d none 0");
}

TEST_F(DownloaderTest, ClientErrorCompletesEarlyWithoutOnResponse)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(404, "Not Found", "missing page"));
    });
    ASSERT_TRUE(run(server.url()));
    EXPECT_FALSE(ev.shape().contains("response"));
    EXPECT_FALSE(ev.shape().contains("data"));
    EXPECT_TRUE(ev.shape().endsWith("complete 80004004 none 404, complete 80004004 stream 404"))
        << ev.shape().toStdString();
}

TEST_F(DownloaderTest, EmptyBodyCompletesEarlyWithSuccess)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(200, "OK", ""));
    });
    ASSERT_TRUE(run(server.url()));
    EXPECT_TRUE(ev.shape().endsWith("complete 0 none 200, complete 80004004 stream 200"))
        << ev.shape().toStdString();
}

TEST_F(DownloaderTest, OnResponseAbortStopsBeforeTheBody)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(503, "Service Unavailable", std::string(100000, 'x')));
    });
    ev.response = [](quint32) { return DownloadCode::Abort; };
    ASSERT_TRUE(run(server.url()));
    EXPECT_FALSE(ev.shape().contains("data"));
    EXPECT_TRUE(ev.shape().endsWith("response 503, complete 80004004 stream 503"))
        << ev.shape().toStdString();
}

TEST_F(DownloaderTest, OnDataMayReplaceTheBlock)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(200, "OK", "abc"));
    });
    ev.data = [](QByteArray& b) { b = b.toUpper() + "!"; };
    ASSERT_TRUE(run(server.url()));
    EXPECT_EQ(ev.completedBodies.last(), "ABC!");
}

TEST_F(DownloaderTest, HeadersThenSilenceTimesOutWithTheStatusKept)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nab");
        s.waitForStop(std::chrono::seconds(30));
    });
    down->setTimeOut(300);
    ASSERT_TRUE(run(server.url()));
    EXPECT_EQ(ev.log.last().toStdString(), "complete 800c000b stream 200");
    EXPECT_EQ(ev.completedBodies.last(), "ab");
}

TEST_F(DownloaderTest, TransportFailuresMapToBindingCodes)
{
    int closedPort;
    {
        RawServer gone([](RawServer&, int, const std::string&) {});
        closedPort = gone.port();
    }
    ASSERT_TRUE(run("http://no-such-host.invalid/"));
    EXPECT_EQ(ev.results.last(), DownloadCode::HostNotFound);
    ASSERT_TRUE(run("http://127.0.0.1:" + std::to_string(closedPort) + "/", 2));
    EXPECT_EQ(ev.results.last(), DownloadCode::CannotConnect);
}

TEST_F(DownloaderTest, PostSendsTheDataWithATrailingZero)
{
    RawServer server([](RawServer& s, int fd, const std::string& head) {
        std::string got = head.substr(head.find("\r\n\r\n") + 4);
        char buf[64];
        while (got.size() < 4) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            got.append(buf, size_t(n));
        }
        s.send(fd, RawServer::response(200, "OK", got));
    });
    down->setMethod(BindVerb::Post);
    down->setPostData("a=1");
    ASSERT_TRUE(run(server.url("/form")));
    EXPECT_EQ(server.requestLine(), "POST /form HTTP/1.1");
    EXPECT_NE(server.heads().at(0).find("Content-Length: 4\r\n"), std::string::npos);
    EXPECT_EQ(ev.completedBodies.last(), QByteArray("a=1\0", 4));
}

TEST_F(DownloaderTest, RedirectsAreFollowedButNotToFiles)
{
    RawServer server([](RawServer& s, int fd, const std::string& head) {
        if (head.rfind("GET /old", 0) == 0)
            s.send(fd, RawServer::response(301, "Moved", "", "Location: /new\r\n"));
        else if (head.rfind("GET /file", 0) == 0)
            s.send(fd, RawServer::response(302, "Found", "", "Location: file:///etc/passwd\r\n"));
        else if (head.rfind("GET /loop", 0) == 0)
            s.send(fd, RawServer::response(302, "Found", "", "Location: /loop\r\n"));
        else
            s.send(fd, RawServer::response(200, "OK", "new"));
    });
    ASSERT_TRUE(run(server.url("/old")));
    EXPECT_TRUE(ev.shape().contains("progress 3, progress 2")) << ev.shape().toStdString();
    EXPECT_EQ(ev.log.last().toStdString(), "complete 0 stream 200");
    EXPECT_EQ(ev.completedBodies.last(), "new");

    ASSERT_TRUE(run(server.url("/file"), 2));
    EXPECT_EQ(ev.results.last(), DownloadCode::RedirectFailed);
    ASSERT_TRUE(run(server.url("/loop"), 3));
    EXPECT_EQ(ev.results.last(), DownloadCode::RedirectFailed);
}

TEST_F(DownloaderTest, CredentialsAnswerAnAuthenticationRequest)
{
    RawServer server([](RawServer& s, int fd, const std::string& head) {
        if (head.find("Authorization: Basic dXNlcjpwdw==") != std::string::npos) // user:pw
            s.send(fd, RawServer::response(200, "OK", "secret"));
        else
            s.send(fd, RawServer::response(401, "Unauthorized", "",
                                           "WWW-Authenticate: Basic realm=\"r\"\r\n"));
    });
    ASSERT_TRUE(run(server.url()));
    EXPECT_EQ(ev.log.last().toStdString(),
              "complete 80004004 stream 401"); // no credentials: refused

    down->setUsername("user");
    down->setPassword("pw");
    ASSERT_TRUE(run(server.url(), 2));
    EXPECT_EQ(ev.log.last().toStdString(), "complete 0 stream 200");
    EXPECT_EQ(ev.completedBodies.last(), "secret");
}

TEST_F(DownloaderTest, SeveralRequestsAtOnce)
{
    RawServer server([](RawServer& s, int fd, const std::string& head) {
        const std::string path = head.substr(4, head.find(' ', 4) - 4);
        s.send(fd, RawServer::response(200, "OK", path));
    });
    for (int i = 0; i < 6; ++i)
        down->Download(QString::fromStdString(server.url("/r" + std::to_string(i))));
    EXPECT_EQ(down->runningCount(), 6);
    ASSERT_TRUE(Wait::until([&] { return ev.stopped == 6; }));
    QStringList bodies;
    for (const QByteArray& b : ev.completedBodies)
        bodies << QString::fromLatin1(b);
    bodies.sort();
    EXPECT_EQ(bodies, QStringList({"/r0", "/r1", "/r2", "/r3", "/r4", "/r5"}));
}

TEST_F(DownloaderTest, RequestOutlivingItsOwnerIsStoppedQuietly)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nabc");
        s.waitForStop(std::chrono::seconds(30));
    });
    down->Download(QString::fromStdString(server.url()));
    ASSERT_TRUE(Wait::until([&] { return ev.log.contains("data"); }));
    const int before = ev.log.size();
    down.reset();
    EXPECT_TRUE(Downloader::waitForWorkers(5000));
    Wait::drain();
    EXPECT_EQ(ev.log.size(), before);
}

TEST_F(DownloaderTest, OwnerDestroyedInsideAHandler)
{
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(200, "OK", "abc"));
    });
    bool completed = false;
    down->OnComplete = [&](DownloadCallbacks*, QBuffer*, quint32) {
        completed = true;
        down.reset();
    };
    down->Download(QString::fromStdString(server.url()));
    ASSERT_TRUE(Wait::until([&] { return completed; }));
    EXPECT_TRUE(Downloader::waitForWorkers(5000));
    Wait::drain();
}

struct HostileCase
{
    Hostile::Case kind;
    quint32 result;
    const char* body; // nullptr: not checked
};

class IEDownloadHostile : public DownloaderTest, public ::testing::WithParamInterface<HostileCase>
{
};

TEST_P(IEDownloadHostile, EndsWithTheDocumentedResult)
{
    RawServer server(Hostile::handler(GetParam().kind));
    down->setTimeOut(300);
    down->setMaxBodySize(1 << 20);
    ASSERT_TRUE(run(server.url()));
    EXPECT_EQ(ev.results.last(), GetParam().result) << ev.shape().toStdString();
    if (GetParam().body) {
        EXPECT_EQ(ev.completedBodies.last(), GetParam().body);
    }
    EXPECT_LE(ev.completedBodies.last().size(), 1 << 20);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, IEDownloadHostile,
    ::testing::Values(
        HostileCase{Hostile::Case::Silent, DownloadCode::TimedOut, ""},
        HostileCase{Hostile::Case::SlowBody, DownloadCode::Ok, "tttttttttttttttttttt"},
        HostileCase{Hostile::Case::EndlessBody, DownloadCode::OutOfMemory, nullptr},
        HostileCase{Hostile::Case::ShortOfAnnounced, DownloadCode::DownloadFailure, "short"},
        HostileCase{Hostile::Case::BadStatusLine, DownloadCode::DataNotAvailable, ""},
        HostileCase{Hostile::Case::BadLength, DownloadCode::DataNotAvailable, ""},
        HostileCase{Hostile::Case::ManyHeaders, DownloadCode::Ok, "ok"},
        HostileCase{Hostile::Case::BadChunked, DownloadCode::DownloadFailure, "abcd"},
        HostileCase{Hostile::Case::ResetMidBody, DownloadCode::DownloadFailure, nullptr}),
    [](const auto& info) { return std::string(Hostile::name(info.param.kind)); });

} // namespace
