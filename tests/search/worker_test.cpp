#include "common/searchtesting.h"
#include "common/tempdir.h"
#include "common/wait.h"
#include "net/httpclient.h"
#include "platform/appdir.h"
#include "search/searchworkers.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <optional>

using namespace SearchTesting;

namespace {

class SearchWorkerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Wait::ensureApp();
        AppDir::setExeDir(m_dir.dirWithSlash());
    }

    void TearDown() override { AppDir::setExeDir({}); }

    // fastsearch.dat with the given sections pointing at the server, then extra lines (which
    // belong to the last section unless they open one).
    void define(const QList<QByteArray>& sections, const QByteArray& extra = {})
    {
        QByteArray text = "; test definitions\n";
        for (const QByteArray& section : sections)
            text += loopbackSection(section, m_pages.base());
        m_dir.createFile(QStringLiteral("fastsearch.dat"), text + extra);
    }

    void serve(const std::string& section, int count = 1, int status = 200)
    {
        m_pages.serve(section, count, status);
    }

    std::vector<std::string> requestedSections() { return m_pages.sections(); }

    struct Run
    {
        QList<ResultRow> rows;
        std::optional<SearchOutcome> outcome;
        QList<ResultList> lists;
    };

    Run run(const QByteArray& worker, const QByteArray& keyword = "kw")
    {
        HttpClients clients;
        SearchWorkers workers(clients);
        QObject receiver;
        Run result;
        workers.start(
            *Roster::byName(worker), keyword, &receiver,
            [&](const ResultRow& row, ResultList list) {
                result.rows.append(row);
                result.lists.append(list);
            },
            [&](const SearchOutcome& outcome) { result.outcome = outcome; });
        EXPECT_TRUE(Wait::until([&] { return result.outcome.has_value(); }));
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

const QList<QByteArray> siteSearch = {"Yahoo", "Sina", "Sohu", "Sohu2"};

} // namespace

TEST_F(SearchWorkerTest, SwitchedOffEngineIsNotRequestedOthersRunInOrder)
{
    define(siteSearch);
    m_dir.createFile(QStringLiteral("fastsetup.dat"),
                     "[Yahoo]\nnum=0\n[Sina]\nnum=1\n[Sohu]\nnum=x\n");
    for (const char* s : {"Yahoo", "Sina", "Sohu", "Sohu2"})
        serve(s, 2);
    const Run r = run("csearcher", "mp3+download");
    EXPECT_EQ(requestedSections(), (std::vector<std::string>{"Sina", "Sohu", "Sohu2"}));
    EXPECT_EQ(captions(r),
              (QList<QByteArray>{"http://Sina/1", "http://Sina/2", "http://Sohu/1", "http://Sohu/2",
                                 "http://Sohu2/1", "http://Sohu2/2"}));
    EXPECT_EQ(r.outcome->kind, SearchOutcome::Done);
    EXPECT_EQ(r.lists, QList<ResultList>(6, ResultList::Main));
    EXPECT_EQ(r.rows[0].cells.value(0), "T1");
    EXPECT_EQ(r.rows[0].cells.value(3), "D1");
}

TEST_F(SearchWorkerTest, MissingFlagFileSwitchesEverythingOn)
{
    define(siteSearch);
    for (const char* s : {"Yahoo", "Sina", "Sohu", "Sohu2"})
        serve(s);
    run("csearcher");
    EXPECT_EQ(requestedSections(), (std::vector<std::string>{"Yahoo", "Sina", "Sohu", "Sohu2"}));
}

TEST_F(SearchWorkerTest, KeywordGoesBetweenAddressHalvesUnchanged)
{
    define(siteSearch);
    serve("Yahoo");
    serve("Sina");
    serve("Sohu");
    serve("Sohu2");
    const QByteArray keyword = "\xd6\xd0\xce\xc4 | (a+b)";
    run("csearcher", keyword);
    ASSERT_FALSE(m_pages.targets().empty());
    EXPECT_EQ(httplib::detail::decode_url(m_pages.targets()[0], false),
              "/Yahoo?q=" + keyword.toStdString() + "&n=1");
}

TEST_F(SearchWorkerTest, FailedFetchEndsTheWorker)
{
    define({"YahooWeb", "china", "Sohu2", "Sina", "163"});
    serve("YahooWeb", 1, 500);
    serve("china");
    Run r = run("searcherweb");
    EXPECT_TRUE(r.rows.isEmpty());
    EXPECT_EQ(requestedSections(), std::vector<std::string>{"YahooWeb"});
    EXPECT_EQ(r.outcome->kind, SearchOutcome::Failed);
    EXPECT_EQ(r.outcome->section, "YahooWeb");

    // A failure further on keeps the rows already found.
    m_pages.clear();
    serve("YahooWeb", 2);
    r = run("searcherweb");
    EXPECT_EQ(captions(r),
              (QList<QByteArray>{"http://YahooWeb/1", "http://YahooWeb/2", "http://china/1"}));
    EXPECT_EQ(requestedSections(), (std::vector<std::string>{"YahooWeb", "china", "Sohu2"}));
    EXPECT_EQ(r.outcome->section, "Sohu2");
}

