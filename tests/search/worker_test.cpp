#include "common/searchtesting.h"
#include "common/tempdir.h"
#include "common/testserver.h"
#include "net/httpclient.h"
#include "platform/appdir.h"
#include "search/searchworkers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

using namespace SearchTesting;

namespace {

class SearchWorkerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ensureApplication();
        m_server.server().Get(R"(/(\w+))", [this](const httplib::Request& req,
                                                  httplib::Response& res) {
            const std::string section = req.matches[1];
            std::unique_lock lock(m_mutex);
            m_requests.push_back(req.target);
            m_requested.notify_all();
            if (section == m_hangOn) {
                m_released.wait_for(lock, std::chrono::seconds(20), [this] { return m_release; });
                return;
            }
            auto it = m_pages.find(section);
            if (it == m_pages.end()) {
                res.status = 404;
                return;
            }
            res.status = it->second.first;
            res.set_content(it->second.second, "text/html");
        });
        m_server.start();
        m_base = QByteArray::fromStdString(m_server.url(""));
        AppDir::setExeDir(m_dir.dirWithSlash());
    }

    void TearDown() override
    {
        release();
        m_server.stop();
        AppDir::setExeDir({});
    }

    void release()
    {
        std::lock_guard lock(m_mutex);
        m_release = true;
        m_released.notify_all();
    }

    // fastsearch.dat with the given sections pointing at the server, then extra lines (which
    // belong to the last section unless they open one).
    void define(const QList<QByteArray>& sections, const QByteArray& extra = {})
    {
        QByteArray text = "; test definitions\n";
        for (const QByteArray& section : sections)
            text += loopbackSection(section, m_base);
        m_dir.createFile(QStringLiteral("fastsearch.dat"), text + extra);
    }

    // Each section's page holds one record per given number, linking to http://<section>/<n>.
    void serve(const std::string& section, int count = 1, int status = 200)
    {
        QList<QList<QByteArray>> records;
        for (int i = 1; i <= count; ++i) {
            const QByteArray n = QByteArray::number(i);
            records.append({"http://" + QByteArray::fromStdString(section) + "/" + n,
                            "T" + n, "D" + n});
        }
        std::lock_guard lock(m_mutex);
        m_pages[section] = {status, listPage(records).toStdString()};
    }

    std::vector<std::string> requestedSections()
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> out;
        for (const std::string& target : m_requests)
            out.push_back(target.substr(1, target.find('?') - 1));
        return out;
    }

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
        EXPECT_TRUE(waitUntil([&] { return result.outcome.has_value(); }));
        return result;
    }

    static QList<QByteArray> captions(const Run& run)
    {
        QList<QByteArray> out;
        for (const ResultRow& row : run.rows)
            out.append(row.caption);
        return out;
    }

    TestServer m_server;
    TestDir m_dir;
    QByteArray m_base;
    std::mutex m_mutex;
    std::condition_variable m_requested;
    std::condition_variable m_released;
    bool m_release = false;
    std::string m_hangOn;
    std::vector<std::string> m_requests;
    std::map<std::string, std::pair<int, std::string>> m_pages;
};

const QList<QByteArray> siteSearch = {"Yahoo", "Sina", "Sohu", "Sohu2"};

} // namespace

TEST_F(SearchWorkerTest, SwitchedOffEngineIsNotRequestedOthersRunInOrder)
{
    define(siteSearch);
    m_dir.createFile(QStringLiteral("fastsetup.dat"), "[Yahoo]\nnum=0\n[Sina]\nnum=1\n[Sohu]\nnum=x\n");
    for (const char* s : {"Yahoo", "Sina", "Sohu", "Sohu2"})
        serve(s, 2);
    const Run r = run("csearcher", "mp3+download");
    EXPECT_EQ(requestedSections(), (std::vector<std::string>{"Sina", "Sohu", "Sohu2"}));
    EXPECT_EQ(captions(r), (QList<QByteArray>{"http://Sina/1", "http://Sina/2", "http://Sohu/1",
                                              "http://Sohu/2", "http://Sohu2/1", "http://Sohu2/2"}));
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
    std::lock_guard lock(m_mutex);
    ASSERT_FALSE(m_requests.empty());
    EXPECT_EQ(httplib::detail::decode_url(m_requests[0], false),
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
    m_requests.clear();
    serve("YahooWeb", 2);
    r = run("searcherweb");
    EXPECT_EQ(captions(r), (QList<QByteArray>{"http://YahooWeb/1", "http://YahooWeb/2",
                                              "http://china/1"}));
    EXPECT_EQ(requestedSections(), (std::vector<std::string>{"YahooWeb", "china", "Sohu2"}));
    EXPECT_EQ(r.outcome->section, "Sohu2");
}

TEST_F(SearchWorkerTest, NewsDigestsRunTheirSourcesInOrderWithoutFlags)
{
    define({"FastsinaGSDP", "FastsinaGSNew", "FastsinaGS", "Fastyeahnews", "FastSinanews"});
    m_dir.createFile(QStringLiteral("fastsetup.dat"), "[FastsinaGSDP]\nnum=0\n");
    for (const char* s : {"FastsinaGSDP", "FastsinaGSNew", "FastsinaGS", "Fastyeahnews", "FastSinanews"})
        serve(s);
    Run r = run("csearcherGSKX", "ignored");
    EXPECT_EQ(captions(r), (QList<QByteArray>{"http://FastsinaGSDP/1", "http://FastsinaGSNew/1",
                                              "http://FastsinaGS/1"}));
    EXPECT_EQ(r.lists, QList<ResultList>(3, ResultList::News));
    // A news source is fetched by surl alone.
    EXPECT_EQ(m_requests[0], "/FastsinaGSDP?q=");
    EXPECT_EQ(r.rows[0].cells.size(), 3);
    EXPECT_EQ(r.rows[0].cells[1], "D1");

    m_requests.clear();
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
    workers.start(*Roster::byName("csearcher"), "a", &receiver,
                  [&](const ResultRow& row, ResultList) { site.append(row.caption); }, onEnd);
    workers.start(*Roster::byName("searcherEn"), "b", &receiver,
                  [&](const ResultRow& row, ResultList) { english.append(row.caption); }, onEnd);
    ASSERT_TRUE(waitUntil([&] { return ended == 2; }));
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
    m_hangOn = "Yahoo";
    HttpClients clients;
    std::optional<SearchOutcome> outcome;
    QObject receiver;
    {
        SearchWorkers workers(clients);
        workers.start(*Roster::byName("csearcher"), "kw", &receiver, {},
                      [&](const SearchOutcome& o) { outcome = o; });
        std::unique_lock lock(m_mutex);
        ASSERT_TRUE(m_requested.wait_for(lock, std::chrono::seconds(10),
                                         [this] { return !m_requests.empty(); }));
        lock.unlock();
        EXPECT_EQ(workers.running(), 1);
    } // cancels the fetch and waits for the thread
    waitUntil([&] { return outcome.has_value(); }, 2000);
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
    ASSERT_TRUE(waitUntil([&] { return rows > 0; }));
    delete receiver;
    const int seen = rows;
    ASSERT_TRUE(waitUntil([&] { return workers.running() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(rows, seen);
}
