// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/fakewebview.h"
#include "browser/ui/enginewebview.h"
#include "common/tempdir.h"
#include "common/testserver.h"
#include "common/ui/mainwindowfixture.h"
#include "common/wait.h"
#include "platform/appdir.h"
#include "platform/registry.h"
#include "spider/sitescanner.h"
#include "spider/ui/imageresultspage.h"
#include "spider/ui/imagespider.h"
#include "spider/ui/picturesaver.h"
#include "spider/ui/spiderpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

using ImageSpider::LinkRow;

const std::string Picture("GIF89a\x01\x00\x01\x00\x00\xff\x00,\x00\x00\x00\x00", 17);

// The image spider pages of a main window, with a small site on the loopback.
class SpiderPagesTest : public MainWindowFixture
{
  protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Called only for its effect: the main window must exist before its pages and scanner are
        // taken from m_window below.
        window();
        spider = m_window->spiderPage();
        results = m_window->imageResultsPage();
        scan = spider->scanner();
        // The scanner writes every link it meets into this file in the temporary directory;
        // resultsFile() reads it back and FailedStartShowsTheSpidersMessage points it at a
        // directory that does not exist.
        scan->setFileOfResults(m_dir.filePath("results.txt"));
        scan->setTimerInterval(20);
        // Both pages report into messages, so tests compare the exact texts shown and an empty
        // list proves nothing was reported.
        spider->setMessageFunction([this](const QString& text) { messages.append(text); });
        results->setMessageFunction([this](const QString& text) { messages.append(text); });
        // Previews are made by the fake factory, which records navigations without a web engine;
        // preview() casts on that basis, and only PreviewShowsThePictureInTheWebEngine swaps in
        // the real engine.
        results->setViewFactory(&m_fakeViews);

