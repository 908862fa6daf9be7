// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// Chinese result pages in the encodings engines really serve, fetched from a loopback server
// by the search workers and vantorin-cli: the rows, a saved record file and the printed
// lines hold the right Chinese whatever the page's set.
#include "common/searchtesting.h"
#include "common/tempdir.h"
#include "common/wait.h"
#include "net/httpclient.h"
#include "platform/appdir.h"
#include "search/pagecharset.h"
#include "search/recordfile.h"
#include "search/searchworkers.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>

using namespace SearchTesting;

namespace {

// "百度百科", "中文标题" and "新闻摘要" in GBK.
const QByteArray baikeGbk = "\xb0\xd9\xb6\xc8\xb0\xd9\xbf\xc6";
const QByteArray titleGbk = "\xd6\xd0\xce\xc4\xb1\xea\xcc\xe2";
const QByteArray newsGbk = "\xd0\xc2\xce\xc5\xd5\xaa\xd2\xaa";
// The UTF-8 forms that decoded rows must hold.
const QByteArray baike = QStringLiteral("百度百科").toUtf8();
const QByteArray title = QStringLiteral("中文标题").toUtf8();
const QByteArray news = QStringLiteral("新闻摘要").toUtf8();

QByteArray page(const QByteArray& head, const QByteArray& title, const QByteArray& description)
{
    return "<html><head>" + head + "</head>" +
           listPage({{"http://example.cn/1", title, description}}).mid(6);
}

struct Page
{
    // Sent as the Content-Type header, so a charset can be declared there or left out.
    std::string contentType;
    QByteArray body;
};

// Serves GET /<section> with the page set for it.
class EncodingServer
{
  public:
    EncodingServer()
    {
        // Serves a path of one word. m_pages is shared between serve() and this handler, so both
        // take the mutex; an unknown section gets 404.
        m_server.server().Get(
            R"(/(\w+))", [this](const httplib::Request& req, httplib::Response& res) {
                std::lock_guard lock(m_mutex);
                auto it = m_pages.find(req.matches[1]);
                if (it == m_pages.end()) {
                    res.status = 404;
                    return;
                }
                res.set_content(it->second.body.toStdString(), it->second.contentType);
            });
        m_server.start();
    }
    // The server's address with an empty path; loopbackSection points each section at it.
    QByteArray base() const { return QByteArray::fromStdString(m_server.url("")); }
    void serve(const std::string& section, const Page& page)
    {
        std::lock_guard lock(m_mutex);
        m_pages[section] = page;
    }

