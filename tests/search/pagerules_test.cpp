// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// Result pages read by XPath and JSON rules, redirect links turned into their targets,
// verification pages told apart, and the requests a definition can ask for.
#include "common/tempdir.h"
#include "common/testserver.h"
#include "common/wait.h"
#include "net/httpclient.h"
#include "platform/appdir.h"
#include "search/enginerun.h"
#include "search/extractor.h"
#include "search/keyword.h"
#include "search/linkunwrap.h"
#include "search/mergedresults.h"
#include "search/roster.h"
#include "search/searchstatus.h"
#include "search/searchworker.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// Checks how Extractor::read turns a fetched answer into result rows under an EngineDef, and how
// whole engine runs send their requests. The helpers build one default rule, texts and XPath
// definition. read() feeds a page through Extractor::read with them and gathers every row its
// callback hands over, together with the verdict; the verdict's fault and blocked fields tell a
// broken definition and a verification page apart from an ordinary empty answer. LinkUnwrap forms
// are tested alone and inside a definition. EngineRequestTest serves canned pages from a loopback
// server, writes an engine section into fastsearch.dat in a temporary application folder, runs the
// jobs the roster makes from it, and reads what the server saw under a mutex.
EngineRule mainRule()
{
    // Main-list rule with plain captions; the news test copies it and changes only list and
    // closeParen.
    return EngineRule{"T",     "w",   ResultList::Main, CaptionRule::Plain, false, "E", "h/", false,
                      nullptr, false, nullptr};
}

EngineTexts utf8Texts()
{
    EngineTexts texts;
    // A main-list row's cells are the title, these two cells in this order, then the content, as
    // the first test's expectation shows.
    texts.engineCell = "cell";
    texts.markerCell = "dot";
    // With a charset named, the reader hands back UTF-8 text; the GBK test clears it to keep the
    // page's own bytes.
    texts.pageCharset = "UTF-8";
    return texts;
}

EngineDef xpathDef()
{
    EngineDef def;
    def.family = RuleFamily::XPath;
    // Padding @class with spaces matches algo only as a whole class name. ' algo first ' contains
    // ' algo ', while ' ad algo-ad ' does not, which keeps the sponsored item out.
    def.results = "//li[contains(concat(' ', @class, ' '), ' algo ')]";
    // The field paths are relative to each result node; a node whose url path finds nothing gives
    // no row.
    def.url = ".//h2/a/@href";
    def.title = ".//h2";
    def.content = ".//p";
    return def;
}

// What one read produced: the rows in callback order and the verdict.
struct Read
{
    QList<ResultRow> rows;
    Extractor::Verdict verdict;
};

// The address is where the page came from; relative and scheme-less links are resolved against it.
Read read(const EngineDef& def, const QByteArray& page,
          const QByteArray& address = "https://s.example/search?q=x",
          const EngineTexts& texts = utf8Texts())
{
    Read out;
    out.verdict = Extractor::read(mainRule(), def, texts, Extractor::Answer{page, address, {}},
                                  [&](const ResultRow& row) { out.rows.append(row); });
    return out;
}

// Four list items: an ad whose classes contain algo-ad but not algo, two real results, and one
// with no link, so a correct reading gives exactly two rows. The entities and the line break
// inside the first snippet test how text is normalised.
const QByteArray resultPage = R"(<html><body><ol>
<li class="ad algo-ad"><h2><a href="https://ads.example/">Sponsored</a></h2><p>Buy</p></li>
<li class="algo first"><div class="crumb">Site<span>https://a.example › docs</span></div>
  <h2 class=""><a href="https://a.example/doc?x=1&amp;y=2">Alpha <b>Docs</b></a></h2>
  <p>First
     snippet &amp; more&nbsp;text</p></li>
<li class="algo"><h2><a href="/relative/page">相对 链接</a></h2><p>第二条</p></li>
<li class="algo"><h2>No link here</h2><p>dropped</p></li>
</ol></body></html>)";

} // namespace