        auto& s = m_server.server();
        // The root page names, in document order, a.gif under pics, b.jpg, page2.htm, c.png and a
        // mail link; with d.bmp from page2 this gives the four pictures the tests expect, listed
        // in the order they are found.
        s.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body><img src=\"pics/a.gif\"> <a href='b.jpg'>b</a>\n"
                            "<a href=\"page2.htm\">two</a> <img src=c.png>\n"
                            "<a href=\"mailto:web@example.cn?subject=hi\">mail</a></body></html>",
                            "text/html");
        });
        // Links back to the root and repeats /pics/a.gif as an absolute path, so the scan meets
        // both again; the lists still hold four rows, with a.gif once.
        s.Get("/page2.htm", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body><img src=\"d.bmp\"><a href=\"/\">home</a>"
                            "<img src=\"/pics/a.gif\"></body></html>",
                            "text/html");
        });
        // Only a.gif is served; b.jpg has no route, which FailedSaveTellsAndKeepsTheOldFile uses
        // to make a save fail.
        s.Get("/pics/a.gif", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Picture, "image/gif");
        });
        // Two failing links: a page answered with 404, and port 1 on the loopback, where the
        // connection fails and the report shows code 0.
        s.Get("/broken.htm", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<a href=missing.htm>m</a><a href=http://127.0.0.1:1/x.htm>x</a>",
                            "text/html");
        });
        s.Get("/missing.htm", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<html>not here</html>", "text/html");
        });
        s.Get("/mixed.htm", [this](const httplib::Request&, httplib::Response& res) {
            const std::string other = m_server.url("/page2.htm").replace(7, 9, "localhost");
            res.set_content("<a href=\"" + other + "\">away</a><img src=here.gif>", "text/html");
        });
        // Gives, in one page, a picture, a 404, a page refused by robots.txt when robots are
        // honoured, and the held slow page, so the scan stays running while its counts are read.
        s.Get("/held.htm", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<img src=pics/a.gif><a href=missing.htm>m</a><a href=private.htm>p</a>"
                            "<a href=slow.htm>s</a>",
                            "text/html");
        });
        s.Get("/robots.txt", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("User-agent: *\nDisallow: /private.htm\n", "text/plain");
        });
        // Forty links differing only in their query, enough to overflow the queue limit of 10 set
        // in CountsListsAndPreviewTellTheSameTruth, so droppedLinks becomes positive.
        s.Get("/many.htm", [](const httplib::Request&, httplib::Response& res) {
            std::string body = "<img src=pics/a.gif>";
            for (int i = 0; i < 40; ++i)
                body += "<a href=page2.htm?" + std::to_string(i) + ">p</a>";
            res.set_content(body, "text/html");
        });
        // Runs on the server's thread and holds the response until TearDown sets m_release, or at
        // most ten seconds, keeping a scan running for the stop tests.
        s.Get("/slow.htm", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_releaseMutex);
            m_released.wait_for(lock, std::chrono::seconds(10), [this] { return m_release; });
            res.set_content("<html></html>", "text/html");
        });
        m_server.start();
    }
    // The held page is released first so the server thread can answer; the window is closed before
    // the server stops.
    void TearDown() override
    {
        {
            // The flag is set under the mutex so the waiting predicate in the slow route sees it
            // when notify_all wakes it.
            std::lock_guard lock(m_releaseMutex);
            m_release = true;
        }
        m_released.notify_all();
        closeWindow();
        m_server.stop();
        MainWindowFixture::TearDown();
    }

    QString url(const std::string& path) const
    {
        return QString::fromStdString(m_server.url(path));
    }
    QString status() const { return m_window->statusText(StatusPanel::Message); }

    // Presses "搜 索" on the address and waits for the scan's end.
    bool scanTo(const QString& address)
    {
        // The end signal is connected before the click so a quick scan cannot end unseen; the
        // result is false if the scan did not start or did not end within 20 seconds.
        bool ended = false;
        auto c = QObject::connect(scan, &SiteScanner::working, [&](bool on) {
            if (!on)
                ended = true;
        });
        spider->addressEdit()->setText(address);
        spider->searchButton()->click();
        // isRunning is checked right after the click, so a refused start returns false without
        // waiting.
        const bool ok = scan->isRunning() && Wait::until([&] { return ended; }, 20000);
        // Disconnected because the lambda refers to the local ended, which goes when this method
        // returns.
        QObject::disconnect(c);
        return ok;
    }

    // Each row pairs column 0, the padded type caption, with column 1, the address.
    QList<LinkRow> rows() const
    {
        QList<LinkRow> list;
        QTreeWidget* view = results->imageList();
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            list.append({view->topLevelItem(i)->text(0), view->topLevelItem(i)->text(1)});
        return list;
    }
    QStringList typeLines() const
    {
        QStringList lines;
        for (int i = 0; i < spider->typeList()->count(); ++i)
            lines.append(spider->typeList()->item(i)->text());
        return lines;
    }
    QByteArray resultsFile() const { return m_dir.readFile("results.txt"); }
    // Valid only while the fake factory set in SetUp is in use.
    FakeWebView* preview() { return static_cast<FakeWebView*>(results->preview()); }
    // Goes through the edit box and the add button, the same path a user takes, so refusals reach
    // messages.
    void addType(const QString& text)
    {
        spider->typeEdit()->setText(text);
        spider->addTypeButton()->click();
    }

    TestServer m_server;
    // Holds back /slow.htm until the test ends.
    std::mutex m_releaseMutex;
    std::condition_variable m_released;
    bool m_release = false;
    SpiderPage* spider = nullptr;
    ImageResultsPage* results = nullptr;
    SiteScanner* scan = nullptr;
    QStringList messages;
};