TEST_F(SearchWorkerTest, NewsDigestsRunTheirSourcesInOrderWithoutFlags)
{
    define({"FastsinaGSDP", "FastsinaGSNew", "FastsinaGS", "Fastyeahnews", "FastSinanews"});
    m_dir.createFile(QStringLiteral("fastsetup.dat"), "[FastsinaGSDP]\nnum=0\n");
    for (const char* s :
         {"FastsinaGSDP", "FastsinaGSNew", "FastsinaGS", "Fastyeahnews", "FastSinanews"})
        serve(s);
    Run r = run("csearcherGSKX", "ignored");
    EXPECT_EQ(captions(r), (QList<QByteArray>{"http://FastsinaGSDP/1", "http://FastsinaGSNew/1",
                                              "http://FastsinaGS/1"}));
    EXPECT_EQ(r.lists, QList<ResultList>(3, ResultList::News));
    // A news source is fetched by surl alone.
    EXPECT_EQ(m_pages.targets()[0], "/FastsinaGSDP?q=");
    EXPECT_EQ(r.rows[0].cells.size(), 3);
    EXPECT_EQ(r.rows[0].cells[1], "D1");

    m_pages.clear();
    r = run("csearcherNew");
    EXPECT_EQ(requestedSections(), (std::vector<std::string>{"Fastyeahnews", "FastSinanews"}));
}

TEST_F(SearchWorkerTest, AuxiliaryWorkersReadFlagsFromDefinitionFile)
{
    define({"DelphiVCL", "astalavista"}, "num=0\n"); // ends the astalavista section
    m_dir.createFile(QStringLiteral("fastsetup.dat"), "[DelphiVCL]\nnum=0\n");
    serve("DelphiVCL");
    serve("astalavista");
    Run r = run("csearchVCL", "Grid");
    EXPECT_EQ(r.rows.size(), 1);
    r = run("csearchcrk", "Tool");
    EXPECT_TRUE(r.rows.isEmpty());
    EXPECT_EQ(r.outcome->kind, SearchOutcome::Done);
    EXPECT_EQ(requestedSections(), std::vector<std::string>{"DelphiVCL"});
}

TEST_F(SearchWorkerTest, MissingDefinitionFileFailsWithoutRows)
{
    const Run r = run("csearchdev", "");
    EXPECT_TRUE(r.rows.isEmpty());
    EXPECT_EQ(r.outcome->kind, SearchOutcome::Failed);
    EXPECT_TRUE(requestedSections().empty());
}

TEST_F(SearchWorkerTest, SeveralWorkersAtOnceKeepTheirOrder)
{
    define({"Yahoo", "Sina", "Sohu", "Sohu2", "YahooEn", "Excite", "GoCom"});
    for (const char* s : {"Yahoo", "Sina", "Sohu", "Sohu2", "YahooEn", "Excite", "GoCom"})
        serve(s, 30);
    HttpClients clients;
    SearchWorkers workers(clients);
    QObject receiver;
    QList<QByteArray> site, english;
    int ended = 0;
    const auto onEnd = [&](const SearchOutcome&) { ++ended; };
    workers.start(
        *Roster::byName("csearcher"), "a", &receiver,
        [&](const ResultRow& row, ResultList) { site.append(row.caption); }, onEnd);
    workers.start(
        *Roster::byName("searcherEn"), "b", &receiver,
        [&](const ResultRow& row, ResultList) { english.append(row.caption); }, onEnd);
    ASSERT_TRUE(Wait::until([&] { return ended == 2; }));
    ASSERT_EQ(site.size(), 120);
    ASSERT_EQ(english.size(), 90);
    EXPECT_EQ(site[0], "http://Yahoo/1");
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
        workers.start(*Roster::byName("csearcher"), "kw", &receiver, {},
                      [&](const SearchOutcome& o) { outcome = o; });
        ASSERT_TRUE(m_pages.waitForRequest());
        EXPECT_EQ(workers.running(), 1);
    } // cancels the fetch and waits for the thread
    Wait::until([&] { return outcome.has_value(); }, 2000);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->kind, SearchOutcome::Cancelled);
    EXPECT_EQ(requestedSections(), std::vector<std::string>{"Yahoo"});
}

TEST_F(SearchWorkerTest, RowsForAGoneReceiverAreDropped)
{
    define(siteSearch);
    for (const char* s : {"Yahoo", "Sina", "Sohu", "Sohu2"})
        serve(s, 50);
    HttpClients clients;
    SearchWorkers workers(clients);
    int rows = 0;
    auto* receiver = new QObject;
    workers.start(*Roster::byName("csearcher"), "kw", receiver,
                  [&](const ResultRow&, ResultList) { ++rows; });
    ASSERT_TRUE(Wait::until([&] { return rows > 0; }));
    delete receiver;
    const int seen = rows;
    ASSERT_TRUE(Wait::until([&] { return workers.running() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(rows, seen);
}
