// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/closedport.h"
#include "common/netserver.h"
#include "common/searchtesting.h"
#include "common/tempdir.h"
#include "common/wait.h"
#include "net/httpclient.h"
#include "platform/appdir.h"
#include "search/mergedresults.h"
#include "search/searchsession.h"
#include "search/searchstatus.h"
#include "search/searchworkers.h"
#include "search/textops.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>

using namespace SearchTesting;

namespace {

// Runs the search workers end to end against a local page server. Each test writes the engine
// definitions, and sometimes the flag file, into a temporary directory that stands as the
// executable directory. It then tells the page server what each section's engine should answer,
// starts a worker by roster name and checks which sections were requested, the rows in roster
// order and the outcome with its per-engine reports. The fixture's run() waits for the end
// callback, then sorts the answers by slot to rebuild the order a list shows. Later tests cover
// the session that replaces, stops or pages a search, the merged list's address keys and ordering,
// and the status texts.
class SearchWorkerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The app comes first so the event loop the waits spin is there before any worker starts;
        // the executable directory then points at the temporary directory, where the workers find
        // fastsearch.dat and fastsetup.dat.
        Wait::ensureApp();
        AppDir::setExeDir(m_dir.dirWithSlash());
    }

    // Clears the executable directory so nothing later reads from this test's directory once m_dir
    // is gone.
    void TearDown() override { AppDir::setExeDir({}); }

    // fastsearch.dat with the given sections pointing at the server, then extra lines (which
    // belong to the last section unless they open one).
    void define(const QList<QByteArray>& sections, const QByteArray& extra = {})
    {
        // The leading comment line stands before the first section. extra is appended after the
        // last one, so a key in it such as charset= or timeout= belongs to that section:
        // define(siteSearch, "charset=gbk\n") gives only Sohu2 the GBK setting.
        QByteArray text = "; test definitions\n";
        for (const QByteArray& section : sections)
            text += loopbackSection(section, m_pages.base());
        // The file is written whole on each call, so a second define replaces the earlier
        // definitions rather than adding to them.
        m_dir.createFile(QStringLiteral("fastsearch.dat"), text + extra);
    }

    void serve(const std::string& section, int count = 1, int status = 200)
    {
        // count is how many result rows the section's page lists, and status is the HTTP status it
        // answers with.
        m_pages.serve(section, count, status);
    }

    std::vector<std::string> requestedSections() { return m_pages.sections(); }
    // The request target of the section's engine.
    std::string targetOf(const std::string& section)
    {
        // A prefix test (rfind at position 0) on "/section?", so asking for "Sohu" never matches a
        // "/Sohu2?..." target because the "?" must follow the name directly; an empty string means
        // the section was never requested.
        for (const std::string& target : m_pages.targets())
            if (target.rfind("/" + section + "?", 0) == 0)
                return target;
        return {};
    }

    struct Run
    {
        // Every engine's rows, joined in roster order.
        QList<ResultRow> rows;
        // Empty until the end callback fires; a test that reads it through -> relies on the wait
        // having succeeded.
        std::optional<SearchOutcome> outcome;
        // Parallel to rows: one entry per row, naming the list that row's engine feeds.
        QList<ResultList> lists;
    };

    // The rows in roster order, as a list shows them once every engine has answered.
    Run run(const QByteArray& worker, const QByteArray& keyword = "kw")
    {
        HttpClients clients;
        SearchWorkers workers(clients);
        QObject receiver;
        Run result;
        QList<EngineRows> answers;
        // The receiver lives only for this call, and both callbacks capture locals by reference,
        // so run() must not return before the end callback has come.
        workers.start(
            SearchRequest{Roster::byName(worker), keyword, 1, {}}, &receiver,
            [&](const EngineRows& rows) { answers.append(rows); },
            [&](const SearchOutcome& outcome) { result.outcome = outcome; });
        // An EXPECT rather than an ASSERT, so a timed-out search still returns whatever answers
        // arrived and the test reports both failures.
        EXPECT_TRUE(Wait::until([&] { return result.outcome.has_value(); }));
        // Answers arrive in the order the engines finish; the stable sort by slot restores roster
        // order, e.g. answers from slots 2, 0, 1 become 0, 1, 2.
        std::stable_sort(answers.begin(), answers.end(),
                         [](const EngineRows& a, const EngineRows& b) { return a.slot < b.slot; });
        for (const EngineRows& answer : answers) {
            result.rows.append(answer.rows);
            // One entry per row keeps lists index-aligned with rows: an engine that answers two
            // rows adds its list twice.
            for (qsizetype i = 0; i < answer.rows.size(); ++i)
                result.lists.append(answer.list);
        }
        return result;
    }

    static QList<QByteArray> captions(const Run& run)
    {
        QList<QByteArray> out;
        for (const ResultRow& row : run.rows)
            out.append(row.caption);
        return out;
    }

    TestDir m_dir;
    PageServer m_pages;
};

// The csearcher roster's sections in roster order, as the slot and report checks below rely on.
const QList<QByteArray> siteSearch = {"Yahoo", "Sina", "Sohu", "Sohu2"};

} // namespace

TEST_F(SearchWorkerTest, SwitchedOffEngineIsNotRequestedOthersRunInOrder)
{
    define(siteSearch);
    // Yahoo is switched off by num=0 and Sina stays on with num=1. Sohu's num=x is not a number
    // and still leaves it on, and Sohu2, absent from the file, is on too.
    m_dir.createFile(QStringLiteral("fastsetup.dat"),
                     "[Yahoo]\nnum=0\n[Sina]\nnum=1\n[Sohu]\nnum=x\n");
    for (const char* s : {"Yahoo", "Sina", "Sohu", "Sohu2"})
        serve(s, 2);
    const Run r = run("csearcher", "mp3+download");
    // Sorted names, so the check ignores the order the requests reached the server.
    EXPECT_EQ(m_pages.sortedSections(), (std::vector<std::string>{"Sina", "Sohu", "Sohu2"}));
    EXPECT_EQ(captions(r),
              (QList<QByteArray>{"http://Sina/1", "http://Sina/2", "http://Sohu/1", "http://Sohu/2",
                                 "http://Sohu2/1", "http://Sohu2/2"}));
    EXPECT_EQ(r.outcome->kind, SearchOutcome::Done);
    // Six rows, two for each of the three engines asked, all in the main list.
    EXPECT_EQ(r.lists, QList<ResultList>(6, ResultList::Main));
    // Cells 0 and 3 carry the title and description cut from the served page.
    EXPECT_EQ(r.rows[0].cells.value(0), "T1");
    EXPECT_EQ(r.rows[0].cells.value(3), "D1");
}