TEST_F(SpiderPagesTest, ControlsStartAsShipped)
{
    // The hint text is also refused as an address, as the RefusedStart cases show.
    EXPECT_EQ(spider->addressEdit()->text(), "http://[搜索网站的网址]");
    EXPECT_EQ(typeLines(), (QStringList{"gif", "jpg", "bmp", "png"}));
    EXPECT_EQ(spider->scopeBox()->currentText(), "全部链接");
    EXPECT_EQ(spider->scopeBox()->count(), 3);
    EXPECT_FALSE(spider->robotsBox()->isChecked());
    EXPECT_FALSE(spider->errorsButton()->isEnabled());
    EXPECT_EQ(results->saveListButton()->text(), "保存列表");
    EXPECT_EQ(spider->depthBox()->value(), 3);
    EXPECT_EQ(spider->depthBox()->minimum(), 3);
    EXPECT_EQ(spider->depthBox()->maximum(), 30);
    EXPECT_EQ(spider->spiderCountBox()->value(), 2);
    EXPECT_EQ(spider->spiderCountBox()->minimum(), 2);
    EXPECT_EQ(spider->spiderCountBox()->maximum(), 10);
    EXPECT_EQ(spider->searchButton()->text(), "搜 索");
    EXPECT_EQ(spider->stopButton()->text(), "停 止");
    EXPECT_EQ(results->imageList()->headerItem()->text(1), "网址(URL)");
    EXPECT_EQ(results->pictureLink()->text(), "现在无搜寻记录");
    EXPECT_EQ(results->savePicturesButton()->text(), "保存图片");

    EXPECT_TRUE(scan->typeFilterEnabled());
    // The preview view is made only when a row is chosen, through the factory set in SetUp.
    EXPECT_FALSE(results->hasPreview()); // no engine until a preview is wanted
}

TEST_F(SpiderPagesTest, ScanListsWantedLinksInOrderAndEveryLinkReachesTheFile)
{
    // Both values are read back from the scanner below, showing the boxes are passed on at start.
    spider->depthBox()->setValue(5);
    spider->spiderCountBox()->setValue(4);
    ASSERT_TRUE(scanTo(url("/")));
    EXPECT_EQ(status(), "图片搜索完成：4 个文件，0 个错误");
    EXPECT_EQ(m_window->rightPages()->currentWidget(), results); // shown with the first file
    EXPECT_EQ(spider->addressEdit()->text(), url("/"));
    EXPECT_TRUE(spider->searchButton()->isEnabled());
    EXPECT_EQ(scan->depthSearchLevel(), 5);
    EXPECT_EQ(scan->concurrentDownloads(), 4);
    // Captions are the type padded to five characters; order is discovery order: three pictures
    // from the root page, then d.bmp from page2.
    EXPECT_EQ(rows(), (QList<LinkRow>{{"gif  ", url("/pics/a.gif")},
                                      {"jpg  ", url("/b.jpg")},
                                      {"png  ", url("/c.png")},
                                      {"bmp  ", url("/d.bmp")}}));
    // The file holds every link, not just wanted types: pages, pictures and the mail link, whose
    // entry keeps the address without its query.
    const QByteArray file = resultsFile();
    for (const char* line : {"\"htm\";\"", "\"png\";\"", "\"mail\";\"web@example.cn\""})
        EXPECT_TRUE(file.contains(line)) << line;
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // A new scan starts from an empty list.
    ASSERT_TRUE(scanTo(url("/")));
    // Four, not eight: the list is emptied when a new scan starts.
    EXPECT_EQ(rows().size(), 4);
}

TEST_F(SpiderPagesTest, TypeListEditsDecideWhatIsListed)
{
    // With the list empty the type filter stays on, so nothing is listed, yet the results file
    // still gets every link.
    spider->clearTypesButton()->click();
    EXPECT_TRUE(typeLines().isEmpty());
    ASSERT_TRUE(scanTo(url("/")));
    EXPECT_TRUE(rows().isEmpty()); // filter on, nothing wanted
    EXPECT_TRUE(resultsFile().contains("a.gif"));

    // "mail" and "Mail" are both refused with one message each; "PNG" keeps its case in the list.
    addType("PNG");
    addType("mail");
    addType("Mail");
    addType("htm");
    // A refused type is said so and not added as if it were one.
    EXPECT_EQ(typeLines(), (QStringList{"PNG", "htm"}));
    EXPECT_EQ(messages, (QStringList{"不能添加此类型", "不能添加此类型"}));
    messages.clear();
    ASSERT_TRUE(scanTo(url("/")));
    // page2.htm comes before c.png because the root page names it first.
    EXPECT_EQ(rows(), (QList<LinkRow>{{"htm  ", url("/page2.htm")}, {"png  ", url("/c.png")}}));
}

struct RefusedCase
{
    const char* label;
    const char* address;
};