TEST(PageRules, XPathRowsCarryWholeTextAndAbsoluteLinksWithoutAds)
{
    const Read r = read(xpathDef(), resultPage);
    EXPECT_TRUE(r.verdict.fault.isEmpty()) << r.verdict.fault.toStdString();
    // The ad and the link-less item are dropped: four items give two rows.
    ASSERT_EQ(r.rows.size(), 2);
    // The &amp; in the href is decoded, so the caption is the real address.
    EXPECT_EQ(r.rows[0].caption, "https://a.example/doc?x=1&y=2");
    EXPECT_EQ(r.rows[0].cells,
              (QList<QByteArray>{"Alpha Docs", "cell", "dot", "First snippet & more text"}));
    EXPECT_EQ(r.rows[1].caption, "https://s.example/relative/page");
    EXPECT_EQ(r.rows[1].cells[0], "相对 链接");
}

TEST(PageRules, XPathRowsKeepThePagesBytesWhenAsked)
{
    EngineDef def = xpathDef();
    const QByteArray gbkPage =
        "<meta charset=\"gbk\">" +
        QByteArray(resultPage).replace("相对 链接", QByteArray("\xcf\xe0\xb6\xd4"));
    EngineTexts raw = utf8Texts();
    // With no charset set, the reader does no conversion, so the title comes back byte for byte.
    raw.pageCharset.clear();
    const Read r = read(def, gbkPage, "https://s.example/", raw);
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[1].cells[0], QByteArray("\xcf\xe0\xb6\xd4"));
}

TEST(PageRules, NewsRowsGetTheirListsCells)
{
    // The news list lays its cells out differently: title, content, then the source tag, with no
    // engine or marker cell.
    EngineRule news = mainRule();
    news.list = ResultList::News;
    // closeParen appends ')' to the content, so '第二条' becomes '第二条)'.
    news.closeParen = true;
    EngineTexts texts = utf8Texts();
    texts.sourceTag = "Tag";
    // hasSourceTag puts 'Tag' in as the third cell.
    texts.hasSourceTag = true;
    QList<ResultRow> rows;
    Extractor::read(news, xpathDef(), texts,
                    Extractor::Answer{resultPage, "https://s.example/", {}},
                    [&](const ResultRow& row) { rows.append(row); });
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].cells, (QList<QByteArray>{"相对 链接", "第二条)", "Tag"}));
}

TEST(PageRules, JsonItemsLoseMarkUpAndReadEntities)
{
    EngineDef def;
    def.family = RuleFamily::Json;
    // A dotted path to the array of items; url, title and content are keys inside each item.
    def.results = "feed.entry";
    def.url = "url";
    def.title = "title";
    def.content = "abs";
    // The JSON is wrapped in a cb(...); call, which the reader looks past. Of the four items, the
    // one with no url and the empty one give no row.
    const QByteArray answer = R"(cb({"feed":{"entry":[
        {"title":"<em>Qt</em> 官网 &amp; docs","url":"https://qt.example/","abs":"A&lt;b&gt; <b>x</b>"},
        {"title":"no link"},
        {"title":"Second","url":"//second.example/p","abs":"two"},
        {}]}});)";
    const Read r = read(def, answer, "https://www.baidu.com/s?tn=json");
    EXPECT_TRUE(r.verdict.fault.isEmpty());
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows[0].caption, "https://qt.example/");
    // Tags are removed and entities decoded, leaving 'Qt 官网 & docs'.
    EXPECT_EQ(r.rows[0].cells[0], "Qt 官网 & docs");
    // Tags go before entities are decoded. <b>x</b> is stripped, while &lt;b&gt; turns into a
    // literal '<b>' that stays, and the space before <b> remains, giving 'A<b> x'.
    EXPECT_EQ(r.rows[0].cells[3], "A<b> x");
    // The scheme-less '//second.example/p' takes https from the request address.
    EXPECT_EQ(r.rows[1].caption, "https://second.example/p");
}

TEST(PageRules, AnswerOfTheWrongKindGivesNoRowsAndNoFault)
{
    EngineDef json;
    json.family = RuleFamily::Json;
    json.results = "data.list";
    json.url = "url";
    // An image header with zero bytes and invalid UTF-8, built with an explicit length so the
    // embedded NULs are kept.
    const QByteArray binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);
    // Empty, binary, HTML with no result items, and JSON whose list is a string. Under both
    // families all eight reads give no rows, no fault and no block, so an unusable answer is not
    // mistaken for a broken definition or a verification page.
    for (const QByteArray& page : {QByteArray(), binary, QByteArray("<html><p>maintenance</p>"),
                                   QByteArray("{\"data\":{\"list\":\"not an array\"}}")}) {
        for (const EngineDef& def : {json, xpathDef()}) {
            const Read r = read(def, page);
            EXPECT_TRUE(r.rows.isEmpty());
            EXPECT_TRUE(r.verdict.fault.isEmpty()) << r.verdict.fault.toStdString();
            EXPECT_FALSE(r.verdict.blocked);
        }
    }
}