TEST_F(SearchWorkerTest, MissingFlagFileSwitchesEverythingOn)
{
    define(siteSearch);
    for (const char* s : {"Yahoo", "Sina", "Sohu", "Sohu2"})
        serve(s);
    run("csearcher");
    // Without fastsetup.dat no engine is switched off, so all four sections are requested.
    EXPECT_EQ(m_pages.sortedSections(),
              (std::vector<std::string>{"Sina", "Sohu", "Sohu2", "Yahoo"}));
}

TEST_F(SearchWorkerTest, KeywordGoesBetweenAddressHalvesInTheEnginesCharacterSet)
{
    // The last section (Sohu2) reads GBK pages and takes GBK keywords.
    define(siteSearch, "charset=gbk\n");
    serve("Yahoo");
    serve("Sina");
    serve("Sohu");
    serve("Sohu2");
    // Mixes non-ASCII text, spaces, a pipe, parentheses and a plus, so both the encoding and the
    // escaping show in the request.
    const QByteArray keyword = "中文 | (a+b)";
    run("csearcher", keyword);
    // Yahoo gets the keyword's UTF-8 bytes; spaces and the pipe are percent-encoded while the
    // parentheses and the plus go out as written.
    EXPECT_EQ(targetOf("Yahoo"), "/Yahoo?q=%E4%B8%AD%E6%96%87%20%7C%20(a+b)&n=1");
    // Decoded back, Sohu2's target carries the Chinese part as GBK bytes rather than UTF-8, with
    // the ASCII part unchanged.
    EXPECT_EQ(httplib::detail::decode_url(targetOf("Sohu2"), false),
              "/Sohu2?q=\xd6\xd0\xce\xc4 | (a+b)&n=1");
}

TEST_F(SearchWorkerTest, FailedEngineIsReportedAndTheOthersStillRun)
{
    define({"YahooWeb", "china", "Sohu2", "Sina", "163"});
    // YahooWeb answers HTTP 500 and china gives two rows. Sohu2 and Sina are not served and so get
    // a 404, and 163 gives one row.
    serve("YahooWeb", 1, 500);
    serve("china", 2);
    serve("163");
    const Run r = run("searcherweb");
    EXPECT_EQ(m_pages.sortedSections(),
              (std::vector<std::string>{"163", "Sina", "Sohu2", "YahooWeb", "china"}));
    EXPECT_EQ(captions(r), (QList<QByteArray>{"http://china/1", "http://china/2", "http://163/1"}));
    // One working engine is enough for Done; the outcome's section names YahooWeb, the engine that
    // failed with an error.
    EXPECT_EQ(r.outcome->kind, SearchOutcome::Done);
    EXPECT_EQ(r.outcome->section, "YahooWeb");
    // A report for each of the five engines, in roster order whatever order they answered in.
    ASSERT_EQ(r.outcome->engines.size(), 5);
    QList<QByteArray> order;
    for (const EngineReport& e : r.outcome->engines)
        order.append(e.section);
    EXPECT_EQ(order, (QList<QByteArray>{"YahooWeb", "china", "Sohu2", "Sina", "163"}));
    // outcomeText is the user's wording with the status code, while detail holds the plain
    // technical text.
    EXPECT_EQ(r.outcome->engines[0].outcomeText(), QStringLiteral("服务器错误 (HTTP 500)"));
    EXPECT_EQ(r.outcome->engines[0].detail, QStringLiteral("HTTP status 500"));
    EXPECT_EQ(r.outcome->engines[1].outcome, EngineReport::Ok);
    EXPECT_EQ(r.outcome->engines[1].rows, 2);
    EXPECT_EQ(r.outcome->engines[2].outcomeText(), QStringLiteral("页面不存在 (HTTP 404)"));

    // Nobody answering is a failed search.
    define({"YahooWeb", "china", "Sohu2", "Sina", "163"});
    // Nothing listens on this port, so every connection to it is refused.
    const ClosedPort gone;
    QByteArray text;
    for (const char* section : {"YahooWeb", "china", "Sohu2", "Sina", "163"})
        text += loopbackSection(section, gone.base());
    m_dir.createFile(QStringLiteral("fastsearch.dat"), text);
    const Run none = run("searcherweb");
    // With all five sections on the closed port no rows come back, so the whole search is Failed
    // and the first report is Unreachable.
    EXPECT_EQ(none.outcome->kind, SearchOutcome::Failed);
    EXPECT_EQ(none.outcome->engines.value(0).outcome, EngineReport::Unreachable);
}

TEST_F(SearchWorkerTest, UnreachableEngineBetweenTwoWorkingOnes)
{
    const ClosedPort gone;
    m_dir.createFile(QStringLiteral("fastsearch.dat"), loopbackSection("Yahoo", m_pages.base()) +
                                                           loopbackSection("Sina", gone.base()) +
                                                           loopbackSection("Sohu", m_pages.base()));
    // Switches Sohu2 off, which leaves the three sections written above and so three reports.
    m_dir.createFile(QStringLiteral("fastsetup.dat"), "[Sohu2]\nnum=0\n");
    serve("Yahoo", 2);
    serve("Sohu", 2);
    const Run r = run("csearcher");
    EXPECT_EQ(captions(r), (QList<QByteArray>{"http://Yahoo/1", "http://Yahoo/2", "http://Sohu/1",
                                              "http://Sohu/2"}));
    EXPECT_EQ(r.outcome->kind, SearchOutcome::Done);
    ASSERT_EQ(r.outcome->engines.size(), 3);
    EXPECT_EQ(r.outcome->engines[1].section, "Sina");
    EXPECT_EQ(r.outcome->engines[1].outcome, EngineReport::Unreachable);
    // The reason in the user's words, libcurl's own in the detail.
    EXPECT_EQ(r.outcome->engines[1].outcomeText(), QStringLiteral("无法连接 (连接被拒绝)"));
    // "onnect" matches the refusal text whether it starts with a capital letter or not.
    EXPECT_TRUE(r.outcome->engines[1].detail.contains(QStringLiteral("onnect")))
        << r.outcome->engines[1].detail.toStdString();
    // The summary counts engines by outcome and names the unreachable ones in brackets.
    EXPECT_EQ(SearchStatus::summary(r.outcome->engines),
              QStringLiteral("3 个引擎：2 正常，1 无法连接（Sina）"));
}