  private:
    TestServer m_server;
    std::mutex m_mutex;
    std::map<std::string, Page> m_pages;
};

// Declares GBK only in the header. Each page holds a different title and description pair, so a
// row shows which page it came from.
const Page gbkByHeader{"text/html; charset=GBK", page({}, baikeGbk, titleGbk)};
// Declares gb2312 only in a meta tag, under a header that names no charset.
const Page gbkByMeta{"text/html", page("<meta http-equiv=\"Content-Type\" "
                                       "content=\"text/html; charset=gb2312\">",
                                       titleGbk, baikeGbk)};
// Declares no charset anywhere, neither in the header nor in the page.
const Page gbkUndeclared{"text/html", page("<title>x</title>", newsGbk, baikeGbk)};
// Declares UTF-8 in a meta tag.
const Page utf8Page{"text/html", page("<meta charset=\"utf-8\">", baike, news)};
// The header lies; the engine's charset= key knows better.
const Page gbkMislabelled{"text/html; charset=iso-8859-1", page({}, baikeGbk, newsGbk)};
// One byte that is no UTF-8 in the middle of the description.
const Page invalidBytes{
    "text/html; charset=utf-8",
    page({}, baike, QStringLiteral("好").toUtf8() + "\xff" + QStringLiteral("坏").toUtf8())};

class PageEncodingTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The executable directory points at the temporary directory, so the definition and setup
        // files written there are the ones that get read; TearDown clears it again.
        Wait::ensureApp();
        AppDir::setExeDir(m_dir.dirWithSlash());
    }
    void TearDown() override { AppDir::setExeDir({}); }

    // fastsearch.dat with the sections pointing at the server; extra lines by section.
    void define(const QList<QByteArray>& sections,
                const std::map<QByteArray, QByteArray>& extra = {})
    {
        QByteArray text = "; test definitions\n";
        for (const QByteArray& section : sections) {
            text += loopbackSection(section, m_server.base());
            // The extra line follows its section's own lines, so a key such as charset= belongs to
            // that section.
            if (auto it = extra.find(section); it != extra.end())
                text += it->second + '\n';
        }
        m_dir.createFile(QStringLiteral("fastsearch.dat"), text);
    }

    QList<ResultRow> run(const QByteArray& worker, bool keepBytes = false)
    {
        // Each run gets fresh clients and workers; keepBytes leaves rows in the page's own bytes
        // instead of decoding them.
        HttpClients clients;
        SearchWorkers workers(clients);
        workers.setKeepPageBytes(keepBytes);
        QObject receiver;
        QList<EngineRows> answers;
        std::optional<SearchOutcome> outcome;
        // Each answer is collected as it comes, and the outcome callback marks the end, which the
        // wait below polls for.
        workers.start(
            SearchRequest{Roster::byName(worker), "kw", 1, {}}, &receiver,
            [&](const EngineRows& rows) { answers.append(rows); },
            [&](const SearchOutcome& o) { outcome = o; });
        EXPECT_TRUE(Wait::until([&] { return outcome.has_value(); }));
        EXPECT_EQ(outcome->kind, SearchOutcome::Done) << outcome->error.toStdString();
        // In roster order, whichever engine answered first.
        std::sort(answers.begin(), answers.end(),
                  [](const EngineRows& a, const EngineRows& b) { return a.slot < b.slot; });
        QList<ResultRow> rows;
        for (const EngineRows& answer : answers)
            rows.append(answer.rows);
        return rows;
    }

    // The four site-search engines serve a GBK page by header, one by meta, an undeclared
    // GBK page and a UTF-8 page.
    void serveDeclaredPages()
    {
        define({"Yahoo", "Sina", "Sohu", "Sohu2"});
        m_server.serve("Yahoo", gbkByHeader);
        m_server.serve("Sina", gbkByMeta);
        m_server.serve("Sohu", gbkUndeclared);
        m_server.serve("Sohu2", utf8Page);
    }

    TestDir m_dir;
    EncodingServer m_server;
};

struct TitleAndDescription
{
    QByteArray title, description;
};

QList<TitleAndDescription> texts(const QList<ResultRow>& rows)
{
    QList<TitleAndDescription> out;
    for (const ResultRow& row : rows)
        out.append({row.cells.value(0), row.cells.value(3)});
    return out;
}

} // namespace

TEST_F(PageEncodingTest, RowsHoldTheChineseOfEveryDeclaredOrUndeclaredPage)
{
    serveDeclaredPages();
    // Rows come in roster order: the header page, the meta page, the undeclared page and the UTF-8
    // page, each decoded to the same UTF-8.
    const QList<ResultRow> rows = run("csearcher");
    ASSERT_EQ(rows.size(), 4);
    const QList<TitleAndDescription> got = texts(rows);
    EXPECT_EQ(got[0].title, baike);
    EXPECT_EQ(got[0].description, title);
    EXPECT_EQ(got[1].title, title);
    EXPECT_EQ(got[1].description, baike);
    EXPECT_EQ(got[2].title, news);
    EXPECT_EQ(got[2].description, baike);
    EXPECT_EQ(got[3].title, baike);
    EXPECT_EQ(got[3].description, news);
    // Every page lists the same address, and the caption needs no decoding.
    for (const ResultRow& row : rows)
        EXPECT_EQ(row.caption, "http://example.cn/1");
}

TEST_F(PageEncodingTest, KeptPageBytesAreThePagesOwn)
{
    serveDeclaredPages();
    // With page bytes kept, the GBK pages give GBK bytes back and the UTF-8 page gives its UTF-8.
    const QList<ResultRow> rows = run("csearcher", true);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].cells.value(0), baikeGbk);
    EXPECT_EQ(rows[1].cells.value(3), baikeGbk);
    EXPECT_EQ(rows[3].cells.value(0), baike);
}