// One LinkUnwrap case: the forms text as a definition's unwrap key gives it, a link, and the
// address apply() must return.
struct UnwrapCase
{
    const char* forms;
    const char* link;
    const char* target;
};

class LinkUnwrapForms : public testing::TestWithParam<UnwrapCase>
{
};

TEST_P(LinkUnwrapForms, RedirectLinkBecomesItsTarget)
{
    QString error;
    // parse gives an empty result and fills error when the forms text cannot be read; the
    // assertion turns that into a test failure.
    const auto unwrap = LinkUnwrap::parse(GetParam().forms, &error);
    ASSERT_TRUE(unwrap) << error.toStdString();
    EXPECT_EQ(unwrap->apply(QString::fromUtf8(GetParam().link)),
              QString::fromUtf8(GetParam().target));
}

// 'param:NAME' takes the named query parameter and percent-decodes it; %2B gives '+', not a space,
// so '1%2B2' stays '1+2'. 'segment:NAME' takes the 'NAME=' path segment up to the next '/', here
// with lower-case escapes. In the last case, 'u=a1%%%%' cannot be read, so the link comes back
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Forms, LinkUnwrapForms,
    testing::Values(
        UnwrapCase{"param:uddg",
                   "https://duckduckgo.com/l/"
                   "?uddg=https%3A%2F%2Fwww.python.org%2Fdoc%2F%3Fa%3D1%2B2&rut=ab12",
                   "https://www.python.org/doc/?a=1+2"},
        UnwrapCase{"segment:RU",
                   "https://r.search.yahoo.com/_ylt=AwrFD/RV=2/RE=1/RO=10/"
                   "RU=https%3a%2f%2fwww.geeksforgeeks.org%2fpython%2f/RK=2/RS=abc-",
                   "https://www.geeksforgeeks.org/python/"},
        UnwrapCase{"bing",
                   "https://www.bing.com/ck/"
                   "a?!&&p=8e3&ptn=3&u=a1aHR0cHM6Ly96aC53aWtpcGVkaWEub3JnL3dpa2kvUXQ&ntb=1",
                   "https://zh.wikipedia.org/wiki/Qt"},
        // Forms are tried in order; one that does not fit leaves the link to the next.
        UnwrapCase{"bing, param:uddg", "https://duckduckgo.com/l/?uddg=https%3A%2F%2Fa.example%2F",
                   "https://a.example/"},
        // A link that is no redirect, or whose target is no web address, stays.
        UnwrapCase{"param:uddg segment:RU bing", "https://plain.example/?q=1",
                   "https://plain.example/?q=1"},
        UnwrapCase{"param:uddg", "https://duckduckgo.com/l/?uddg=javascript%3Aalert(1)",
                   "https://duckduckgo.com/l/?uddg=javascript%3Aalert(1)"},
        UnwrapCase{"bing", "https://www.bing.com/ck/a?u=a1%%%%",
                   "https://www.bing.com/ck/a?u=a1%%%%"}));

TEST(PageRules, UnwrapAppliesToRuleAndMarkerRows)
{
    EngineDef def = xpathDef();
    def.unwrap = "param:uddg";
    // The link is scheme-less, so it resolves against the page's https address before it is
    // unwrapped.
    const QByteArray page =
        R"(<li class="algo"><h2><a href="//duckduckgo.com/l/?uddg=https%3A%2F%2Ftarget.example%2Fa&amp;rut=1">T</a></h2><p>S</p></li>)";
    const Read byRules = read(def, page, "https://html.duckduckgo.com/html/");
    ASSERT_EQ(byRules.rows.size(), 1);
    EXPECT_EQ(byRules.rows[0].caption, "https://target.example/a");

    EngineDef markers;
    // The markers family cuts a record from '<li' to '</h2>' and its URL from 'https:' to the next
    // quote.
    markers.recordStart = "<li";
    markers.recordEnd = "</h2>";
    markers.urlStart = "https:";
    markers.urlEnd = "\"";
    markers.descriptionEnd = "/p>";
    markers.unwrap = "param:uddg";
    // Markers find the URL only from 'https:' on, so the scheme-less link is spelled out with
    // https. Otherwise the record holds no 'https:', since the target's own is percent-encoded,
    // and no row comes out.
    const Read byMarkers = read(markers, QByteArray(page).replace("\"//duck", "\"https://duck"),
                                "https://html.duckduckgo.com/html/");
    ASSERT_EQ(byMarkers.rows.size(), 1);
    EXPECT_EQ(byMarkers.rows[0].caption, "https://target.example/a");
}