// Lets the test output name each case by its label.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.label;
}

class RefusedStart : public SpiderPagesTest, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedStart, AsksForAnAddressAndLeavesEverything)
{
    // A row and a status set beforehand show that a refused start leaves both as they were.
    results->imageList()->addTopLevelItem(new QTreeWidgetItem({"gif  ", "http://x/a.gif"}));
    m_window->setStatusText(StatusPanel::Message, "before");
    spider->addressEdit()->setText(QString::fromUtf8(GetParam().address));
    spider->searchButton()->click();
    EXPECT_EQ(messages, QStringList{"请填写搜索的关键字段"});
    EXPECT_FALSE(scan->isRunning());
    EXPECT_EQ(status(), "before");
    EXPECT_EQ(rows().size(), 1);
}

// The address box's first text is a hint, not an address.
INSTANTIATE_TEST_SUITE_P(Addresses, RefusedStart,
                         ::testing::Values(RefusedCase{"empty", ""},
                                           RefusedCase{"scheme", "http://"},
                                           RefusedCase{"hint", "http://[搜索网站的网址]"}));

TEST_F(SpiderPagesTest, FailedStartShowsTheSpidersMessage)
{
    // The parent directory does not exist, so the scanner cannot create its file and its message
    // is shown as it is.
    scan->setFileOfResults(m_dir.filePath("missing/results.txt"));
    spider->addressEdit()->setText(url("/"));
    spider->searchButton()->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("unable to create file: ")) << messages[0].toStdString();
    EXPECT_FALSE(scan->isRunning());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(spider->searchButton()->isEnabled());
}

TEST_F(SpiderPagesTest, StopEndsARunningScanAndIsQuietWhenIdle)
{
    // Stopping with no scan running changes nothing, and the status stays empty.
    spider->stopButton()->click();
    EXPECT_EQ(status(), "");

    bool ended = false;
    QObject::connect(scan, &SiteScanner::working, [&](bool on) { ended = !on; });
    spider->addressEdit()->setText(url("/slow.htm"));
    spider->searchButton()->click();
    ASSERT_TRUE(scan->isRunning());
    // The live counts follow the fetcher: the held page is being fetched.
    EXPECT_TRUE(Wait::until([&] { return status() == "排队 0 / 下载中 1 / 已完成 0 / 错误 0"; }))
        << status().toStdString();
    spider->stopButton()->click();
    // The stopping text shows at once; the closing line with counts follows only when the scan has
    // ended.
    EXPECT_EQ(status(), "图片搜索停止...");
    EXPECT_TRUE(Wait::until([&] { return ended; }, 10000));
    EXPECT_FALSE(scan->isRunning());
    EXPECT_EQ(status(), "图片搜索停止：0 个文件，0 个错误");
}

TEST_F(SpiderPagesTest, StartDuringAStopBeginsWhenTheOldScanHasEnded)
{
    int ends = 0;
    // Counts working(false) signals: one when the stopped scan ends and one when the waiting scan
    // ends, hence 2 below.
    QObject::connect(scan, &SiteScanner::working, [&](bool on) { ends += !on; });
    spider->addressEdit()->setText(url("/slow.htm"));
    spider->searchButton()->click();
    ASSERT_TRUE(scan->isRunning());
    spider->stopButton()->click();
    ASSERT_TRUE(scan->isStopping());
    spider->addressEdit()->setText(url("/"));
    spider->searchButton()->click();
    // A start during a stop is held, not refused, and reported in the status.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(status(), "正在结束上一次搜索，结束后开始新的搜索...");
    ASSERT_TRUE(Wait::until([&] { return ends == 2; }, 20000));
    EXPECT_EQ(rows().size(), 4);
    EXPECT_EQ(status(), "图片搜索完成：4 个文件，0 个错误");
}