TEST_F(PageEncodingTest, CharsetKeyOverridesBadBytesOnlyLoseThemselves)
{
    // The charset= keys are extra section lines: the first one names a known set, and the third
    // names a set that does not exist.
    define({"Yahoo", "Sina", "Sohu", "Sohu2"},
           {{"Yahoo", "charset=gbk"}, {"Sohu", "charset=no-such-set"}});
    m_server.serve("Yahoo", gbkMislabelled);
    m_server.serve("Sina", invalidBytes);
    m_server.serve("Sohu", gbkByHeader);
    m_server.serve("Sohu2", gbkByMeta);
    QList<QByteArray> reported;
    QObject context;
    // Collects each unknown-charset notice as "section=value".
    QObject::connect(PageCharset::notices(), &PageCharset::unknownCharset, &context,
                     [&](const QByteArray& section, const QByteArray& value) {
                         reported.append(section + '=' + value);
                     });

    const QList<TitleAndDescription> got = texts(run("csearcher"));
    ASSERT_EQ(got.size(), 4);
    // The charset= key wins over the header's iso-8859-1.
    EXPECT_EQ(got[0].title, baike);
    EXPECT_EQ(got[0].description, news);
    EXPECT_EQ(got[1].title, baike);
    // Only the invalid byte becomes U+FFFD; the characters around it survive.
    EXPECT_EQ(got[1].description, QStringLiteral("好\uFFFD坏").toUtf8());
    // The unknown name is left out: the page's header decides.
    EXPECT_EQ(got[2].title, baike);
    EXPECT_EQ(got[3].title, title);

    // After a second run there is still a single notice, so the unknown name is not reported again
    // with each search.
    run("csearcher");
    EXPECT_EQ(reported, QList<QByteArray>{"Sohu=no-such-set"});
}

TEST_F(PageEncodingTest, EntitiesBecomeCharactersOfTheDecodedText)
{
    define({"Yahoo"});
    // Entities are decoded after the page is converted from GBK, so a numeric entity becomes its
    // own character in the UTF-8 text.
    m_server.serve("Yahoo",
                   {"text/html; charset=GBK",
                    page({}, baikeGbk + " &lt;&#20013;&gt; &amp;", titleGbk + "&#x6587;&quot;")});
    const QList<TitleAndDescription> got = texts(run("csearcher"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].title, baike + QStringLiteral(" <中> &").toUtf8());
    EXPECT_EQ(got[0].description, title + QStringLiteral("文\"").toUtf8());
}

TEST_F(PageEncodingTest, NewsRowsAndASavedRecordFileHoldTheChinese)
{
    define({"Fastyeahnews", "FastSinanews"});
    m_server.serve("Fastyeahnews", gbkByHeader);
    m_server.serve("FastSinanews", gbkUndeclared);
    RecordList list;
    // News rows hold title, description and a source tag cell in column 2.
    list.rows = run("csearcherNew");
    ASSERT_EQ(list.rows.size(), 2);
    EXPECT_EQ(list.rows[0].cells.value(0), baike);
    EXPECT_EQ(list.rows[0].cells.value(1), title);
    EXPECT_EQ(list.rows[0].cells.value(2), QStringLiteral("163.com[网易新闻]").toUtf8());
    EXPECT_EQ(list.rows[1].cells.value(0), news);

    // The record file keeps three cells per row. Saving appends ".KVX" to the name and writes the
    // caption first, then the cells separated by commas, in UTF-8.
    list.columnCount = 3;
    const QString name = m_dir.filePath(QStringLiteral("新闻"));
    ASSERT_EQ(RecordFile::save(list, name), RecordFile::SaveResult::Saved);
    const QByteArray saved = m_dir.readFile(QStringLiteral("新闻.KVX"));
    EXPECT_TRUE(saved.startsWith("http://example.cn/1," + baike + ',' + title + ','));
    RecordList read;
    read.columnCount = 3;
    ASSERT_TRUE(RecordFile::open(read, RecordFile::saveFileName(name)));
    // Reading the saved file back through saveFileName gives the same rows.
    EXPECT_EQ(read.rows, list.rows);
}