TEST(PageRules, VerificationPageIsBlockedWhateverTheFamily)
{
    // A challenge form that also holds a normal result item, so an unblocked read gives that row
    // and a blocked one must drop it.
    const QByteArray challenge =
        R"(<html><body><form id="challenge-form" action="/anomaly.js"><li class="algo"><h2><a href="https://a.example/">x</a></h2></li></form></body></html>)";
    struct Case
    {
        QList<QByteArray> signs;
        QByteArray address;
        bool blocked;
    };
    // A bare '//...' sign is read as an XPath just like an 'xpath:' one. 'text:' looks for the
    // string in the page. 'host:' is checked against the address's host, and a host that merely
    // ends in the sign's text does not match. In the last case neither sign matches, so the page
    // is not blocked.
    const Case cases[] = {
        {{"//form[@id='challenge-form']"}, "https://html.duckduckgo.com/html/", true},
        {{"xpath://form[@id='other']"}, "https://html.duckduckgo.com/html/", false},
        {{"text:anomaly.js"}, "https://html.duckduckgo.com/html/", true},
        {{"host:wappass.baidu.com"},
         "https://wappass.baidu.com/static/captcha/tuxing.html?x=1",
         true},
        {{"host:baidu.com"}, "https://www.notbaidu.com/", false},
        {{"host:wappass.baidu.com", "text:nothing"}, "https://www.baidu.com/s", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signs.join(' ').toStdString());
        // Each sign must give the same verdict under both families. The marker keys are set so
        // that the markers family also finds the row when the page is not blocked.
        for (RuleFamily family : {RuleFamily::XPath, RuleFamily::Markers}) {
            EngineDef def = xpathDef();
            def.family = family;
            def.recordStart = "<li";
            def.recordEnd = "</h2>";
            def.urlStart = "https:";
            def.urlEnd = "\"";
            def.blocked = c.signs;
            const Read r = read(def, challenge, c.address);
            EXPECT_EQ(r.verdict.blocked, c.blocked);
            EXPECT_EQ(r.rows.isEmpty(), c.blocked);
        }
    }
}