TEST_F(SpiderPagesTest, FailuresAreCountedAndListedWithTheirCause)
{
    scan->setRetries(1);
    ASSERT_TRUE(scanTo(url("/broken.htm")));
    // The report is printed on failure to show which links failed.
    EXPECT_EQ(status(), "图片搜索完成：0 个文件，2 个错误") << spider->errorReport().toStdString();
    ASSERT_TRUE(spider->errorsButton()->isEnabled());
    QString shown;
    spider->setReportFunction([&](const QString& text) { shown = text; });
    spider->errorsButton()->click();
    // Each report line is tab-separated: address, status code, cause.
    EXPECT_TRUE(shown.contains(url("/missing.htm") + "\t404\tERROR")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("http://127.0.0.1:1/x.htm\t0\tCouldn't connect to server"))
        << shown.toStdString();
    EXPECT_EQ(shown, spider->errorReport());
}

TEST_F(SpiderPagesTest, CountsListsAndPreviewTellTheSameTruth)
{
    // A scan held on its last page: a 404 and a robots refusal are in, the list of failures
    // and the live count agree, and each failure names the page that held its link.
    spider->robotsBox()->setChecked(true);
    spider->addressEdit()->setText(url("/held.htm"));
    spider->searchButton()->click();
    ASSERT_TRUE(scan->isRunning());
    // Done 2 and errors 2 while slow.htm is still downloading; the two errors are missing.htm and
    // private.htm.
    EXPECT_TRUE(Wait::until([&] { return status() == "排队 0 / 下载中 1 / 已完成 2 / 错误 2"; }))
        << status().toStdString();
    const QString report = spider->errorReport();
    // Two entries with one newline: lines are joined, with no newline after the last.
    EXPECT_EQ(report.count('\n'), 1) << report.toStdString();
    EXPECT_TRUE(
        report.contains(url("/missing.htm") + "\t404\tERROR\t链接所在页面: " + url("/held.htm")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(url("/private.htm") +
                                "\t0\trefused by robots.txt\t链接所在页面: " + url("/held.htm")))
        << report.toStdString();

    // The preview of a found picture goes when the next scan starts.
    results->imageList()->setCurrentItem(results->imageList()->topLevelItem(0));
    // Choosing the first row, a.gif, navigates the fake preview to it.
    EXPECT_EQ(preview()->locationUrl(), url("/pics/a.gif"));
    spider->stopButton()->click();
    ASSERT_TRUE(Wait::until([&] { return !scan->isRunning(); }, 10000));
    spider->robotsBox()->setChecked(false);
    // The queue limit is set after the stop, before the next start, so the many.htm scan runs
    // under it.
    scan->setMaxQueueSize(10);
    spider->spiderCountBox()->setValue(2);
    spider->addressEdit()->setText(url("/many.htm"));
    spider->searchButton()->click();
    // Starting a scan resets the preview to a blank page and the link and type labels to their
    // empty texts.
    EXPECT_EQ(preview()->locationUrl(), "about:blank");
    EXPECT_EQ(results->pictureLink()->text(), "现在无搜寻记录");
    EXPECT_EQ(results->typeNameLabel()->text(), "类型名称:");
    ASSERT_TRUE(Wait::until([&] { return !scan->isRunning(); }, 20000));
    // What the queue limit left out is counted in the closing line.
    const int dropped = scan->summary().droppedLinks;
    // many.htm's forty links exceed the limit of ten, so some are left out.
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(status(),
              QStringLiteral("图片搜索完成：%1 个文件，0 个错误，另有 %2 个链接超出上限未抓取")
                  .arg(rows().size())
                  .arg(dropped));
}

TEST_F(SpiderPagesTest, ScopeChoiceKeepsTheScanOnItsSite)
{
    // Same server as page2 under the localhost name, as the mixed.htm route builds it.
    const QString away = url("/d.bmp").replace("127.0.0.1", "localhost");
    // Index 1 keeps the scan on the start site: the localhost link is not followed, leaving only
    // here.gif.
    spider->scopeBox()->setCurrentIndex(1); // 仅本站
    ASSERT_TRUE(scanTo(url("/mixed.htm")));
    EXPECT_EQ(scan->linkScan(), scanInitialSite);
    EXPECT_EQ(rows(), (QList<LinkRow>{{"gif  ", url("/here.gif")}}));
    spider->scopeBox()->setCurrentIndex(0); // 全部链接
    ASSERT_TRUE(scanTo(url("/mixed.htm")));
    // With all links followed, page2 is reached through localhost and its picture is listed under
    // that name.
    EXPECT_TRUE(rows().contains(LinkRow{"bmp  ", away})) << away.toStdString();
}

TEST_F(SpiderPagesTest, SaveListWritesTheListOrLeavesTheOldFileWhole)
{
    ASSERT_TRUE(scanTo(url("/")));
    const QString target = m_dir.filePath("list.txt");
    results->setListFileFunction([&](const QString&) { return target; });
    results->saveListButton()->click();
    // Each line is the type without its padding, a tab, the address and a newline.
    EXPECT_EQ(m_dir.readFile("list.txt"),
              "gif\t" + url("/pics/a.gif").toUtf8() + "\njpg\t" + url("/b.jpg").toUtf8() +
                  "\npng\t" + url("/c.png").toUtf8() + "\nbmp\t" + url("/d.bmp").toUtf8() + '\n');
    EXPECT_TRUE(status().startsWith("列表已保存: ")) << status().toStdString();

    results->setListFileFunction(
        [&](const QString&) { return m_dir.filePath("no/such/list.txt"); });
    results->saveListButton()->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("保存列表失败: ")) << messages[0].toStdString();
}

