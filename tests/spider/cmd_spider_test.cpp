// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/netserver.h"
#include "scanfixture.h"
#include "sitegen.h"

#include <QProcess>
#include <QRegularExpression>
#include <set>

namespace {

// Outcome of one run of the command-line tool. exitCode stays -1 when the run did not finish in
// time, so any test that checks an exit code then fails.
struct CliRun
{
    int exitCode = -1;
    QByteArray out, err;
};

// Runs the tool's spider command, with "spider" put before the given arguments, and waits up to
// 60000 ms. Standard output and standard error are read only after the process has exited.
CliRun runCli(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(VANTORIN_BIN_DIR "/vantorin-cli"),
                  QStringList{QStringLiteral("spider")} + args);
    CliRun run;
    if (!process.waitForFinished(60000)) {
        // The process is killed and then waited for, so the returned run keeps exit code -1 and
        // empty output.
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

// Fixture that serves a site generated by SiteGen together with a robots.txt. Results are written
// to r.txt in the fixture's directory.
class SpiderCli : public ScanFixture
{
  protected:
    void SetUp() override
    {
        ScanFixture::SetUp();
        site.levels = 4;
        // The group for every agent shuts out /d2/p_1, which as a prefix also covers /d2/p_1.htm.
        // The second group shuts out everything for the agent named Other. The robots test below
        // expects /d2/p_0.htm to be fetched, so the tool is not held to that second group.
        serve("/robots.txt", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("User-agent: *\nDisallow: /d2/p_1\n\nUser-agent: Other\nDisallow: /\n",
                            "text/plain");
        });
        // Matches "/" and any path under a /d<digit>/ folder. A path the site does not know gets a
        // 404 with a small HTML body, so a wrong link shows up as an error.
        serve(R"(/(d\d/.*)?)", [this](const httplib::Request& req, httplib::Response& res) {
            std::string body;
            if (site.answer(req.path, &body))
                html(res, body);
            else {
                res.status = 404;
                html(res, "<html>not here</html>");
            }
        });
        // Started last, after both routes are in place.
        server.start();
    }
    QString results() const { return dir.filePath(QStringLiteral("r.txt")); }
    SiteGen site;
};

// With --depth 2, the expected lines are the shared common.gif plus the gif and bmp of the start
// page and of the pages at positions 0, 1 and 2. /d3/p_0_0.htm having no hits shows that the depth
// limit stops before that page.
TEST_F(SpiderCli, ListsWantedTypesWithTheListCaptionAndLeavesMailToTheResultsFile)
{
    const CliRun run = runCli({"--depth", "2", "--spiders", "3", "--types", "gif,mail,bmp",
                               "--results", results(), QString::fromStdString(server.url("/"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    std::set<QByteArray> lines;
    // Each non-empty line of standard output must be new. An insert returning false means the tool
    // listed a URL twice.
    for (const QByteArray& line : run.out.split('\n')) {
        if (line.isEmpty())
            continue;
        EXPECT_TRUE(lines.insert(line).second) << "listed twice: " << line.constData();
    }
    // A listing line pads the type to five characters before the tab: "gif" becomes "gif  " and
    // "jpeg" becomes "jpeg ".
    std::set<QByteArray> expected{"gif  \t" + url("/img/common.gif")};
    for (const std::vector<int>& at : {std::vector<int>{}, {0}, {1}, {2}}) {
        expected.insert("gif  \t" + url(SiteGen::pictureStem(at) + ".gif"));
        expected.insert("bmp  \t" + url(SiteGen::pictureStem(at) + ".bmp"));
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(hits("/d3/p_0_0.htm"), 0);

    // Mail is asked for in --types but is not on standard output. It is found in the results file
    // as a quoted, semicolon-separated line.
    QFile file(results());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"mail\";\"webmaster@example.com\"\n"));
}

// Exit code 1 marks a start that fails after the arguments were accepted: a URL that cannot be
// parsed, or a results file in a folder that does not exist. Exit code 2 marks a usage error: no
// URL, depth 0, a non-numeric spider count, an unknown option, two URLs, a URL with no host, an
// unknown scope, or an empty report value.
TEST_F(SpiderCli, ExitCodesForFailedStartAndWrongUsage)
{
    CliRun run = runCli({"--results", results(), "nowhere"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Invalid Url : nowhere")) << run.err.constData();
    // The error checked here is the one about the results file, not the address.
    run = runCli({"--results", dir.filePath("missing/r.txt"), "http://127.0.0.1:1/"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("unable to create file")) << run.err.constData();
    for (const QStringList& args :
         {QStringList{}, QStringList{"--depth", "0", "http://x/"},
          QStringList{"--spiders", "many", "http://x/"}, QStringList{"--bogus", "http://x/"},
          QStringList{"http://a/", "http://b/"}, QStringList{"http://"},
          QStringList{"--scope", "world", "http://x/"}, QStringList{"--report", "", "http://x/"}})
        EXPECT_EQ(runCli(args).exitCode, 2) << args.join(' ').toStdString();
}

// Both a 404 answer and a refused connection count as a starting page that could not be fetched.
// The run exits with 1 and prints nothing on standard output. Standard error shows an error line
// first, then the closing reason with the URL.
TEST_F(SpiderCli, AStartingPageThatCannotBeFetchedFailsWithItsReason)
{
    struct Case
    {
        QString url;
        QByteArray errorLine; // the error report, then the closing reason
        QByteArray reason;
    };
    // For the 404, the error line is checked whole: URL, status 404 and ERROR, separated by tabs.
    // For the refused connection the status is 0, and only the text up to the field after it is
    // checked.
    const Case cases[] = {
        {QString::fromStdString(server.url("/d9/nope.htm")),
         "vantorin-cli: error\t" + url("/d9/nope.htm") + "\t404\tERROR\n", "(HTTP 404)"},
        {QStringLiteral("http://127.0.0.1:1/"), "vantorin-cli: error\thttp://127.0.0.1:1/\t0\t",
         "(Couldn't connect to server)"},
    };
    for (const Case& c : cases) {
        const CliRun run = runCli({"--results", results(), "--spiders", "2", c.url});
        EXPECT_EQ(run.exitCode, 1) << run.err.constData();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith(c.errorLine)) << run.err.constData();
        EXPECT_TRUE(run.err.contains("vantorin-cli: the starting page could not be fetched: " +
                                     c.url.toUtf8() + ' ' + c.reason))
            << run.err.constData();
    }
}

// --timeout bounds the whole page: a server that keeps sending a little, and so never falls
// silent, still has its page ended as a time-out.
TEST_F(SpiderCli, TimeoutEndsAPageThatTricklesWithoutEnd)
{
    // Declares a body of 1000000 bytes and then sends one "x" every 50 ms, so the page neither
    // completes nor goes silent. The loop ends when a send fails or the server is stopped.
    RawServer trickle([](RawServer& s, int fd, const std::string&) {
        if (!s.send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                        "Content-Length: 1000000\r\n\r\n<html><body>"))
            return;
        // 20 bytes a second, one at a time.
        while (s.send(fd, "x") && !s.waitForStop(std::chrono::milliseconds(50))) {
        }
    });
    const QString start = QString::fromStdString(trickle.url("/slow.htm"));
    // With --timeout 3, only the bound on the whole page can end this fetch, since the connection
    // is never idle.
    const CliRun run = runCli({"--timeout", "3", "--depth", "1", "--results", results(), start});
    EXPECT_EQ(run.exitCode, 1) << run.err.constData();
    EXPECT_TRUE(
        run.err.startsWith("vantorin-cli: error\ttimeout : " + start.toUtf8() + "\t0\tTimeOut"))
        << run.err.constData();
    EXPECT_TRUE(run.err.contains("could not be fetched: " + start.toUtf8() + " (TimeOut)"))
        << run.err.constData();
    EXPECT_EQ(trickle.heads().size(), 1u); // a time-out is not asked again
}

TEST_F(SpiderCli, WithoutResultsOptionTheFileIsNamedOnStandardError)
{
    // Without --results, the tool picks its own file name and names it on standard error.
    const CliRun run = runCli({"--depth", "1", QString::fromStdString(server.url("/"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const qsizetype at = run.err.indexOf("vantorin-cli: results: ");
    ASSERT_GE(at, 0) << run.err.constData();
    // 23 is the length of "vantorin-cli: results: ", so the file name runs from there to the end
    // of that line.
    const QByteArray name = run.err.mid(at + 23).split('\n').first();
    QFile file(QString::fromLocal8Bit(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.constData();
    // The results file holds the same finding as the listing, in its "type";"url" form.
    EXPECT_TRUE(file.readAll().contains("\"gif\";\"" + url("/img/common.gif") + '"'));
}

// Two sites on the loopback: 127.0.0.1 and localhost are different hosts of one server.
class ScopeCli : public SpiderCli
{
  protected:
    // These routes are registered before SpiderCli::SetUp runs, and that call starts the server.
    // Their paths fall outside the /d<digit>/ pattern, so the generated site does not answer them.
    void SetUp() override
    {
        serve("/scope/start.htm", [this](const httplib::Request&, httplib::Response& res) {
            const std::string other = server.url("/").replace(7, 9, "localhost");
            html(res, "<a href=in/page.htm>in</a><a href=/elsewhere.htm>out</a>"
                      "<a href=\"" +
                          other + "away.htm\">away</a><img src=here.gif>");
        });
        // Each page linked from the start page shows one picture named after its own path. For
        // example, /elsewhere.htm shows /elsewhere.htm.gif, so fetching that page adds a finding.
        for (const char* path : {"/scope/in/page.htm", "/elsewhere.htm", "/away.htm"})
            serve(path, [](const httplib::Request& req, httplib::Response& res) {
                html(res, "<img src=\"" + req.path + ".gif\">");
            });
        SpiderCli::SetUp();
    }
    // Scans from /scope/start.htm with the gif and htm types plus the given options. Returns the
    // listed URLs, with the type column cut off at the first tab.
    std::set<QByteArray> listed(const QStringList& options)
    {
        const CliRun run =
            runCli(options + QStringList{"--results", results(), "--types", "gif,htm",
                                         QString::fromStdString(server.url("/scope/start.htm"))});
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        std::set<QByteArray> lines;
        for (const QByteArray& line : run.out.split('\n'))
            if (!line.isEmpty())
                lines.insert(line.mid(line.indexOf('\t') + 1));
        return lines;
    }
};

// The server and its hit counts persist across the three runs, so counts add up.
// /scope/in/page.htm goes from 1 to 2 because both path and site scope follow it, while
// /elsewhere.htm is first fetched under site scope. With no --scope, the page on the other host is
// fetched too.
TEST_F(ScopeCli, ScopeChoosesWhichPagesAreFollowed)
{
    listed({"--scope", "path"});
    EXPECT_EQ(hits("/scope/in/page.htm"), 1);
    EXPECT_EQ(hits("/elsewhere.htm"), 0);
    EXPECT_EQ(hits("/away.htm"), 0);
    listed({"--scope", "site"});
    EXPECT_EQ(hits("/scope/in/page.htm"), 2);
    EXPECT_EQ(hits("/elsewhere.htm"), 1);
    EXPECT_EQ(hits("/away.htm"), 0);
    listed({});
    EXPECT_EQ(hits("/away.htm"), 1); // every link, as before
}

// Under --report site, the localhost link is not listed. Under --report path, /elsewhere.htm,
// which lies outside /scope/, drops out while the picture inside /scope/ stays.
TEST_F(ScopeCli, ReportChoosesWhichLinksAreListed)
{
    const std::set<QByteArray> site = listed({"--report", "site"});
    EXPECT_TRUE(site.count(url("/scope/here.gif")));
    EXPECT_TRUE(site.count(url("/elsewhere.htm")));
    EXPECT_FALSE(
        site.count(QByteArray::fromStdString(server.url("/away.htm").replace(7, 9, "localhost"))));
    const std::set<QByteArray> path = listed({"--report", "path"});
    EXPECT_TRUE(path.count(url("/scope/here.gif")));
    EXPECT_FALSE(path.count(url("/elsewhere.htm")));
}

// Runs once with --robots and once without, against one server, so hit counts are cumulative
// across both runs.
TEST_F(SpiderCli, RobotsRulesAreObeyedWhenAsked)
{
    const QStringList args{"--depth", "2", "--results", results(),
                           QString::fromStdString(server.url("/"))};
    // With --robots, robots.txt is fetched once and /d2/p_1.htm is skipped while its siblings are
    // fetched. The refusal reaches standard error with status 0 and the page that held the link.
    const CliRun obeyed = runCli(QStringList{"--robots"} + args);
    ASSERT_EQ(obeyed.exitCode, 0);
    EXPECT_EQ(hits("/robots.txt"), 1);
    EXPECT_EQ(hits("/d2/p_0.htm"), 1);
    EXPECT_EQ(hits("/d2/p_1.htm"), 0);
    EXPECT_EQ(hits("/d2/p_2.htm"), 1);
    // A refusal is named, with the page that held the link.
    EXPECT_TRUE(obeyed.err.contains("vantorin-cli: error\t" + url("/d2/p_1.htm") +
                                    "\t0\trefused by robots.txt\tlinked from " + url("/")))
        << obeyed.err.constData();
    // Without --robots, the count for robots.txt stays at 1 and /d2/p_1.htm gets fetched.
    ASSERT_EQ(runCli(args).exitCode, 0);
    EXPECT_EQ(hits("/robots.txt"), 1); // not asked for without --robots
    EXPECT_EQ(hits("/d2/p_1.htm"), 1);
}

// Uses ScanFixture alone: one page with a .jpeg picture, a .jpg picture and 300 links to small
// pages.
TEST_F(ScanFixture, CliSaysWhatItLeftOutAndFindsJpegByEitherName)
{
    serve("/many.htm", [](const httplib::Request&, httplib::Response& res) {
        std::string body = "<img src=a.jpeg><img src=b.jpg>";
        for (int i = 0; i < 300; ++i)
            body += "<a href=p" + std::to_string(i) + ".htm>p</a>";
        html(res, body);
    });
    serve(R"(/p\d+\.htm)",
          [](const httplib::Request&, httplib::Response& res) { html(res, "<p>x</p>"); });
    server.start();
    const QString start = QString::fromStdString(server.url("/many.htm"));
    const QString results = dir.filePath(QStringLiteral("r.txt"));
    // Asking for either jpg or jpeg lists both pictures, each under its own extension as its type.
    // At depth 1 no page link is dropped, so no "not followed" message is printed.
    for (const char* types : {"jpg", "jpeg"}) {
        const CliRun run = runCli({"--depth", "1", "--types", types, "--results", results, start});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "jpeg \t" + url("/a.jpeg") + "\njpg  \t" + url("/b.jpg") + '\n')
            << types;
        EXPECT_FALSE(run.err.contains("not followed")) << run.err.constData();
    }
    // One spider with a queue limit of 10 at depth 2 does not take all 300 links, and the tool
    // reports how many it dropped.
    const CliRun limited = runCli(
        {"--depth", "2", "--spiders", "1", "--queue-limit", "10", "--results", results, start});
    EXPECT_EQ(limited.exitCode, 0);
    const QRegularExpressionMatch said =
        QRegularExpression(QStringLiteral("(\\d+) page links not followed: the queue was full "
                                          "\\(--queue-limit 10\\)"))
            .match(QString::fromLocal8Bit(limited.err));
    ASSERT_TRUE(said.hasMatch()) << limited.err.constData();
    int fetched = 0;
    for (int i = 0; i < 300; ++i)
        fetched += hits("/p" + std::to_string(i) + ".htm");
    // Each of the 300 links is either fetched or counted as dropped, never both and never neither.
    // At most 11 of them are fetched.
    EXPECT_EQ(fetched + said.captured(1).toInt(), 300); // each link fetched or counted
    EXPECT_LE(fetched, 11);
    // A queue limit of 9 is refused as a usage error, while 10 is accepted above.
    EXPECT_EQ(runCli({"--queue-limit", "9", start}).exitCode, 2);
}