TEST_F(SearchWorkerTest, EachEngineHandsOverItsRowsAsItAnswers)
{
    // name= gives the last section, Sohu2, a display name of its own.
    define(siteSearch, "name=Sohu 二\n");
    for (const char* s : {"Yahoo", "Sina", "Sohu", "Sohu2"})
        serve(s, 2);
    // The server holds Yahoo's request until release(), so its answer can only come last.
    m_pages.hangOn("Yahoo"); // the first engine is the slow one
    HttpClients clients;
    SearchWorkers workers(clients);
    QObject receiver;
    QList<EngineRows> answers;
    int done = 0;
    QString asking;
    std::optional<SearchOutcome> outcome;
    workers.start(
        SearchRequest{Roster::byName("csearcher"), "kw", 1, {}}, &receiver,
        [&](const EngineRows& rows) { answers.append(rows); },
        [&](const SearchOutcome& o) { outcome = o; },
        [&](const QString& a, int d, int) {
            asking = a;
            done = d;
        });
    // The other three answer while the first still hangs, and their rows are there at once,
    // each with its engine's place in the roster.
    ASSERT_TRUE(Wait::until([&] { return answers.size() == 3; }));
    ASSERT_TRUE(m_pages.waitForHeld("Yahoo"));
    // Yahoo is named as the engine still being asked while its fetch is held.
    EXPECT_EQ(asking, "Yahoo");
    QList<int> places;
    for (const EngineRows& a : answers) {
        places.append(a.slot);
        EXPECT_EQ(a.rows.size(), 2);
        EXPECT_EQ(a.rows[0].caption, "http://" + a.report.section + "/1");
    }
    std::sort(places.begin(), places.end());
    // Slots 1 to 3 are Sina, Sohu and Sohu2; slot 0, Yahoo, has not answered yet.
    EXPECT_EQ(places, (QList<int>{1, 2, 3}));
    m_pages.release();
    ASSERT_TRUE(Wait::until([&] { return outcome.has_value(); }));
    ASSERT_EQ(answers.size(), 4);
    // Yahoo's rows arrive last yet still carry slot 0, so the list can place them first.
    EXPECT_EQ(answers[3].slot, 0);
    EXPECT_EQ(answers[3].rows[0].caption, "http://Yahoo/1");
    EXPECT_EQ(done, 4);
    // Once every engine has answered, no engine is named as still being asked.
    EXPECT_EQ(asking, "");
    // Reports stay in roster order and carry the names the options window shows.
    QStringList names;
    for (const EngineReport& e : outcome->engines)
        names.append(e.displayName());
    // displayName takes the name= value where a section has one and otherwise the section name.
    EXPECT_EQ(names, (QStringList{"Yahoo", "Sina", "Sohu", QStringLiteral("Sohu 二")}));
}

namespace {

// A GBK file of the test fixtures, with the marked words replaced.
QByteArray gbkFixture(const char* name, const QList<std::pair<QByteArray, QByteArray>>& words)
{
    // VANTORIN_TEST_DATA is the fixtures' root directory; the file is read as raw bytes, and the
    // replacements are made on those bytes, so the GBK text stays GBK.
    QFile file(QStringLiteral(VANTORIN_TEST_DATA "/fixtures/gbk/") + QLatin1String(name));
    // A missing fixture fails the test yet yields an empty text rather than stopping it.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    QByteArray text = file.readAll();
    for (const auto& [word, replacement] : words)
        text.replace(word, replacement);
    return text;
}

} // namespace

// fastsearch.dat as the older program wrote it: GBK comments, engine names and markers, CRLF
// lines; the engines' pages are GBK too. The markers match the pages byte for byte and what is
// cut out reaches the lists, and the names the reports, as the program's own text.
TEST_F(SearchWorkerTest, DefinitionsFromTheOlderProgramInGbk)
{
    // @BASE@ in the old file becomes the page server's address, so its sections point here.
    m_dir.createFile(QStringLiteral("fastsearch.dat"),
                     gbkFixture("fastsearch.dat", {{"@BASE@", m_pages.base()}}));
    // Sohu and Sohu2 are switched off, so only the two sections with GBK pages are asked.
    m_dir.createFile(QStringLiteral("fastsetup.dat"), "[Sohu]\nnum=0\n[Sohu2]\nnum=0\n");
    for (const char* section : {"Yahoo", "Sina"})
        m_pages.servePage(section,
                          gbkFixture("result.htm", {{"@SECTION@", section}}).toStdString());
    const Run r = run("csearcher");
    EXPECT_EQ(captions(r), (QList<QByteArray>{"http://Yahoo/1", "http://Yahoo/2", "http://Sina/1",
                                              "http://Sina/2"}));
    ASSERT_EQ(r.rows.size(), 4);
    // The cells come out as the program's own UTF-8 text, decoded from the GBK page.
    EXPECT_EQ(r.rows[0].cells.value(0), "中文标题一");
    EXPECT_EQ(r.rows[1].cells.value(3), "第二条描述");
    // Cell 1, the engine cell, carries the engine's name from the GBK definitions.
    EXPECT_TRUE(r.rows[0].cells.value(1).contains("雅虎中国")) << r.rows[0].cells.value(1).data();
    QStringList names;
    for (const EngineReport& e : r.outcome->engines)
        names.append(e.displayName());
    EXPECT_EQ(names, (QStringList{QStringLiteral("雅虎中国"), QStringLiteral("新浪 搜索")}));
}

TEST_F(SearchWorkerTest, NewsDigestsRunTheirSourcesInOrderWithoutFlags)
{
    // Five news sections; the fastsetup.dat line below would switch FastsinaGSDP off for a
    // flag-reading worker.
    define({"FastsinaGSDP", "FastsinaGSNew", "FastsinaGS", "Fastyeahnews", "FastSinanews"});
    m_dir.createFile(QStringLiteral("fastsetup.dat"), "[FastsinaGSDP]\nnum=0\n");
    for (const char* s :
         {"FastsinaGSDP", "FastsinaGSNew", "FastsinaGS", "Fastyeahnews", "FastSinanews"})
        serve(s);
    // The keyword is passed but never sent: news sources are fetched by their surl alone.
    Run r = run("csearcherGSKX", "ignored");
    // FastsinaGSDP is still asked despite num=0, and the three sources come in roster order.
    EXPECT_EQ(captions(r), (QList<QByteArray>{"http://FastsinaGSDP/1", "http://FastsinaGSNew/1",
                                              "http://FastsinaGS/1"}));
    EXPECT_EQ(r.lists, QList<ResultList>(3, ResultList::News));
    // A news source is fetched by surl alone.
    EXPECT_EQ(targetOf("FastsinaGSDP"), "/FastsinaGSDP?q=");
    // News rows have three cells, with the description in cell 1.
    EXPECT_EQ(r.rows[0].cells.size(), 3);
    EXPECT_EQ(r.rows[0].cells[1], "D1");

    // Forgets the first run's requests, so sortedSections shows only the second run's.
    m_pages.clear();
    r = run("csearcherNew");
    EXPECT_EQ(m_pages.sortedSections(), (std::vector<std::string>{"FastSinanews", "Fastyeahnews"}));
}