TEST_F(SpiderPagesTest, SelectingARowShowsItAndPreviewsIt)
{
    ASSERT_TRUE(scanTo(url("/")));
    QTreeWidget* list = results->imageList();
    // Row 1 is b.jpg; the label shows the padded caption as it is in the list.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(results->typeNameLabel()->text(), "类型名称:jpg  ");
    EXPECT_EQ(results->pictureLink()->text(), url("/b.jpg"));
    EXPECT_EQ(preview()->navigations, QStringList{url("/b.jpg")});

    // Taking a row out of a multiple selection previews nothing new.
    list->topLevelItem(2)->setSelected(true);
    // Adding c.png to the selection previews it, giving a second navigation.
    EXPECT_EQ(preview()->navigations.size(), 2);
    list->topLevelItem(2)->setSelected(false);
    // Taking it out again does not navigate, and the link label keeps c.png.
    EXPECT_EQ(preview()->navigations.size(), 2);
    EXPECT_EQ(results->pictureLink()->text(), url("/c.png"));
}

TEST_F(SpiderPagesTest, SaveWritesThePreviewedPicture)
{
    ASSERT_TRUE(scanTo(url("/")));
    QString offered;
    const QString target = m_dir.filePath("saved.gif");
    // Records the name offered to the dialog and answers with a path in the temporary directory.
    results->setFileNameFunction([&](const QString& suggested) {
        offered = suggested;
        return target;
    });
    results->imageList()->setCurrentItem(results->imageList()->topLevelItem(0));
    bool saved = false;
    QObject::connect(results->saver(), &PictureSaver::saved, [&] { saved = true; });
    results->savePicturesButton()->click();
    ASSERT_TRUE(Wait::until([&] { return saved; }));
    // The offer is the last path segment of the picture's address.
    EXPECT_EQ(offered, "a.gif");
    // The saved file holds exactly the bytes the server sent.
    EXPECT_EQ(m_dir.readFile("saved.gif"), QByteArray::fromStdString(Picture));
    EXPECT_TRUE(status().startsWith("图片已保存: ")) << status().toStdString();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SpiderPagesTest, FailedSaveTellsAndKeepsTheOldFile)
{
    m_dir.createFile("old.jpg", "old picture");
    results->setFileNameFunction([&](const QString&) { return m_dir.filePath("old.jpg"); });
    ASSERT_TRUE(scanTo(url("/")));
    // Row 1 is b.jpg, which the server has no route for, so the download fails.
    results->imageList()->setCurrentItem(results->imageList()->topLevelItem(1)); // 404
    results->savePicturesButton()->click();
    ASSERT_TRUE(Wait::until([&] { return !messages.isEmpty(); }));
    EXPECT_TRUE(messages[0].startsWith("保存图片失败: " + url("/b.jpg")))
        << messages[0].toStdString();
    // The failed save leaves the existing file's contents in place.
    EXPECT_EQ(m_dir.readFile("old.jpg"), "old picture");
}