namespace {

QByteArray runCli(const QStringList& args, int* code = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(VANTORIN_BIN_DIR "/vantorin-cli"), args);
    // Waits up to 30 seconds. The exit code is stored only when a pointer is given, and stdout is
    // returned in every case.
    EXPECT_TRUE(process.waitForFinished(30000));
    if (code)
        *code = process.exitCode();
    return process.readAllStandardOutput();
}

} // namespace

TEST_F(PageEncodingTest, CliPrintsUtf8AndRawKeepsThePageBytes)
{
    serveDeclaredPages();
    const QString dir = m_dir.path();
    int code = -1;
    // The four pages list one address, which the tool prints once: each engine alone.
    const struct
    {
        const char* engine;
        QByteArray title, description, rawTitle;
    } engines[] = {{"Yahoo", baike, title, baikeGbk},
                   {"Sina", title, baike, {}},
                   {"Sohu", news, baike, {}},
                   {"Sohu2", baike, news, baike}};
    // Setup lines with num=0 switch off every other engine, leaving one page and one printed
    // address per run.
    for (const auto& e : engines) {
        QByteArray off;
        for (const char* other : {"Yahoo", "Sina", "Sohu", "Sohu2"})
            if (qstrcmp(other, e.engine) != 0)
                off += QByteArray("[") + other + "]\nnum=0\n";
        m_dir.createFile(QStringLiteral("fastsetup.dat"), off);
        // Printed lines are tab-separated, with the title in column 1 and the description in
        // column 4, whose line end is trimmed away.
        const QList<QByteArray> cells =
            runCli({"search", "--dir", dir, "websearch", "kw"}, &code).split('\t');
        EXPECT_EQ(code, 0);
        EXPECT_EQ(cells.value(1), e.title) << e.engine;
        EXPECT_EQ(cells.value(4).trimmed(), e.description) << e.engine;
        // --raw is checked only where the page's own bytes are known: the header-declared GBK page
        // and the UTF-8 page.
        if (e.rawTitle.isEmpty())
            continue;
        const QList<QByteArray> raw =
            runCli({"search", "--raw", "--dir", dir, "websearch", "kw"}).split('\t');
        EXPECT_EQ(raw.value(1), e.rawTitle) << e.engine;
    }
    // An empty setup file leaves no engine switched off for the news run.
    m_dir.createFile(QStringLiteral("fastsetup.dat"), "");

    define({"Fastyeahnews", "FastSinanews"});
    m_server.serve("Fastyeahnews", gbkByMeta);
    m_server.serve("FastSinanews", gbkUndeclared);
    const QList<QByteArray> newsLines = runCli({"news", "--dir", dir, "new"}, &code).split('\n');
    EXPECT_EQ(code, 0);
    ASSERT_GE(newsLines.size(), 2);
    // News lines hold the title in column 1 and the description in column 2, for the meta-declared
    // page and the undeclared GBK page alike.
    EXPECT_EQ(newsLines[0].split('\t').value(1), title);
    EXPECT_EQ(newsLines[1].split('\t').value(1), news);
    EXPECT_EQ(newsLines[1].split('\t').value(2), baike);
}

TEST_F(PageEncodingTest, CliExtractReadsASavedPageByItsDeclaration)
{
    define({"Sina"});
    // The saved file is the meta-declared GBK page, with no header to go by.
    const QString file = m_dir.createFile(QStringLiteral("page.htm"), gbkByMeta.body);
    const QByteArray out =
        runCli({"extract", "--section", "Sina", "--as", "csearcher", "--dir", m_dir.path(), file});
    // The meta tag decides: the title prints as UTF-8, and --raw prints it as the page's GBK
    // bytes.
    EXPECT_EQ(out.split('\t').value(1), title);
    const QByteArray raw = runCli({"extract", "--section", "Sina", "--as", "csearcher", "--raw",
                                   "--dir", m_dir.path(), file});
    EXPECT_EQ(raw.split('\t').value(1), titleGbk);
}