TEST_F(SearchWorkerTest, AuxiliaryWorkersReadFlagsFromDefinitionFile)
{
    // The num=0 line follows the last section, so it switches astalavista off in the definition
    // file itself.
    define({"DelphiVCL", "astalavista"}, "num=0\n"); // ends the astalavista section
    // The flag file switches DelphiVCL off, yet it still answers a row below, which shows these
    // workers ignore fastsetup.dat.
    m_dir.createFile(QStringLiteral("fastsetup.dat"), "[DelphiVCL]\nnum=0\n");
    serve("DelphiVCL");
    serve("astalavista");
    Run r = run("csearchVCL", "Grid");
    EXPECT_EQ(r.rows.size(), 1);
    r = run("csearchcrk", "Tool");
    // No engine to ask is still a finished search with no rows, not a failure.
    EXPECT_TRUE(r.rows.isEmpty());
    EXPECT_EQ(r.outcome->kind, SearchOutcome::Done);
    // Unsorted, and it covers both runs: astalavista was never requested at all.
    EXPECT_EQ(requestedSections(), std::vector<std::string>{"DelphiVCL"});
}

// An engine of the roster without a section in the file has no address to ask: it is a
// definition fault, and the keyword is never sent anywhere as an address of its own.
TEST_F(SearchWorkerTest, EngineWithoutASectionIsAFaultNotARequest)
{
    define({"Sina"});
    serve("Sina");
    // Sina is the only section defined; Yahoo, Sohu and Sohu2 have none.
    const Run r = run("csearcher");
    EXPECT_EQ(m_pages.sortedSections(), std::vector<std::string>{"Sina"});
    EXPECT_EQ(captions(r), (QList<QByteArray>{"http://Sina/1"}));
    // The three engines without a section still get a report each, so the roster keeps its four
    // reports.
    ASSERT_EQ(r.outcome->engines.size(), 4);
    for (const EngineReport& report : r.outcome->engines) {
        if (report.section == "Sina")
            continue;
        EXPECT_EQ(report.outcome, EngineReport::Faulty) << report.section.constData();
        // Each of them reads as a definition error quoting its surl.
        EXPECT_TRUE(report.outcomeText().startsWith(QStringLiteral("定义错误 (surl=")))
            << report.outcomeText().toStdString();
    }
}

TEST_F(SearchWorkerTest, MissingDefinitionFileFailsWithoutRows)
{
    // No fastsearch.dat is written and the keyword is empty, so the search ends Failed without
    // sending any request.
    const Run r = run("csearchdev", "");
    EXPECT_TRUE(r.rows.isEmpty());
    EXPECT_EQ(r.outcome->kind, SearchOutcome::Failed);
    EXPECT_TRUE(requestedSections().empty());
}

TEST_F(SearchWorkerTest, SeveralWorkersAtOnceKeepTheirOrder)
{
    define({"Yahoo", "Sina", "Sohu", "Sohu2", "YahooEn", "Excite", "GoCom"});
    // Each of the seven sections answers 30 rows, enough for the two searches to overlap.
    for (const char* s : {"Yahoo", "Sina", "Sohu", "Sohu2", "YahooEn", "Excite", "GoCom"})
        serve(s, 30);
    HttpClients clients;
    SearchWorkers workers(clients);
    QObject receiver;
    QList<EngineRows> siteAnswers, englishAnswers;
    int ended = 0;
    // Shared by both searches; the test waits until both have ended.
    const auto onEnd = [&](const SearchOutcome&) { ++ended; };
    workers.start(
        SearchRequest{Roster::byName("csearcher"), "a", 1, {}}, &receiver,
        [&](const EngineRows& rows) { siteAnswers.append(rows); }, onEnd);
    workers.start(
        SearchRequest{Roster::byName("searcherEn"), "b", 1, {}}, &receiver,
        [&](const EngineRows& rows) { englishAnswers.append(rows); }, onEnd);
    ASSERT_TRUE(Wait::until([&] { return ended == 2; }));
    // In roster order, as the lists place them.
    const auto inRosterOrder = [](QList<EngineRows> answers) {
        std::sort(answers.begin(), answers.end(),
                  [](const EngineRows& a, const EngineRows& b) { return a.slot < b.slot; });
        QList<QByteArray> captions;
        for (const EngineRows& answer : answers)
            for (const ResultRow& row : answer.rows)
                captions.append(row.caption);
        return captions;
    };
    const QList<QByteArray> site = inRosterOrder(siteAnswers);
    const QList<QByteArray> english = inRosterOrder(englishAnswers);
    // Four csearcher engines with 30 rows each make 120; searcherEn's three make 90.
    ASSERT_EQ(site.size(), 120);
    ASSERT_EQ(english.size(), 90);
    EXPECT_EQ(site[0], "http://Yahoo/1");
    // Yahoo's 30 rows fill indices 0 to 29, so index 30 is Sina's first row.
    EXPECT_EQ(site[30], "http://Sina/1");
    EXPECT_EQ(site[119], "http://Sohu2/30");
    EXPECT_EQ(english[89], "http://GoCom/30");
}

TEST_F(SearchWorkerTest, ShutdownWhileFetchHangsReturns)
{
    define(siteSearch);
    m_pages.hangOn("Yahoo");
    HttpClients clients;
    std::optional<SearchOutcome> outcome;
    QObject receiver;
    {
        SearchWorkers workers(clients);
        // This overload takes the roster entry and the keyword; the empty row callback means no
        // rows are handed over.
        workers.start(*Roster::byName("csearcher"), "kw", &receiver, {},
                      [&](const SearchOutcome& o) { outcome = o; });
        ASSERT_TRUE(m_pages.waitForHeld("Yahoo"));
        // One worker is running, the one held on Yahoo's fetch.
        EXPECT_EQ(workers.running(), 1);
    } // cancels the fetch and waits for the thread
    // The end callback still comes after the workers object is gone.
    ASSERT_TRUE(Wait::until([&] { return outcome.has_value(); }));
    // The outcome is Cancelled, and the held engine's report says Cancelled too.
    EXPECT_EQ(outcome->kind, SearchOutcome::Cancelled);
    ASSERT_FALSE(outcome->engines.isEmpty());
    EXPECT_EQ(outcome->engines[0].section, "Yahoo");
    EXPECT_EQ(outcome->engines[0].outcome, EngineReport::Cancelled);
}

