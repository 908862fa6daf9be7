// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// Link finding on small loopback sites: each case is a few pages, the links that must and must
// not be reported, and the pages that must and must not be fetched.
#include "scanfixture.h"

#include <set>

namespace {

// One served route: a path pattern with its body and content type, or a 301 to redirect when
// redirect is not empty.
struct Route
{
    // Passed to serve as a pattern, so a literal parenthesis in a path must be escaped in the case
    // table.
    const char* path;
    const char* body; // served as text/html unless type says otherwise
    const char* type = "text/html";
    const char* redirect = ""; // answered 301 to this path when set
};

// One small site and what a scan from start must produce. The paths in reported, unreported,
// fetched and unfetched are all checked against the same server.
struct LinkCase
{
    const char* name;
    std::vector<Route> routes;
    const char* start = "/";
    bool onLocalhost = false;            // serve as http://localhost:port
    std::vector<const char*> reported;   // "type /path" lines
    std::vector<const char*> unreported; // paths
    std::vector<const char*> fetched;    // paths asked for exactly once
    std::vector<const char*> unfetched;  // paths never asked for
};

// Gives GoogleTest the case name to print when a case fails, instead of the struct's raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs the fixture's scanner against the routes of one LinkCase per test.
class LinkFinding : public ScanFixture, public ::testing::WithParamInterface<LinkCase>
{
  protected:
    QByteArray siteUrl(const std::string& path) const
    {
        QByteArray u = url(path);
        if (GetParam().onLocalhost)
            u.replace("127.0.0.1", "localhost");
        return u;
    }
};

TEST_P(LinkFinding, ReportsAndFollowsWhatThePagesHold)
{
    const LinkCase& c = GetParam();
    for (const Route& r : c.routes) {
        // Each route is captured by value, and its fields point at literals from the case table,
        // so they stay valid after the loop moves on.
        serve(r.path, [r](const httplib::Request&, httplib::Response& res) {
            // A redirect route answers 301 with only a Location header and no body.
            if (*r.redirect) {
                res.status = 301;
                res.set_header("Location", r.redirect);
                return;
            }
            res.set_content(r.body, r.type);
        });
    }
    server.start();
    QEventLoop loop;
    // The scan reports progress through the event loop; working(false) ends the loop once the scan
    // stops.
    QObject::connect(&scan, &SiteScanner::working, [&](bool on) {
        if (!on)
            loop.quit();
    });
    ASSERT_TRUE(scan.start(siteUrl(c.start)));
    // If the scan has already finished when start returns, exec is skipped. Its quit would have
    // come before the loop ran, and exec would wait with nothing left to end it.
    if (scan.isRunning())
        loop.exec();

    // Every finding is kept as "type url". A second insert of the same line means a link was
    // reported twice.
    std::set<QByteArray> seen;
    for (const LinkFound& l : links)
        EXPECT_TRUE(seen.insert(l.typeLink + ' ' + l.urlFound).second)
            << "reported twice: " << l.urlFound.constData();
    // Each reported entry "type /path" is split at its first space. The type and the space are
    // kept, and the path becomes a full URL: "gif /up.gif" becomes "gif " followed by the site URL
    // of /up.gif.
    for (const char* line : c.reported) {
        const QByteArray text(line);
        const qsizetype blank = text.indexOf(' ');
        const QByteArray want = text.left(blank + 1) + siteUrl(text.mid(blank + 1).toStdString());
        EXPECT_TRUE(seen.count(want)) << "not reported: " << want.constData();
    }
    // An unreported entry fails the case when any reported line, whatever its type, ends with that
    // entry's site URL.
    for (const QByteArray& line : seen)
        for (const char* path : c.unreported)
            EXPECT_FALSE(line.endsWith(siteUrl(path))) << "reported: " << line.constData();
    // Fetched paths must each be asked for exactly once, so a page followed twice fails just as
    // one never followed does.
    for (const char* path : c.fetched)
        EXPECT_EQ(hits(path), 1) << path;
    for (const char* path : c.unfetched)
        EXPECT_EQ(hits(path), 0) << path;
    // The streamed message is built only when the check fails, so errors.front() is reached only
    // when errors is not empty.
    EXPECT_TRUE(errors.empty()) << errors.front().url.constData();
}

// Each case gives, in LinkCase field order, its name, routes, start path, onLocalhost flag,
// reported lines, unreported paths, fetched paths and unfetched paths. Each test is named after
// its case name. Route paths are patterns, so "/Hosts_(file)" is escaped in the routes but written
// plainly in the expectations. The chain /r1 to /r2 to /dir/final expects final.gif to resolve
// against /dir/final, the last address.
INSTANTIATE_TEST_SUITE_P(
    Pages, LinkFinding,
    ::testing::Values(
        LinkCase{"EmptyValueBeforeSrc",
                 {{"/", "<img alt=\"\" src=\"./images/down.gif\"><img title='' src=up.gif>"
                        "<a class=\"\" href=\"next.htm\">n</a>"},
                  {"/next.htm", "<p>end</p>"}},
                 "/",
                 false,
                 {"gif /images/down.gif", "gif /up.gif", "htm /next.htm"},
                 {},
                 {"/next.htm"},
                 {}},
        LinkCase{"RedirectedPageResolvesAgainstItsFinalAddress",
                 {{"/redir", "", "text/html", "/target/page.html"},
                  {"/target/page.html", "<img src=rel.gif><a href=next.html>n</a>"},
                  {"/target/next.html", "<a href=page.html>back</a>"}},
                 "/redir",
                 false,
                 {"gif /target/rel.gif", "htm /target/next.html"},
                 {"/redir/rel.gif", "/redir/next.html"},
                 {"/target/page.html", "/target/next.html"},
                 {"/redir/next.html"}},
        LinkCase{"TypesIgnoreCase",
                 {{"/", "<a href=BIG.JPG>b</a><img src=y.JPEG><img src=Z.Gif>"}},
                 "/",
                 false,
                 {"jpg /BIG.JPG", "jpeg /y.JPEG", "gif /Z.Gif"},
                 {},
                 {},
                 {"/BIG.JPG", "/y.JPEG", "/Z.Gif"}},
        LinkCase{"QuotedValueKeepsItsBlanks",
                 {{"/", "<img src=\"my pic.gif\"><a href='two words.htm'>t</a>"},
                  {"/two words.htm", "<img src=\"in there.jpg\">"}},
                 "/",
                 false,
                 {"gif /my%20pic.gif", "htm /two%20words.htm", "jpg /in%20there.jpg"},
                 {"/my"},
                 {"/two words.htm"},
                 {}},
        LinkCase{"RelativeBaseResolvesAgainstThePage",
                 {{"/dir/index.htm", "<base href=\"/other/\"><img src=x.gif><a href=p.htm>p</a>"},
                  {"/other/p.htm", "<img src=\"../up.bmp\">"}},
                 "/dir/index.htm",
                 false,
                 {"gif /other/x.gif", "bmp /up.bmp"},
                 {"/dir/x.gif"},
                 {"/other/p.htm"},
                 {}},
        LinkCase{"DotlessHostFollowsFoldersAndPlainNames",
                 {{"/", "<a href=docs>d</a><a href=/about>a</a><img src=logo.gif>"},
                  {"/docs", "<img src=inside.jpg>"},
                  {"/about", "<img src=/team.bmp>"}},
                 "/",
                 true,
                 {"htm /docs", "htm /about", "gif /logo.gif", "jpg /inside.jpg", "bmp /team.bmp"},
                 {},
                 {"/docs", "/about"},
                 {}},
        LinkCase{"ScriptAddressesAreNeverFetched",
                 {{"/", "<a href=\"javascript:void(0)\">x</a><a href='JavaScript:show(1)'>y</a>"
                        "<a href=\"javascript:openwin('w.htm')\">w</a>"},
                  {"/w.htm", "<p>w</p>"}},
                 "/",
                 false,
                 {"htm /w.htm"},
                 {"/0", "/1"},
                 {"/w.htm"},
                 {"/0", "/1"}},
        LinkCase{"PicturesBeyondTheMarkerTable",
                 {{"/", "<body background=\"bg.gif\"><img srcset=\"a.jpg 1x, b.webp 2x\" src=c.png>"
                        "<picture><source srcset='s1.svg'></picture>"
                        "<object data=\"movie.svg\" type=\"image/svg+xml\"></object>"
                        "<div style=\"color:red; background: url('tile.png')\">t</div>"
                        "<span style=x:url(dot.gif)>s</span><td background=cell.jpg>"
                        "<p>url(not-a-style.gif)</p>"}},
                 "/",
                 false,
                 {"gif /bg.gif", "jpg /a.jpg", "webp /b.webp", "png /c.png", "svg /s1.svg",
                  "svg /movie.svg", "png /tile.png", "gif /dot.gif", "jpg /cell.jpg"},
                 {"/not-a-style.gif", "/1x", "/2x"},
                 {},
                 {}},
        LinkCase{"TagsAreReadAsABrowserReadsThem",
                 {{"/", "<img\n\tsrc = \"nl.gif\"><a href=\"a.html?x=1&amp;y=2\">a</a>"
                        "<!-- <img src=comment.gif> --><script>var s = '<img src=\"script.gif\">';"
                        "</script><textarea><a href=area.htm></textarea>"
                        "<pre>&lt;img src=\"escaped.gif\"&gt;</pre>"
                        "<style>.x { background: url(\"styled.png\") }</style>"
                        "<p style=\"background:url(javascript:alert(1))\">"
                        "<img src=\"data:image/gif;base64,R0lGOD\">"},
                  {"/a.html", "<p>a</p>"}},
                 "/",
                 false,
                 {"gif /nl.gif", "htm /a.html?x=1&y=2", "png /styled.png"},
                 {"/comment.gif", "/script.gif", "/area.htm", "/escaped.gif", "amp;y=2", "alert(1)",
                  "base64,R0lGOD"},
                 {"/a.html"},
                 {"/area.htm"}},
        LinkCase{"AddressesResolveAsABrowserResolvesThem",
                 {{"/", "<a href=ok>o</a><a href=r1>r</a><a href=\"Hosts_(file)\">h</a>"
                        "<img src=\"diagram_(v2).png\"><img src=\"C++.png\">"
                        "<img src=\"logo.png?v=2\">"},
                  {"/ok", "<img src=\"ok.png\">"},
                  {"/r1", "", "text/html", "/r2"},
                  {"/r2", "", "text/html", "/dir/final"},
                  {"/dir/final", "<img src=\"final.gif\">"},
                  {R"(/Hosts_\(file\))", "<p>h</p>"}}, // routes are patterns
                 "/",
                 false,
                 {"png /ok.png", "gif /dir/final.gif", "htm /Hosts_(file)", "png /diagram_(v2).png",
                  "png /C++.png", "png /logo.png?v=2"},
                 {"/ok/ok.png", "/file", "/v2", "/dir/final/final.gif"},
                 {"/ok", "/r1", "/r2", "/dir/final", "/Hosts_(file)"},
                 {"/logo.png"}},
        LinkCase{"RefreshesAreFollowedOnce",
                 {{"/", "<meta http-equiv=\"refresh\" content=\"0; url=moved.htm\">"},
                  {"/moved.htm", "<meta http-equiv=Refresh content=\"1;URL='moved.htm'\">"
                                 "<img src=here.gif>"}},
                 "/",
                 false,
                 {"gif /here.gif"},
                 {},
                 {"/", "/moved.htm"},
                 {}},
        LinkCase{"StyleSheetsOfTheSiteAreReadForPictures",
                 {{"/", "<link rel=stylesheet href=css/site.css><img src=p.gif>"},
                  {"/css/site.css",
                   "@import url(\"site.css\"); @import 'more.css';"
                   " body { background: url(../bg.png) } .a { background: url(data:x) }",
                   "text/css"},
                  {"/css/more.css", ".b { background-image: url('/more.jpg') }", "text/css"}},
                 "/",
                 false,
                 {"gif /p.gif", "png /bg.png", "jpg /more.jpg"},
                 {},
                 {"/css/site.css", "/css/more.css"},
                 {}},
        LinkCase{"XhtmlPagesAreRead",
                 {{"/", "<a href=x.xhtml>x</a>"},
                  {"/x.xhtml",
                   "<html xmlns=\"http://www.w3.org/1999/xhtml\"><img src=\"x.gif\"/></html>",
                   "application/xhtml+xml"}},
                 "/",
                 false,
                 {"gif /x.gif"},
                 {},
                 {"/x.xhtml"},
                 {}}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

} // namespace