TEST_F(SpiderPagesTest, SaveWithoutPreviewOrWithCancelledDialogWritesNothing)
{
    int asked = 0;
    // An empty name stands for a cancelled dialog.
    results->setFileNameFunction([&](const QString&) {
        ++asked;
        return QString();
    });
    // With no row chosen there is nothing to save: a message is shown and the dialog is never
    // opened.
    results->savePicturesButton()->click();
    EXPECT_EQ(messages, QStringList{"您现在还没有使用,所以没有内容可以保存"});
    EXPECT_EQ(asked, 0);

    results->imageList()->addTopLevelItem(new QTreeWidgetItem({"gif  ", url("/pics/a.gif")}));
    results->imageList()->setCurrentItem(results->imageList()->topLevelItem(0));
    results->savePicturesButton()->click();
    // With a row chosen the dialog is asked once, and the empty answer starts no download and
    // shows no new message.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(results->saver()->runningCount(), 0);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(SpiderPagesTest, PreviewShowsThePictureInTheWebEngine)
{
    // The real engine replaces the fake one for this test only.
    EngineWebViewFactory engine;
    results->setViewFactory(&engine);
    m_window->resize(900, 700);
    m_window->rightPages()->setCurrentWidget(results);
    // The window is shown so the engine can load and its widget can be visible.
    m_window->show();
    results->imageList()->addTopLevelItem(new QTreeWidgetItem({"gif  ", url("/pics/a.gif")}));
    results->imageList()->setCurrentItem(results->imageList()->topLevelItem(0));
    WebView* view = results->preview();
    ASSERT_NE(dynamic_cast<EngineWebView*>(view), nullptr);
    bool loaded = false;
    QObject::connect(view, &WebView::documentComplete, [&] { loaded = true; });
    // Loading in the real engine can be slow, hence the 30-second wait.
    ASSERT_TRUE(Wait::until([&] { return loaded; }, 30000));
    EXPECT_EQ(view->locationUrl(), url("/pics/a.gif"));
    EXPECT_TRUE(view->widget()->isVisible());
}

struct TypeLineCase
{
    const char* typed;
    const char* line;
};

void PrintTo(const TypeLineCase& c, std::ostream* os)
{
    *os << '"' << c.typed << '"';
}

class TypeLine : public ::testing::TestWithParam<TypeLineCase>
{
};

// " mail " is trimmed before the check, while "mails" is a different type and is kept.
TEST_P(TypeLine, MailIsRefusedInAnyCase)
{
    EXPECT_EQ(ImageSpider::typeLineFor(QString::fromUtf8(GetParam().typed)),
              QString::fromUtf8(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(Typed, TypeLine,
                         ::testing::Values(TypeLineCase{"mail", "不能添加此类型"},
                                           TypeLineCase{"MAIL", "不能添加此类型"},
                                           TypeLineCase{" mail ", "不能添加此类型"},
                                           TypeLineCase{"mails", "mails"},
                                           TypeLineCase{"png", "png"}, TypeLineCase{"", ""}));

TEST(ImageSpiderRows, CaptionIsTheTypeInFourColumnsAndABlank)
{
    LinkFound link;
    link.urlFound = "http://h/x.theme";
    for (const auto& [type, caption] :
         {std::pair{"gif", "gif  "}, {"jpeg", "jpeg "}, {"theme", "theme "}, {"z", "z    "}}) {
        link.typeLink = type;
        EXPECT_EQ(ImageSpider::linkRow(link), (LinkRow{caption, "http://h/x.theme"}));
    }
}

TEST(ImageSpiderRows, SuggestedFileNameIsTheLastPathSegment)
{
    // The query and fragment are dropped before the last segment is taken.
    EXPECT_EQ(ImageSpider::suggestedFileName("http://h/a/b.gif?x=1#y"), "b.gif");
    // With no file name in the path, "picture" is offered.
    EXPECT_EQ(ImageSpider::suggestedFileName("http://h/a/"), "picture");
    EXPECT_EQ(ImageSpider::suggestedFileName("http://h"), "picture");
}

} // namespace
