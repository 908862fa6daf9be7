// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// vantorin-cli convert, extract, search and news, run as a program against loopback
// servers, temporary definition files and the fixture pages.
#include "common/searchtesting.h"
#include "common/tempdir.h"
#include "common/wait.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace SearchTesting;

namespace {

// Outcome of one CLI run; code stays -1 unless the process reports an exit code.
struct CliResult
{
    int code = -1;
    QByteArray out;
    QByteArray err;
    // Splits stdout on newlines and drops the one empty piece a trailing newline leaves, so
    // "a\nb\n" gives two lines and empty output gives none.
    QList<QByteArray> lines() const
    {
        QList<QByteArray> l = out.split('\n');
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
};

// Runs the built binary synchronously, with the two streams kept apart so tests can check each
// one. A run that outlasts 30000 ms fails the expectation, but whatever was captured is still
// returned.
CliResult cli(const QStringList& args)
{
    Wait::ensureApp();
    QProcess process;
    process.start(QStringLiteral(VANTORIN_BIN_DIR "/vantorin-cli"), args);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Absolute path of a page under the test data fixtures directory.
QString fixture(const char* name)
{
    return QStringLiteral(VANTORIN_TEST_DATA "/search/fixtures/") + QLatin1String(name);
}

// The build directory doubles as a --dir value, so the shipped definition files are read from
// there.
const QString shippedDir = QStringLiteral(VANTORIN_BIN_DIR);

// Column-four cell expected in every row of the shipped-definition extract below.
const QByteArray blueDot = "<IMG src=\"idx:14\"><FONT color=\"clBlue\">.</FONT>";

} // namespace

// The forms themselves are the keyword test's table; here the option reaches them.
TEST(CliConvert, PrintsTheConvertedKeyword)
{
    // The exact form wraps the two words in parentheses and joins them with '+'.
    const CliResult r = cli({"convert", "--form", "exact", "mp3 download"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "(mp3+download)\n");
}

TEST(CliConvert, WordsGivenApartAreJoinedByABlank)
{
    // Keyword arguments are joined with a blank before conversion, so "a b" and "c" convert like
    // one three-word keyword.
    const CliResult r = cli({"convert", "--form", "all", "长城", "门票"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "长城+门票\n");
    EXPECT_EQ(cli({"convert", "--form", "exact", "a b", "c"}).out, "(a+b+c)\n");
}

TEST(CliUsage, WrongUsageExitsWithTwo)
{
    // Every entry is a usage mistake: an unknown form, format, section, worker, engine, category
    // or command; a missing keyword or file; a section that serves two workers without --as; or
    // --pages 0.
    const QList<QStringList> wrong = {
        {"convert", "--form", "some", "a"},
        {"convert", "--form", "all"},
        {"convert"},
        {"extract", "--section", "Yahoo"},
        {"extract", "--section", "Nowhere", fixture("yahoo.htm")},
        {"extract", "--section", "Sina", fixture("yahoo.htm")}, // serves two workers
        {"extract", "--section", "Sina", "--as", "csearchdev", fixture("yahoo.htm")},
        {"extract", "--section", "GoogleEn", fixture("yahoo.htm")},
        {"extract", "--bogus", "x", "--section", "Yahoo", fixture("yahoo.htm")},
        {"search", "websearch"},
        {"search", "nowhere", "kw"},
        {"search", "new", "kw"},
        {"search", "--form", "most", "websearch", "kw"},
        {"search", "--format", "xml", "websearch", "kw"},
        {"search", "--pages", "0", "websearch", "kw"},
        {"news", "--format", "csv", "new"},
        {"extract", "--format", "html", "--section", "Yahoo", fixture("yahoo.htm")},
        {"kvx", "--format", "yaml", fixture("yahoo.htm")},
        {"news"},
        {"news", "websearch"},
        {"news", "new", "stock"},
        {"selftest", "Nowhere"},
        {"extract", "--section", "Yahoo", "--as", "nobody", fixture("yahoo.htm")},
        {"frobnicate"},
    };
    // Usage errors must exit with 2, keep stdout empty and explain on stderr.
    for (const QStringList& args : wrong) {
        const CliResult r = cli(args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
    }
}

TEST(CliUsage, WrongNamesAreToldWithTheKnownOnes)
{
    // Each error echoes the bad name and lists the valid ones: engines such as websearch2, the
    // four news categories in order, and section names.
    CliResult r = cli({"search", "nowhere", "kw"});
    EXPECT_TRUE(r.err.contains("nowhere")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("websearch2")) << r.err.toStdString();
    r = cli({"news", "weather"});
    EXPECT_TRUE(r.err.contains("new stock game sport")) << r.err.toStdString();
    r = cli({"extract", "--section", "Nowhere", fixture("yahoo.htm")});
    EXPECT_TRUE(r.err.contains("FastsinaGamenew")) << r.err.toStdString();
    r = cli({"search", "--form", "most", "websearch", "kw"});
    EXPECT_TRUE(r.err.contains("most")) << r.err.toStdString();
    r = cli({"news", "--format", "csv", "new"});
    EXPECT_TRUE(r.err.contains("csv")) << r.err.toStdString();

    // A section the program knows but the definitions lack is no silent empty answer.
    TestDir dir;
    dir.createFile("fastsearch.dat", "[Sina]\nstring1=<li>\n");
    // Yahoo is a known section but absent from this file, and that too is a usage error rather
    // than zero rows.
    r = cli({"extract", "--section", "Yahoo", "--dir", dir.path(), fixture("yahoo.htm")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains("Yahoo")) << r.err.toStdString();
}

TEST(CliUsage, HelpGoesToStandardOutput)
{
    // Help at the top level and for a subcommand exits with 0, prints to stdout only, and the
    // top-level text lists selftest.
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"search", "--help"}}) {
        const CliResult r = cli(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.out.startsWith("usage: vantorin-cli")) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty());
    }
    EXPECT_TRUE(cli({"--help"}).out.contains("selftest"));
}

TEST(CliConvert, WithoutFormUsesAll)
{
    // With no --form, "a b" converts as under all, to "a+b".
    const CliResult r = cli({"convert", "a b"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "a+b\n");
}

TEST(CliExtract, ShippedDefinitionsCutFixturePages)
{
    // Each row holds five tab-separated fields: address, title, site cell, dot cell and
    // description.
    const CliResult r =
        cli({"extract", "--section", "163", "--dir", shippedDir, fixture("mojeek.htm")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray cell =
        "<IMG src=\"idx:1\"><a href=\"https://www.mojeek.com/\"><FONT color=\"clgreen\">mojeek.com"
        "</FONT></a>";
    EXPECT_EQ(r.lines(),
              (QList<QByteArray>{"https://example.com/\tExample Domain\t" + cell + "\t" + blueDot +
                                     "\tThis domain is for use in illustrative examples.",
                                 "https://www.iana.org/help/example-domains\tExample Domains\t" +
                                     cell + "\t" + blueDot + "\tAs described in RFC 2606."}));
}

TEST(CliExtract, SectionOfTwoWorkersNeedsAs)
{
    TestDir dir;
    // Sina: the site search ends the link at altUrlEnd, the web-page search at urlEnd.
    dir.createFile("fastsearch.dat", "[Sina]\nstring1=<li>\nstring2=</h3>\nstring3=\"\n"
                                     "string32=?\nstring4=/p>\nstring5=http\n");
    // The href has a leading blank and a query string, and the title is padded with blanks.
    dir.createFile("page.htm", "<li><h3><a href=\" http://a/b?q=1\"> T </a></h3><p>d</p>");
    // csearcher cuts the address at string32's '?' and keeps the padded title; websearch2 keeps
    // the query and trims the title. The section name matches case-insensitively ("sina").
    CliResult r = cli({"extract", "--section", "Sina", "--as", "csearcher", "--dir", dir.path(),
                       dir.filePath("page.htm")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines().size(), 1);
    EXPECT_TRUE(r.lines()[0].startsWith("http://a/b\t T \t")) << r.out.toStdString();

    r = cli({"extract", "--section", "sina", "--as", "websearch2", "--dir", dir.path(),
             dir.filePath("page.htm")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines().size(), 1);
    EXPECT_TRUE(r.lines()[0].startsWith("http://a/b?q=1\tT\t")) << r.out.toStdString();
}

TEST(CliExtract, FieldsAreEscapedAndNewsRowsHaveTheirTag)
{
    TestDir dir;
    // Tabs, backslashes, CR and LF are escaped as \t, \\, \r and \n. The relative href /1 gets
    // string6 in front of it, the date gets its closing parenthesis, and the section's news tag is
    // added as the last field.
    dir.createFile("fastsearch.dat", "[Fastsinaspnew]\nstring1=<li>\nstring2=</a>\nstring3=\"\n"
                                     "string4=/li>\nstring5=/\nstring6=https://s\n");
    dir.createFile("page.htm", "<li><a href=\"/1\">A\tb\\c</a><span>\r\n(12-01</span></li>");
    const CliResult r = cli(
        {"extract", "--section", "Fastsinaspnew", "--dir", dir.path(), dir.filePath("page.htm")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "https://s/1\tA\\tb\\\\c\t\\r\\n(12-01)\tSina[新浪新闻]\n");
}

// Unreadable input exits with 1, not the usage code 2: first a missing page, then a definitions
// directory without fastsearch.dat, which the error names.
TEST(CliExtract, UnreadableInputExitsWithOne)
{
    TestDir dir;
    CliResult r =
        cli({"extract", "--section", "Yahoo", "--dir", shippedDir, dir.filePath("missing.htm")});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.isEmpty());
    r = cli({"extract", "--section", "Yahoo", "--dir", dir.path(), fixture("yahoo.htm")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("fastsearch.dat"));
}

// Each test gets a temporary definitions directory and a loopback page server. define writes one
// loopback section per name and appends extra after them all, so extra lines land in the last
// section.
class CliSearch : public testing::Test
{
  protected:
    void define(const QList<QByteArray>& sections, const QByteArray& extra = {})
    {
        QByteArray text;
        for (const QByteArray& section : sections)
            text += loopbackSection(section, m_pages.base());
        m_dir.createFile("fastsearch.dat", text + extra);
    }

    TestDir m_dir;
    PageServer m_pages;
};

TEST_F(CliSearch, RowsOfEnabledEnginesInOrder)
{
    // num=0 disables Sohu, so it is never requested; Yahoo serves two rows. Rows follow definition
    // order, while sortedSections lists only the sections that were asked.
    define({"Yahoo", "Sina", "Sohu", "Sohu2"});
    m_dir.createFile("fastsetup.dat", "[Sohu]\nnum=0\n");
    m_pages.serve("Yahoo", 2);
    m_pages.serve("Sina");
    m_pages.serve("Sohu2");
    const CliResult r = cli({"search", "--dir", m_dir.path(), "websearch", "mp3", "download"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QList<QByteArray> captions;
    for (const QByteArray& line : r.lines())
        captions.append(line.left(line.indexOf('\t')));
    EXPECT_EQ(captions, (QList<QByteArray>{"http://Yahoo/1", "http://Yahoo/2", "http://Sina/1",
                                           "http://Sohu2/1"}));
    EXPECT_EQ(m_pages.sortedSections(), (std::vector<std::string>{"Sina", "Sohu2", "Yahoo"}));
    // Five tab-separated fields per row.
    EXPECT_EQ(r.lines()[0].split('\t').size(), 5);
    // After the rows, one line per engine on stderr: engine, outcome, rows, milliseconds.
    const QList<QByteArray> report = r.err.trimmed().split('\n');
    ASSERT_EQ(report.size(), 3) << r.err.toStdString();
    EXPECT_TRUE(report[0].startsWith("Yahoo\t正常\t2\t")) << report[0].toStdString();
    EXPECT_TRUE(report[1].startsWith("Sina\t正常\t1\t"));
    EXPECT_TRUE(report[2].startsWith("Sohu2\t正常\t1\t"));
}

TEST_F(CliSearch, KeywordReachesTheEngineAsTyped)
{
    define({"Yahoo", "Sina", "Sohu", "Sohu2"});
    m_pages.serve("Yahoo");
    const CliResult r =
        cli({"search", "--dir", m_dir.path(), "websearch", "C++", "教程", "&", "#1"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    std::string yahoo;
    for (const std::string& target : m_pages.targets())
        if (target.rfind("/Yahoo?", 0) == 0)
            yahoo = target;
    EXPECT_EQ(yahoo, "/Yahoo?q=C%2B%2B+%E6%95%99%E7%A8%8B+%26+%231&n=1");
}

TEST_F(CliSearch, SelfTestLineForEveryEngine)
{
    // SinaNews2 is disabled and gets no line. SinaNews answers a page without results, so it
    // reports 无结果 and the run exits with 1. Run alone, MyDriver passes with 0.
    define({"MyDriver", "SinaNews", "SinaNews2"});
    m_dir.createFile("fastsetup.dat", "[SinaNews2]\nnum=0\n");
    m_pages.serve("MyDriver", 2);
    m_pages.servePage("SinaNews", "<html>changed layout</html>");
    CliResult r = cli({"selftest", "--dir", m_dir.path(), "MyDriver", "SinaNews", "SinaNews2"});
    EXPECT_EQ(r.code, 1);
    const QList<QByteArray> lines = r.err.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << r.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith("MyDriver\t正常\t2\t"));
    // The rule family fifth, then the detail and the section.
    EXPECT_EQ(lines[0].split('\t').value(4), "markers") << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("\tMyDriver")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("SinaNews\t无结果\t0\t"));
    r = cli({"selftest", "--dir", m_dir.path(), "mydriver"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();

    // A section read by XPath whose service answers with its verification page.
    m_dir.createFile("fastsearch.dat", loopbackSection("SinaNews", m_pages.base()) +
                                           "results=//li\nurl=.//a/@href\n"
                                           "blocked=text:changed layout\n");
    r = cli({"selftest", "--dir", m_dir.path(), "SinaNews"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith("SinaNews\t被拦截 (验证码)\t0\t")) << r.err.toStdString();
    EXPECT_EQ(r.err.split('\t').value(4), "xpath") << r.err.toStdString();
}

TEST_F(CliSearch, FormConvertsTheKeywordExceptForAuxiliarySearches)
{
    // searchdevi receives the keyword converted to "(a+b)", while DelphiVCL receives it
    // unconverted as "a%20b" despite --form any.
    define({"MyDriver", "DelphiVCL"});
    m_pages.serve("MyDriver");
    m_pages.serve("DelphiVCL");
    EXPECT_EQ(
        cli({"search", "--form", "exact", "--dir", m_dir.path(), "searchdevi", "a", "b"}).code, 0);
    EXPECT_EQ(cli({"search", "--dir", m_dir.path(), "--form", "any", "DelphiVCL", "a", "b"}).code,
              0);
    ASSERT_EQ(m_pages.targets().size(), 2u);
    EXPECT_EQ(m_pages.targets()[0], "/MyDriver?q=(a+b)&n=1");
    EXPECT_EQ(m_pages.targets()[1], "/DelphiVCL?q=a%20b&n=1");
}

TEST_F(CliSearch, FailedEngineIsReportedAndOnlyNoAnswerExitsWithOne)
{
    // One engine answering 503 still exits with 0, with 2+1 rows from the others. Once all three
    // fail, stdout is empty, there are three report lines, and the exit code is 1.
    define({"esoftware", "163software", "sohuSoftware"});
    m_pages.serve("esoftware", 2);
    m_pages.serve("163software", 1, 503);
    m_pages.serve("sohuSoftware");
    CliResult r = cli({"search", "--dir", m_dir.path(), "softcn", "kw"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.lines().size(), 3);
    EXPECT_TRUE(r.err.contains("163software\t服务器错误 (HTTP 503)\t0\t")) << r.err.toStdString();

    m_pages.serve("esoftware", 1, 500);
    m_pages.serve("sohuSoftware", 1, 403);
    r = cli({"search", "--dir", m_dir.path(), "softcn", "kw"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err.trimmed().split('\n').size(), 3);
}

TEST_F(CliSearch, NewsDigestPrintsNewsRows)
{
    // The stock category asks three sections, and each row ends with its own category label.
    define({"FastsinaGSDP", "FastsinaGSNew", "FastsinaGS"});
    for (const char* s : {"FastsinaGSDP", "FastsinaGSNew", "FastsinaGS"})
        m_pages.serve(s);
    const CliResult r = cli({"news", "--dir", m_dir.path(), "stock"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.lines(), (QList<QByteArray>{"http://FastsinaGSDP/1\tT1\tD1\t个股点评",
                                            "http://FastsinaGSNew/1\tT1\tD1\t股市要闻",
                                            "http://FastsinaGS/1\tT1\tD1\t大盘分析"}));
}

TEST_F(CliSearch, MissingDefinitionsExitWithOne)
{
    // Without fastsearch.dat the run exits with 1 before any request is sent.
    const CliResult r = cli({"news", "--dir", m_dir.path(), "sport"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("fastsearch.dat"));
    EXPECT_TRUE(m_pages.targets().empty());
}

TEST_F(CliSearch, JsonGivesOneObjectPerAddressWithEveryEngine)
{
    // name=Duck lands in Sohu2, the last section, so Duck appears in place of Sohu2 in the merged
    // engines.
    define({"Yahoo", "Sina", "Sohu", "Sohu2"}, "name=Duck\n");
    m_dir.createFile("fastsetup.dat", "[Sohu]\nnum=0\n");
    m_pages.servePage(
        "Yahoo",
        listPage({{"http://a.cn/", "A", "da"}, {"http://same.cn/", "S", "ds"}}).toStdString());
    m_pages.servePage("Sina", listPage({{"https://www.same.cn", "S2", "ds2"}}).toStdString());
    m_pages.servePage("Sohu2", listPage({{"http://same.cn/?utm_source=x", "S3", "ds3"},
                                         {"http://d.cn/", "D", "dd\tx"}})
                                   .toStdString());
    CliResult r = cli({"search", "--format", "json", "--dir", m_dir.path(), "websearch", "kw"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(
        r.lines(),
        (QList<QByteArray>{
            R"({"content":"da","engines":["Yahoo"],"rank":1,"title":"A","url":"http://a.cn/"})",
            R"({"content":"ds","engines":["Yahoo","Sina","Duck"],"rank":2,"title":"S","url":"http://same.cn/"})",
            R"({"content":"dd\tx","engines":["Duck"],"rank":3,"title":"D","url":"http://d.cn/"})"}));
    // Reports name the engines, with the section last; then what was merged.
    const QList<QByteArray> report = r.err.trimmed().split('\n');
    // There are three engine lines plus the summary: 3 results, 2 duplicates merged.
    ASSERT_EQ(report.size(), 4) << r.err.toStdString();
    EXPECT_EQ(report[2].split('\t').first(), "Duck");
    EXPECT_EQ(report[2].split('\t').last(), "Sohu2");
    EXPECT_EQ(report[3], "共 3 条结果（合并 2 条重复）");

    r = cli({"search", "--format", "tsv", "--dir", m_dir.path(), "websearch", "kw"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The TSV form is address, title, engines joined by ", ", then content.
    EXPECT_EQ(r.lines().value(1), "http://same.cn/\tS\tYahoo, Sina, Duck\tds");
    // Without --format the row keeps its cells, its engine cell naming all three.
    r = cli({"search", "--dir", m_dir.path(), "websearch", "kw"});
    EXPECT_EQ(r.lines().size(), 3);
    EXPECT_TRUE(r.lines().value(1).contains(">Duck</FONT></a>")) << r.out.toStdString();
}

TEST_F(CliSearch, PagesAsksTheEnginesThatCanGiveMore)
{
    // The page template is appended to the section: the first request carries no page parameter,
    // and later ones add &page=2 and &page=3. Three pages of two rows each give the six rows
    // counted in the report.
    define({"MyDriver"}, "page=&page={page}\n");
    m_pages.serve("MyDriver", 2);
    const CliResult r = cli(
        {"search", "--pages", "3", "--format", "tsv", "--dir", m_dir.path(), "searchdevi", "kw"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QList<QByteArray> captions;
    for (const QByteArray& line : r.lines())
        captions.append(line.left(line.indexOf('\t')));
    EXPECT_EQ(captions, (QList<QByteArray>{"http://MyDriver/1", "http://MyDriver/2",
                                           "http://MyDriver/2/1", "http://MyDriver/2/2",
                                           "http://MyDriver/3/1", "http://MyDriver/3/2"}));
    EXPECT_EQ(m_pages.targets(),
              (std::vector<std::string>{"/MyDriver?q=kw&n=1", "/MyDriver?q=kw&n=1&page=2",
                                        "/MyDriver?q=kw&n=1&page=3"}));
    EXPECT_TRUE(r.err.startsWith("MyDriver\t正常\t6\t")) << r.err.toStdString();
}

TEST(CliKvx, FileWithoutRecordsIsRefused)
{
    TestDir dir;
    // 4096 deterministic bytes that hold no record.
    QByteArray noise;
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 7919 + 13) % 256);
    dir.createFile("noise.KVX", noise);
    dir.createFile("empty.KVX", "");
    dir.createFile("good.KVX", "http://a.cn,A,Yahoo! \xC2\xB7 Bing,.,da\r\n");
    // The good file's comma-separated record comes out tab-separated even though the other two
    // files are refused; any refused file makes the exit code 1, and the error names each one.
    CliResult r = cli(
        {"kvx", dir.filePath("noise.KVX"), dir.filePath("good.KVX"), dir.filePath("empty.KVX")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.lines(), (QList<QByteArray>{"http://a.cn\tA\tYahoo! \xC2\xB7 Bing\t.\tda"}));
    EXPECT_TRUE(r.err.contains("noise.KVX")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("empty.KVX")) << r.err.toStdString();
    // In JSON, the engine field is split at the separator into two engine names.
    r = cli({"kvx", "--format", "json", dir.filePath("good.KVX")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(
        r.out,
        R"({"content":"da","engines":["Yahoo!","Bing"],"rank":1,"title":"A","url":"http://a.cn"})"
        "\n");
}
