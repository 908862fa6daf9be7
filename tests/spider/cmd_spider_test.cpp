#include "scanfixture.h"
#include "sitegen.h"

#include <QProcess>
#include <set>

namespace {

struct CliRun
{
    int exitCode = -1;
    QByteArray out, err;
};

CliRun runCli(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(VANTORIN_BIN_DIR "/vantorin-cli"),
                  QStringList{QStringLiteral("spider")} + args);
    CliRun run;
    if (!process.waitForFinished(60000)) {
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

class SpiderCli : public ScanFixture
{
  protected:
    void SetUp() override
    {
        ScanFixture::SetUp();
        site.levels = 4;
        serve(R"(/(d\d/.*)?)", [this](const httplib::Request& req, httplib::Response& res) {
            std::string body;
            if (site.answer(req.path, &body))
                html(res, body);
            else {
                res.status = 404;
                html(res, "<html>not here</html>");
            }
        });
        server.start();
    }
    QString results() const { return dir.filePath(QStringLiteral("r.txt")); }
    SiteGen site;
};

TEST_F(SpiderCli, ListsWantedTypesWithTheListCaptionAndLeavesMailToTheResultsFile)
{
    const CliRun run = runCli({"--depth", "2", "--spiders", "3", "--types", "gif,mail,bmp",
                               "--results", results(), QString::fromStdString(server.url("/"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    std::set<QByteArray> lines;
    for (const QByteArray& line : run.out.split('\n')) {
        if (!line.isEmpty())
            EXPECT_TRUE(lines.insert(line).second) << "listed twice: " << line.constData();
    }
    std::set<QByteArray> expected{"gif  \t" + url("/img/common.gif")};
    for (const std::vector<int>& at : {std::vector<int>{}, {0}, {1}, {2}}) {
        expected.insert("gif  \t" + url(SiteGen::pictureStem(at) + ".gif"));
        expected.insert("bmp  \t" + url(SiteGen::pictureStem(at) + ".bmp"));
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(hits("/d3/p_0_0.htm"), 0);

    QFile file(results());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"mail\";\"webmaster@example.com\"\n"));
}

TEST_F(SpiderCli, ExitCodesForFailedStartAndWrongUsage)
{
    CliRun run = runCli({"--results", results(), "nowhere"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Invalid Url : nowhere")) << run.err.constData();
    run = runCli({"--results", dir.filePath("missing/r.txt"), "http://127.0.0.1:1/"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("unable to create file")) << run.err.constData();
    for (const QStringList& args :
         {QStringList{}, QStringList{"--depth", "0", "http://x/"},
          QStringList{"--spiders", "many", "http://x/"}, QStringList{"--bogus", "http://x/"},
          QStringList{"http://a/", "http://b/"}, QStringList{"http://"}})
        EXPECT_EQ(runCli(args).exitCode, 2) << args.join(' ').toStdString();
}

TEST_F(SpiderCli, ReportsFetchErrorsOnStandardError)
{
    const CliRun run =
        runCli({"--results", results(), QString::fromStdString(server.url("/d9/nope.htm"))});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err, "vantorin-cli: error\t" + url("/d9/nope.htm") + "\t404\tERROR\n");
}