TEST_F(SearchWorkerTest, RowsForAGoneReceiverAreDropped)
{
    define(siteSearch);
    for (const char* s : {"Yahoo", "Sina", "Sohu", "Sohu2"})
        serve(s, 50);
    // Holding Sohu2's fetch lets the test delete the receiver while its rows are still on their
    // way.
    m_pages.hangOn("Sohu2"); // its rows come after the receiver is gone
    HttpClients clients;
    SearchWorkers workers(clients);
    int rows = 0;
    auto* receiver = new QObject;
    // This overload hands over each row with its list and returns the worker, so the test can
    // listen to its signal and wait for its thread.
    SearchWorker* worker = workers.start(*Roster::byName("csearcher"), "kw", receiver,
                                         [&](const ResultRow&, ResultList) { ++rows; });
    // What the last engine hands over, whoever still takes it.
    QObject witness;
    int handedOver = 0;
    // The witness is connected to the worker's signal directly, so it counts what the worker sends
    // however the receiver fares.
    QObject::connect(worker, &SearchWorker::engineAnswered, &witness,
                     [&](const EngineRows& answer) {
                         if (answer.report.section == "Sohu2")
                             handedOver += int(answer.rows.size());
                     });
    // 150 means the three engines that were not held have delivered their 50 rows each.
    ASSERT_TRUE(Wait::until([&] { return rows == 150; }));
    ASSERT_TRUE(m_pages.waitForHeld("Sohu2"));
    // The last engine answers and the worker ends with its rows still in this thread's queue,
    // then the receiver goes.
    m_pages.release();
    // The worker's thread has finished within ten seconds, with Sohu2's answer queued to this
    // thread.
    ASSERT_TRUE(worker->wait(QDeadlineTimer(10000)));
    delete receiver;
    // Delivers the queued events: the witness sees Sohu2's 50 rows, but no row callback runs for
    // the deleted receiver.
    Wait::drain();
    EXPECT_EQ(handedOver, 50);
    EXPECT_EQ(rows, 150); // the first three engines' rows; Sohu2's were dropped
}

TEST_F(SearchWorkerTest, UserAgentIsSentAndCanBeOverridden)
{
    // Sohu2, the last section, names its own user agent.
    define(siteSearch, "agent=Sohu2Bot/1.0\n"); // the last section's own agent
    for (const char* s : {"Yahoo", "Sina", "Sohu", "Sohu2"})
        serve(s);
    run("csearcher");
    // Without an agent= key an engine sends the built-in user agent.
    EXPECT_EQ(m_pages.userAgent("Yahoo"), SearchDefaults::UserAgent);
    EXPECT_EQ(m_pages.userAgent("Sohu2"), "Sohu2Bot/1.0");

    // The program-wide setting replaces the built-in one, not an engine's own.
    HttpClients clients;
    SearchWorkers workers(clients);
    // The program-wide agent replaces the built-in one for every engine that has none of its own.
    workers.setUserAgent("Everywhere/2.0");
    QObject receiver;
    bool ended = false;
    workers.start(*Roster::byName("csearcher"), "kw", &receiver, {},
                  [&](const SearchOutcome&) { ended = true; });
    ASSERT_TRUE(Wait::until([&] { return ended; }));
    EXPECT_EQ(m_pages.userAgent("Sina"), "Everywhere/2.0");
    EXPECT_EQ(m_pages.userAgent("Sohu2"), "Sohu2Bot/1.0");
}

TEST_F(SearchWorkerTest, SilentEngineTimesOutAndTheSearchEnds)
{
    // MyDriver is given a timeout of 1 and its fetch is then held, so it can only time out.
    define({"MyDriver"}, "timeout=1\n");
    m_pages.hangOn("MyDriver");
    const Run r = run("csearchdev");
    ASSERT_EQ(r.outcome->engines.size(), 1);
    EXPECT_EQ(r.outcome->engines[0].outcomeText(), QStringLiteral("超时"));
    // At least 900 ms passed, in line with the one-second limit.
    EXPECT_GE(r.outcome->engines[0].ms, 900);
    // The only engine gave nothing, so the search is Failed.
    EXPECT_EQ(r.outcome->kind, SearchOutcome::Failed);
}