TEST(PageRules, MalformedDefinitionIsAFault)
{
    struct Case
    {
        const char* what;
        std::function<void(EngineDef&)> spoil;
    };
    // Each case spoils one key of the working XPath definition: broken XPath syntax, an unknown
    // function, an empty step in a JSON path, an unknown unwrap form, a method or format that is
    // not accepted, a blocked sign with broken XPath, and a header with no colon.
    const Case cases[] = {
        {"results xpath", [](EngineDef& d) { d.results = "//li[@class='algo'"; }},
        {"title xpath", [](EngineDef& d) { d.title = ".//h2/"; }},
        {"unknown function", [](EngineDef& d) { d.content = "nosuch(.//p)"; }},
        {"json path",
         [](EngineDef& d) {
             d.family = RuleFamily::Json;
             d.results = "feed..entry";
         }},
        {"unwrap form", [](EngineDef& d) { d.unwrap = "param:uddg base64"; }},
        {"method", [](EngineDef& d) { d.method = "put"; }},
        {"format", [](EngineDef& d) { d.format = "xml"; }},
        {"blocked xpath", [](EngineDef& d) { d.blocked = {"xpath://form[@id="}; }},
        {"header", [](EngineDef& d) { d.headers = {"NoColonHere"}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineDef def = xpathDef();
        c.spoil(def);
        // fault() checks the whole definition without a page and must return a message for every
        // case.
        const QString fault = def.fault();
        EXPECT_FALSE(fault.isEmpty());
        // Request keys are checked before the request; the page reading finds the rest.
        const bool requestKey = qstrcmp(c.what, "method") == 0 || qstrcmp(c.what, "format") == 0 ||
                                qstrcmp(c.what, "header") == 0;
        if (!requestKey) {
            // Reading with the spoiled definition reports the fault in the verdict instead of
            // giving a partial list of rows.
            const Read r = read(def, resultPage);
            EXPECT_TRUE(r.rows.isEmpty());
            EXPECT_FALSE(r.verdict.fault.isEmpty());
        }
    }
    // The unspoiled definition is the control and must report no fault.
    EXPECT_TRUE(xpathDef().fault().isEmpty());
}

TEST(PageRules, TenMegabytePageWithManyNodes)
{
    QByteArray page = "<html><body><ol>";
    const QByteArray filler(60, 'x');
    // 100000 items, each with a numbered relative link, so every row is distinct.
    for (int i = 0; i < 100000; ++i)
        page += "<li class=\"algo\"><h2><a href=\"/r" + QByteArray::number(i) + "\">T" +
                QByteArray::number(i) + "</a></h2><p>" + filler + "</p></li>";
    page += "</ol></body></html>";
    page += QByteArray(10 * 1024 * 1024 - page.size(), ' ');
    const Read r = read(xpathDef(), page);
    // Every item becomes a row, and the last link, '/r99999', resolves against the default
    // address.
    ASSERT_EQ(r.rows.size(), 100000);
    EXPECT_EQ(r.rows.last().caption, "https://s.example/r99999");
}

// Requests as the definitions ask for them, against a loopback server.
class EngineRequestTest : public testing::Test
{
  protected:
    // Routes are registered before start(). The handlers run on server threads, so every write to
    // the log and to the captured headers takes m_mutex.
    void SetUp() override
    {
        Wait::ensureApp();
        // The temporary folder becomes the application folder, so the fastsearch.dat the tests
        // write into it is the one the engines are built from.
        AppDir::setExeDir(m_dir.dirWithSlash());
        auto& server = m_server.server();
        server.Get("/warm", [this](const httplib::Request&, httplib::Response& res) {
            record("warm");
            // The warm-up page sets a cookie that the later search request must carry.
            res.set_header("Set-Cookie", "visited=yes; Path=/");
            res.set_content("hello", "text/html");
        });
        // Shared by GET and POST on /html/. It logs the method and target, keeps the body and
        // three headers of the latest request, and answers with one algo item.
        const auto answer = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            m_log.push_back(req.method + " " + req.target);
            m_body = req.body;
            m_contentType = req.get_header_value("Content-Type");
            m_referer = req.get_header_value("Referer");
            m_cookie = req.get_header_value("Cookie");
            res.set_content(
                R"(<li class="algo"><h2><a href="https://a.example/">A</a></h2><p>S</p></li>)",
                "text/html; charset=utf-8");
        };
        server.Post("/html/", answer);
        server.Get("/html/", answer);
        server.Get("/captcha", [this](const httplib::Request&, httplib::Response& res) {
            record("captcha");
            res.set_content("<html><form id='challenge-form'></form></html>", "text/html");
        });
        // /s redirects to /captcha, so a client that follows redirects ends on the challenge page
        // at the same loopback host.
        server.Get("/s", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/captcha?from=s");
        });
        m_server.start();
        m_base = QByteArray::fromStdString(m_server.url(""));
    }
    // Clears the application folder so later tests do not read this test's temporary directory.
    void TearDown() override { AppDir::setExeDir({}); }

    void record(const std::string& what)
    {
        std::lock_guard lock(m_mutex);
        m_log.push_back(what);
    }

    // One engine: the driver search's section with the given keys.
    EngineResult runDriverSearch(const QByteArray& keys, const QByteArray& typed = "qt creator")
    {
        // The typed words are encoded for the request first; the post test checks the encoding
        // that reaches the server.
        const QByteArray keyword = Keyword::forRequest(typed, KeywordForm::All);
        // A fresh file on each call, with one section named MyDriver holding the given keys.
        m_dir.createFile(QStringLiteral("fastsearch.dat"), "[MyDriver]\n" + keys);
        const QList<EngineJob> jobs =
            EngineRun::jobsFor(*Roster::byName("csearchdev"), keyword, {}, m_clients);
        EXPECT_EQ(jobs.size(), 1);
        return EngineRun::run(jobs.first(), nullptr);
    }

    QByteArray xpathKeys() const
    {
        // Keys for a working XPath reading of the server's algo item.
        return "results=//li[@class='algo']\nurl=.//h2/a/@href\ntitle=.//h2\ncontent=.//p\n";
    }

    TestDir m_dir;
    TestServer m_server;
    QByteArray m_base;
    HttpClients m_clients;
    // Guards m_log and the four captured strings, which server threads write and the test reads.
    std::mutex m_mutex;
    std::vector<std::string> m_log;
    std::string m_body, m_contentType, m_referer, m_cookie;
};