TEST(MergedResults, AddressKeyDropsWhatDoesNotNameAnotherPage)
{
    const struct
    {
        const char* caption;
        const char* key;
    } cases[] = {{"http://www.Example.com/", "example.com"},
                 {"https://example.com", "example.com"},
                 {" example.com/Path/ ", "example.com/Path"},
                 {"http://wwwx.example.com/", "wwwx.example.com"},
                 {"https://a.cn/x/?utm_source=s&id=3&UTM_medium=m", "a.cn/x?id=3"},
                 {"https://a.cn/x?gclid=1&fbclid=2", "a.cn/x"},
                 {"https://a.cn/x?id=3#top", "a.cn/x?id=3#top"},
                 {"https://a.cn/x#", "a.cn/x"},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(MergedResults::addressKey(c.caption), QByteArray(c.key)) << c.caption;
}

TEST_F(SearchWorkerTest, AuxiliaryKeywordIsEscapedOnTheWire)
{
    define({"DelphiVCL"});
    serve("DelphiVCL");
    run("csearchVCL", "C++ & C#");
    // The auxiliary worker escapes "+", "&", "#" and spaces in the keyword, unlike csearcher,
    // which leaves "+" as written.
    EXPECT_EQ(targetOf("DelphiVCL"), "/DelphiVCL?q=C%2B%2B%20%26%20C%23&n=1");
}

// The search of one list: a new one replaces the old, and stop ends it with what it has.
class SessionTest : public SearchWorkerTest
{
  protected:
    void SetUp() override
    {
        // The base setup runs first, so the executable directory points at the temporary directory
        // before define writes to it.
        SearchWorkerTest::SetUp();
        define(siteSearch);
        for (const char* s : {"Yahoo", "Sina", "Sohu", "Sohu2"})
            serve(s, 2);
        // Records the caption of every row the session hands over, from any search.
        QObject::connect(&m_session, &SearchSession::rowsFound, [this](const EngineRows& rows) {
            for (const ResultRow& row : rows.rows)
                m_rows.append(row.caption);
        });
        QObject::connect(&m_session, &SearchSession::finished,
                         [this](const SearchOutcome& o) { m_outcomes.append(o); });
    }

    // Declared in this order so the session is destroyed before the workers it uses, and the
    // workers before the clients.
    HttpClients m_clients;
    SearchWorkers m_workers{m_clients};
    SearchSession m_session{m_workers};
    QList<QByteArray> m_rows;
    QList<SearchOutcome> m_outcomes;
};

TEST_F(SessionTest, SecondSearchReplacesTheFirst)
{
    // Holding Sina keeps the first search running when the second starts.
    m_pages.hangOn("Sina"); // keeps the first search running
    m_session.start(*Roster::byName("csearcher"), "first");
    ASSERT_TRUE(m_pages.waitForHeld("Sina"));
    // An empty name, so the second search's requests are not held.
    m_pages.hangOn("");
    m_session.start(*Roster::byName("csearcher"), "second");
    ASSERT_TRUE(Wait::until([&] { return !m_outcomes.isEmpty() && !m_session.isRunning(); }));
    // Only the second search reports an end; the replaced first search does not.
    EXPECT_EQ(m_outcomes.size(), 1);
    // Eight rows: two from each of the second search's four engines.
    EXPECT_EQ(m_rows.size(), 8);
    std::vector<std::string> secondRequests;
    for (const std::string& target : m_pages.targets())
        if (target.find("q=second") != std::string::npos)
            secondRequests.push_back(target);
    // The second search asked all four engines.
    EXPECT_EQ(secondRequests.size(), 4u);
    // The first search's rows never arrive, not even once its fetch is let go.
    m_pages.release();
    ASSERT_TRUE(Wait::until([&] { return m_workers.running() == 0; }));
    // Delivers anything still queued before the count is checked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_rows.size(), 8);
    EXPECT_TRUE(m_rows.contains("http://Yahoo/1"));
}

TEST_F(SessionTest, StopEndsWithTheRowsFoundSoFar)
{
    m_pages.hangOn("Sohu");
    int done = 0;
    QObject::connect(&m_session, &SearchSession::progress,
                     [&](const QString&, int d, int) { done = d; });
    m_session.start(*Roster::byName("csearcher"), "kw");
    // Three engines have answered, and the fourth, Sohu, is held.
    ASSERT_TRUE(Wait::until([&] { return done == 3; }));
    ASSERT_TRUE(m_pages.waitForHeld("Sohu"));
    m_session.stop();
    ASSERT_TRUE(Wait::until([&] { return !m_outcomes.isEmpty(); }));
    EXPECT_EQ(m_outcomes[0].kind, SearchOutcome::Cancelled);
    // Sorted because the engines answer in no fixed order.
    std::sort(m_rows.begin(), m_rows.end());
    EXPECT_EQ(m_rows, (QList<QByteArray>{"http://Sina/1", "http://Sina/2", "http://Sohu2/1",
                                         "http://Sohu2/2", "http://Yahoo/1", "http://Yahoo/2"}));
    EXPECT_EQ(SearchStatus::summary(m_outcomes[0].engines),
              QStringLiteral("4 个引擎：3 正常，1 已停止"));
}

TEST_F(SearchWorkerTest, SelfTestTellsTheFiveOutcomes)
{
    const ClosedPort gone;
    // Yahoo gets a test keyword and Sohu2 a one-second timeout, while YahooWeb points at the
    // closed port.
    m_dir.createFile(QStringLiteral("fastsearch.dat"),
                     loopbackSection("Yahoo", m_pages.base()) + "test=abc\n" +
                         loopbackSection("Sina", m_pages.base()) +
                         loopbackSection("Sohu", m_pages.base()) +
                         loopbackSection("Sohu2", m_pages.base()) + "timeout=1\n" +
                         loopbackSection("YahooWeb", gone.base()));
    serve("Yahoo", 3);
    // A page without the markers yields no rows, which reads as no results.
    m_pages.servePage("Sina", "<html>a page that no longer has the markers</html>");
    serve("Sohu", 1, 403);
    m_pages.hangOn("Sohu2");
    HttpClients clients;
    const QList<EngineJob> jobs =
        EngineRun::selfTestJobs({"yahoo", "Sina", "Sohu", "Sohu2", "YahooWeb"}, {}, clients);
    ASSERT_EQ(jobs.size(), 5);
    // Never set, so runAll runs every job to its end.
    std::atomic<bool> cancel{false};
    QStringList outcomes;
    // Results come in job order; only the outcome text's first word is kept, leaving out the
    // bracketed detail.
    for (const EngineResult& result : EngineRun::runAll(jobs, &cancel))
        outcomes.append(result.report.outcomeText().section(QLatin1Char(' '), 0, 0));
    EXPECT_EQ(outcomes, (QStringList{QStringLiteral("正常"), QStringLiteral("无结果"),
                                     QStringLiteral("被拒绝"), QStringLiteral("超时"),
                                     QStringLiteral("无法连接")}));
    // The test= value is the keyword the self-test sends.
    EXPECT_EQ(targetOf("Yahoo"), "/Yahoo?q=abc&n=1");
    // Without a test= key the canary is "新闻".
    EXPECT_EQ(httplib::detail::decode_url(targetOf("Sina"), false), "/Sina?q=新闻&n=1");
}

TEST(SearchStatus, SummaryAndProgressTexts)
{
    const auto report = [](const char* section, EngineReport::Outcome outcome) {
        // A report with only its section and outcome set, which is all the texts below read.
        EngineReport r;
        r.section = section;
        r.outcome = outcome;
        return r;
    };
    // With no engines the summary is just the count, with no breakdown.
    EXPECT_EQ(SearchStatus::summary({}), QStringLiteral("0 个引擎"));
    // The groups come out in a fixed order (ok, no results, refused, timeout, unreachable)
    // whatever the input order, and only failures name their engines, joined with "、".
    EXPECT_EQ(
        SearchStatus::summary(
            {report("Yahoo", EngineReport::Ok), report("Sina", EngineReport::Timeout),
             report("Sohu", EngineReport::NoResults), report("Sohu2", EngineReport::Unreachable),
             report("163", EngineReport::Refused), report("china", EngineReport::Unreachable)}),
        QStringLiteral("6 个引擎：1 正常，1 无结果，1 被拒绝（163），1 超时（Sina），"
                       "2 无法连接（Sohu2、china）"));
    // statusLine puts the row total and the merged-duplicate count before the summary.
    EXPECT_EQ(
        SearchStatus::statusLine(
            124, 17, {report("Yahoo", EngineReport::Ok), report("Sohu", EngineReport::Timeout)}),
        QStringLiteral("共 124 条结果（合并 17 条重复） · 2 个引擎：1 正常，1 超时（Sohu）"));
    // With nothing merged the duplicate bracket is left out.
    EXPECT_EQ(SearchStatus::statusLine(3, 0, {report("Yahoo", EngineReport::Ok)}),
              QStringLiteral("共 3 条结果 · 1 个引擎：1 正常"));
    // The engine being asked, then how many have answered out of the total.
    EXPECT_EQ(SearchStatus::progressText(QStringLiteral("Yahoo"), 2, 5),
              QStringLiteral("正在搜索 Yahoo… (2/5)"));
}

TEST_F(SearchWorkerTest, BadAnswersEndOnlyTheirEngine)
{
    // Redirects to the same address forever, whichever client asks.
    RawServer loop([](RawServer& server, int fd, const std::string&) {
        // Answers every request with a 301 back to /loop, so a client that follows redirects never
        // reaches a page.
        server.send(fd, RawServer::response(301, "Moved", "", "Location: /loop\r\n"));
    });
    const QByteArray loopBase = QByteArray::fromStdString(loop.url(""));
    // YahooWeb and china both use the loop. Sina is written by hand with only an surl, so it has
    // no markers.
    m_dir.createFile(QStringLiteral("fastsearch.dat"),
                     loopbackSection("YahooWeb", loopBase) + loopbackSection("china", loopBase) +
                         loopbackSection("Sohu2", m_pages.base()) +
                         "[Sina]\nsurl=" + m_pages.base() + "/Sina?q=\n" + // no markers at all
                         loopbackSection("163", m_pages.base()));
    m_pages.servePage("Sohu2", ""); // an empty answer
    serve("Sina");                  // rows there, but nothing to find them by
    serve("163", 2);
    const Run r = run("searcherweb");
    ASSERT_EQ(r.outcome->engines.size(), 5);
    QStringList outcomes;
    for (const EngineReport& e : r.outcome->engines)
        outcomes.append(e.outcomeText());
    // The following client gives up after its redirect limit; the other refuses the first.
    EXPECT_TRUE(outcomes[0].startsWith(QStringLiteral("无法连接 ("))) << outcomes[0].toStdString();
    EXPECT_EQ(outcomes[1], QStringLiteral("被拒绝 (HTTP 301)"));
    // An empty page and a page with nothing to find rows by both read as no results.
    EXPECT_EQ(outcomes.mid(2), (QStringList{QStringLiteral("无结果"), QStringLiteral("无结果"),
                                            QStringLiteral("正常")}));
    EXPECT_EQ(captions(r), (QList<QByteArray>{"http://163/1", "http://163/2"}));
    // 163's two rows are enough for the search to be Done.
    EXPECT_EQ(r.outcome->kind, SearchOutcome::Done);
}

namespace {

TEST(EngineDef, PageTextGoesAfterTheAddressForLaterPages)
{
    const struct
    {
        const char* page;
        int pageSize;
        int number;
        const char* address;
    } cases[] = {{"&pn={page}", 10, 1, "http://e/?q=kw&n=1"},
                 {"&pn={page}", 10, 3, "http://e/?q=kw&n=1&pn=3"},
                 {"&first={offset}", 10, 2, "http://e/?q=kw&n=1&first=10"},
                 {"&b={first}&c={offset}", 7, 3, "http://e/?q=kw&n=1&b=15&c=14"},
                 {"", 10, 2, ""}};
    for (const auto& c : cases) {
        EngineDef def;
        def.surl = "http://e/?q=";
        def.surl2 = "&n=1";
        def.page = c.page;
        def.pageSize = c.pageSize;
        // The cases trace the rule: page 1 gets the plain address, and {page} is the number.
        // {offset} is (number-1)*pageSize and {first} is offset+1, so with pageSize 7 and page 3
        // that gives c=14 and b=15. Without page text there is no page-2 address.
        EXPECT_EQ(def.pageAddress("kw", c.number), QByteArray(c.address)) << c.page << c.number;
    }
}

TEST_F(SessionTest, NextPageAsksOnlyEnginesThatCanGiveOne)
{
    // Yahoo and Sina say how to ask for a page, Sohu has none, Sohu2 finds nothing.
    m_dir.createFile(QStringLiteral("fastsearch.dat"),
                     loopbackSection("Yahoo", m_pages.base()) + "page=&page={page}\n" +
                         loopbackSection("Sina", m_pages.base()) +
                         "page=&page={offset}\npagesize=20\n" +
                         loopbackSection("Sohu", m_pages.base()) +
                         loopbackSection("Sohu2", m_pages.base()) + "page=&page={page}\n");
    // An empty page, so Sohu2 finds nothing on the first page.
    m_pages.servePage("Sohu2", "<html></html>");
    m_session.start(*Roster::byName("csearcher"), "kw");
    ASSERT_TRUE(Wait::until([&] { return m_outcomes.size() == 1; }));
    // True because Yahoo and Sina can each be asked for a page 2.
    EXPECT_TRUE(m_session.canAskNextPage());
    // Clears the recorded requests and rows so only the page-2 fetch is checked.
    m_pages.clear();
    m_rows.clear();
    m_pages.hangOn("Yahoo");
    ASSERT_TRUE(m_session.nextPage());
    ASSERT_TRUE(m_pages.waitForHeld("Yahoo"));
    EXPECT_EQ(m_session.page(), 2);
    // A second press while the page is fetched asks nothing more.
    EXPECT_FALSE(m_session.nextPage());
    m_pages.release();
    ASSERT_TRUE(Wait::until([&] { return m_outcomes.size() == 2; }));
    // Sohu has no page text and Sohu2 found nothing, so neither is asked again.
    EXPECT_EQ(m_pages.sortedSections(), (std::vector<std::string>{"Sina", "Yahoo"}));
    EXPECT_EQ(targetOf("Yahoo"), "/Yahoo?q=kw&n=1&page=2");
    EXPECT_EQ(targetOf("Sina"), "/Sina?q=kw&n=1&page=20");
    std::sort(m_rows.begin(), m_rows.end());
    // The served captions carry the page value the request asked for.
    EXPECT_EQ(m_rows, (QList<QByteArray>{"http://Sina/20/1", "http://Sina/20/2", "http://Yahoo/2/1",
                                         "http://Yahoo/2/2"}));
    // Rows add up over the pages; Sohu, never asked again, keeps its first page's report.
    ASSERT_EQ(m_session.reports().size(), 4);
    // Yahoo's report adds up two rows from page 1 and two from page 2.
    EXPECT_EQ(m_session.reports()[0].rows, 4);
    EXPECT_EQ(m_session.reports()[2].rows, 2);
    EXPECT_EQ(m_session.reports()[3].outcome, EngineReport::NoResults);
}

// One engine's rows of one page at a time, as a list takes them in.
QList<ResultRow> rowsOf(const QByteArray& engine, const QList<QByteArray>& addresses,
                        const QByteArray& title = "T")
{
    // Each row's caption is its address, followed by four cells: the title with the engine's name,
    // the engine cell as markup, a dot, and the description.
    QList<ResultRow> rows;
    for (const QByteArray& address : addresses)
        rows.append(ResultRow{
            address,
            {title + " " + engine,
             "<IMG src=\"idx:1\"><a href=\"h\"><FONT color=\"clgreen\">" + engine + "</FONT></a>",
             ".", "D " + engine}});
    return rows;
}

QList<QByteArray> captionsOf(const MergedResults& results)
{
    QList<QByteArray> out;
    for (int i = 0; i < results.size(); ++i)
        out.append(results.row(i).caption);
    return out;
}

void add(MergedResults& results, int slot, int page, const QList<ResultRow>& rows)
{
    // The steps a list takes for each answer: plan where the rows go, commit them, then sort.
    results.prepare(slot, page, rows);
    results.commit();
    results.sort();
}

TEST(MergedResults, OneRowPerAddressInEngineOrderWhicheverAnswersFirst)
{
    MergedResults results;
    // The third engine answers first, then the second, then the first.
    MergedResults::Plan plan =
        results.prepare(2, 1, rowsOf("360", {"http://same.cn/", "http://c.cn/"}));
    EXPECT_EQ(plan.insertAt, 0);
    EXPECT_EQ(plan.count, 2);
    results.commit();
    plan = results.prepare(1, 1, rowsOf("Bing", {"http://b.cn/", "https://www.same.cn"}));
    // The new row goes above the third engine's; the merged one must move up to it.
    EXPECT_EQ(plan.insertAt, 0);
    EXPECT_EQ(plan.count, 1);
    EXPECT_TRUE(plan.changed);
    EXPECT_TRUE(plan.reorder);
    results.commit();
    results.sort();
    // Yahoo's address differs only by a utm_ parameter, so it merges into the same row, which now
    // shows Yahoo's caption, slot 0 being first.
    add(results, 0, 1, rowsOf("Yahoo", {"http://a.cn/", "http://same.cn/?utm_source=y"}, "Other"));
    EXPECT_EQ(captionsOf(results),
              (QList<QByteArray>{"http://a.cn/", "http://same.cn/?utm_source=y", "http://b.cn/",
                                 "http://c.cn/"}));
    // Two rows were merged away: Bing's and Yahoo's copies of same.cn.
    EXPECT_EQ(results.mergedRows(), 2);
    const MergedResults::Entry& same = results.at(1);
    EXPECT_EQ(same.engines, 3);
    ASSERT_EQ(same.sources.size(), 3);
    // The first engine's title, every engine in the engine cell.
    EXPECT_EQ(results.row(1).cells[0], "Other Yahoo");
    // The engine cell joins the names in slot order with middle dots once the markup is stripped.
    EXPECT_EQ(TextOps::strip(results.row(1).cells[1]), "Yahoo \xC2\xB7 Bing \xC2\xB7 360");
    EXPECT_EQ(results.row(1).cells[3], "D Yahoo");

    // Combined: what more engines found first, then by the engines' own ranks.
    EXPECT_TRUE(results.setOrder(MergedResults::Order::Combined));
    results.sort();
    EXPECT_EQ(captionsOf(results),
              (QList<QByteArray>{"http://same.cn/?utm_source=y", "http://a.cn/", "http://b.cn/",
                                 "http://c.cn/"}));

    // Removes the first row, the merged same.cn.
    results.remove(0, 1);
    EXPECT_EQ(results.size(), 3);
    // A removed address is a new row when it comes again.
    add(results, 3, 1, rowsOf("Sogou", {"http://same.cn"}));
    // The ties fall back to rank and then slot: a.cn, b.cn and same.cn are each rank 1 of slots 0,
    // 1 and 3, and c.cn is rank 2.
    EXPECT_EQ(captionsOf(results), (QList<QByteArray>{"http://a.cn/", "http://b.cn/",
                                                      "http://same.cn", "http://c.cn/"}));
}

TEST(MergedResults, LaterPagesGoBelowAndRanksCountOn)
{
    MergedResults results;
    add(results, 1, 1, rowsOf("B", {"http://b1", "http://b2"}));
    add(results, 0, 1, rowsOf("A", {"http://a1"}));
    // A's page 2 brings a2, which is new, and b2, which merges with B's row.
    const MergedResults::Plan plan = results.prepare(0, 2, rowsOf("A", {"http://a2", "http://b2"}));
    // The new row goes to 3, below all three page-1 rows.
    EXPECT_EQ(plan.insertAt, 3);
    EXPECT_FALSE(plan.reorder); // b2 keeps its place: page 1 of B comes before page 2 of A
    results.commit();
    EXPECT_EQ(captionsOf(results),
              (QList<QByteArray>{"http://a1", "http://b1", "http://b2", "http://a2"}));
    // Ranks continue across pages: A's page 1 had one row, so a2 is rank 2.
    EXPECT_EQ(results.at(3).sources[0].rank, 2);

    // Rows of an engine that merges with itself stay one row with one engine.
    MergedResults self;
    add(self, 0, 1, rowsOf("A", {"http://x", "http://x/"}));
    EXPECT_EQ(self.size(), 1);
    EXPECT_EQ(self.at(0).engines, 1);
    EXPECT_EQ(TextOps::strip(self.row(0).cells[1]), "A");

    // The news list merges nothing.
    MergedResults news(false);
    // Built with false, the list merges nothing: two equal addresses stay two rows.
    add(news, 0, 1, rowsOf("A", {"http://x", "http://x"}));
    EXPECT_EQ(news.size(), 2);
}

} // namespace