TEST_F(EngineRequestTest, PostWithFormHeaderCookieAndWarmup)
{
    // postdata's {q} takes the encoded keyword. header and header2 add two headers, cookie sets
    // two cookies, and warmup names a page fetched before the search.
    const EngineResult result = runDriverSearch(
        "surl=" + m_base +
            "/html/\nmethod=post\npostdata=q={q}&b=&kl=cn-zh\n"
            "header=Referer: https://html.example/\nheader2=X-Test: 1\ncookie=kl=cn-zh; df=\n"
            "warmup=" +
            m_base + "/warm\n" + xpathKeys(),
        "c++ 程序");
    ASSERT_EQ(result.report.outcome, EngineReport::Ok) << result.report.outcomeText().toStdString();
    ASSERT_EQ(result.rows.size(), 1);
    // Held while reading what the server recorded.
    std::lock_guard lock(m_mutex);
    // The first visit comes first, on the same client, so its cookie goes with the search.
    EXPECT_EQ(m_log, (std::vector<std::string>{"warm", "POST /html/"}));
    // 'c++ 程序' as form data: each '+' is escaped as %2B, the space becomes '+', and the Chinese
    // characters are written as escapes of their UTF-8 bytes.
    EXPECT_EQ(m_body, "q=c%2B%2B+%E7%A8%8B%E5%BA%8F&b=&kl=cn-zh");
    // method=post sends postdata as an HTML form.
    EXPECT_EQ(m_contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(m_referer, "https://html.example/");
    EXPECT_NE(m_cookie.find("kl=cn-zh"), std::string::npos) << m_cookie;
    // The cookie from the warm-up page goes along with the configured ones.
    EXPECT_NE(m_cookie.find("visited=yes"), std::string::npos) << m_cookie;
}

TEST_F(EngineRequestTest, GetKeepsTheKeywordInTheAddress)
{
    const EngineResult result =
        runDriverSearch("surl=" + m_base + "/html/?q=\nsurl2=&x=1\n" + xpathKeys());
    EXPECT_EQ(result.report.outcome, EngineReport::Ok);
    std::lock_guard lock(m_mutex);
    EXPECT_EQ(m_log, (std::vector<std::string>{"GET /html/?q=qt+creator&x=1"}));
    // There is no cookie key and no warm-up, so no cookie is sent.
    EXPECT_TRUE(m_cookie.empty());
}

TEST_F(EngineRequestTest, RedirectToAChallengeIsBlockedAndNotAnAnswer)
{
    // The driver search's client follows redirects: the challenge page's host decides.
    const EngineResult followed =
        runDriverSearch("surl=" + m_base + "/s?wd=\nblocked=host:127.0.0.1\n" + xpathKeys());
    EXPECT_EQ(followed.report.outcome, EngineReport::Blocked);
    // A blocked engine has not answered; its outcome text and the search summary both name the
    // block, and the summary also names the engine.
    EXPECT_EQ(followed.report.outcomeText(), QStringLiteral("被拦截 (验证码)"));
    EXPECT_FALSE(followed.report.answered());
    EXPECT_TRUE(followed.rows.isEmpty());
    EXPECT_EQ(SearchStatus::summary({followed.report}),
              QStringLiteral("1 个引擎：1 被拦截（MyDriver）"));

    // The page's own sign, read by the markers' family as well.
    const EngineResult byPage = runDriverSearch(
        "surl=" + m_base +
        "/captcha?\nblocked=//form[@id='challenge-form']\nstring1=<li\nstring2=</h2>\n");
    EXPECT_EQ(byPage.report.outcome, EngineReport::Blocked);
}

TEST_F(EngineRequestTest, UnfollowedRedirectToAChallengeIsBlocked)
{
    // The searcherweb roster builds several jobs; the one for the section named china is picked
    // out below.
    m_dir.createFile(QStringLiteral("fastsearch.dat"),
                     "[china]\nsurl=" + m_base + "/s?wd=\nblocked=host:127.0.0.1\n" + xpathKeys());
    const QList<EngineJob> jobs =
        EngineRun::jobsFor(*Roster::byName("searcherweb"), "kw", {}, m_clients);
    const auto china = std::find_if(jobs.begin(), jobs.end(), [](const EngineJob& j) {
        return qstrcmp(j.rule->section, "china") == 0;
    });
    ASSERT_NE(china, jobs.end());
    // This client does not follow redirects, so only the redirect answer from the same loopback
    // host is read, and the outcome is still Blocked.
    ASSERT_FALSE(china->client->followRedirects());
    EXPECT_EQ(EngineRun::run(*china, nullptr).report.outcome, EngineReport::Blocked);
}

TEST_F(EngineRequestTest, FaultyDefinitionFailsWithoutARequest)
{
    const EngineResult result =
        runDriverSearch("surl=" + m_base + "/html/?q=\nmethod=put\n" + xpathKeys());
    EXPECT_EQ(result.report.outcome, EngineReport::Faulty);
    EXPECT_FALSE(result.report.answered());
    // The outcome text starts with the definition-error label followed by the offending key and
    // value.
    EXPECT_TRUE(result.report.outcomeText().startsWith(QStringLiteral("定义错误 (method=put")))
        << result.report.outcomeText().toStdString();
    std::lock_guard lock(m_mutex);
    // Nothing reached the server.
    EXPECT_TRUE(m_log.empty());
}

TEST(PageRules, PageCannotPullInFilesOrEntities)
{
    TestDir dir;
    // A file whose content must never show up in a row.
    const QString secret = dir.createFile(QStringLiteral("secret.txt"), "SECRET-CONTENT");
    const QString dtd = dir.createFile(QStringLiteral("evil.dtd"),
                                       "<!ENTITY leak SYSTEM \"file://" + secret.toUtf8() + "\">");
    // The page names an external DTD file that declares an entity for that file, and also declares
    // a second such entity inline; the title refers to both.
    const QByteArray page = "<!DOCTYPE html SYSTEM \"file://" + dtd.toUtf8() +
                            "\" [<!ENTITY inner SYSTEM \"file://" + secret.toUtf8() +
                            "\">]><html><body><li class=\"algo\"><h2><a "
                            "href=\"https://a.example/\">T &leak; &inner;</a></h2>"
                            "<p>x</p></li></body></html>";
    const Read r = read(xpathDef(), page);
    ASSERT_EQ(r.rows.size(), 1);
    // The row is still read, and neither entity is replaced by the file's content.
    EXPECT_FALSE(r.rows[0].cells[0].contains("SECRET")) << r.rows[0].cells[0].toStdString();
}

TEST_F(EngineRequestTest, DuplicateCheckComparesTargetsNotRedirects)
{
    // These routes are added after SetUp has started the server.
    auto& server = m_server.server();
    server.Get("/wrapped", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            R"(<li class="algo"><h2><a href="/l/?uddg=https%3A%2F%2Fsame.example%2Fpage&amp;rut=1">W</a></h2><p>S</p></li>)",
            "text/html");
    });
    server.Get("/plain", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            R"(<li class="algo"><h2><a href="https://same.example/page">P</a></h2><p>S</p></li>)",
            "text/html");
    });
    // Two sections for the csearchfnews roster. One page gives the target directly; the other
    // gives a relative redirect link that unwrap turns into the same target.
    m_dir.createFile(QStringLiteral("fastsearch.dat"),
                     "[SinaNews]\nsurl=" + m_base + "/plain?q=\n" + xpathKeys() +
                         "[SinaNews2]\nsurl=" + m_base + "/wrapped?q=\nunwrap=param:uddg\n" +
                         xpathKeys());
    SearchWorker worker(*Roster::byName("csearchfnews"), "kw", m_clients);
    QList<EngineRows> answers;
    // DirectConnection appends on the worker's thread; answers is read only after wait returns.
    QObject::connect(
        &worker, &SearchWorker::engineAnswered, &worker,
        [&](const EngineRows& rows) { answers.append(rows); }, Qt::DirectConnection);
    worker.start();
    ASSERT_TRUE(worker.wait(30000));
    ASSERT_EQ(answers.size(), 2);
    // The unwrapped link and the plain one are one row of both engines.
    MergedResults results;
    for (const EngineRows& answer : answers) {
        // Each engine's rows are staged with prepare and merged by commit, in the order the
        // engines answered.
        results.prepare(answer.slot, answer.page, answer.rows);
        results.commit();
    }
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.row(0).caption, "https://same.example/page");
    // Both engines are counted on the one merged row.
    EXPECT_EQ(results.at(0).engines, 2);
}
