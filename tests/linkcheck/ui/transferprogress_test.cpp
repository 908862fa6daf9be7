// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/fakewebview.h"
#include "common/tempdir.h"
#include "common/testserver.h"
#include "common/ui/mainwindowfixture.h"
#include "common/wait.h"
#include "linkcheck/linkcheck.h"
#include "linkcheck/ui/led.h"
#include "linkcheck/ui/linkcheckpage.h"
#include "linkcheck/ui/transferprogress.h"
#include "net/httpclient.h"
#include "platform/appdir.h"
#include "platform/registry.h"
#include "search/ui/resultspage.h"
#include "shell/linklabel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolBar>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The display bound to one client whose events are raised on a worker thread, as the search
// workers raise them.
class TransferProgressTest : public ::testing::Test
{
  protected:
    TransferProgressTest()
        : display(&bar, &led, [this](StatusPanel panel, const QString& text) {
              panels[int(panel)] = text;
              panelLog.append(QString::number(int(panel)) + ":" + text);
          })
    {
        // bind attaches the display to the client's signals; the events raised in each test reach
        // the bar, the LED and the callback through it.
        display.bind(&client);
    }

    // Runs the events on another thread, then lets the window's thread apply them all.
    void raise(const std::function<void()>& events)
    {
        // The worker is joined, so every event has been emitted before the marker below is posted.
        std::thread(events).join();
        bool done = false;
        // A queued no-op on the display's thread. It is posted after the worker's events, so by
        // the time it runs those have been delivered.
        QMetaObject::invokeMethod(
            &display, [&] { done = true; }, Qt::QueuedConnection);
        // A failed wait returns only from raise(); the test then fails on its own expectations.
        ASSERT_TRUE(Wait::until([&] { return done; }));
    }

    QProgressBar bar;
    Led led;
    QMap<int, QString> panels;
    QStringList panelLog;
    HttpClient client{QStringLiteral("IdHTTP4"), true, true};
    // Declared last, so it is built after the bar, the LED, the maps and the client it refers to,
    // and destroyed before them.
    TransferProgress display;
};

TEST_F(TransferProgressTest, AnnouncedSizeFillsTheBarAndCountsInPanelTwo)
{
    raise([this] {
        emit client.status(QStringLiteral("Connecting"));
        emit client.workBegin(8192);
        emit client.work(2048);
    });
    EXPECT_EQ(panelLog, (QStringList{"2:Connecting", "2:正在传输：共 8192 字节",
                                     "2:已传输 2048 / 8192 字节"}));
    EXPECT_EQ(bar.maximum(), 8192);
    EXPECT_EQ(bar.value(), 2048);
    // workBegin adds a Led::Minimum sample, and each work call with a known size adds its byte
    // count.
    EXPECT_EQ(led.samples(), (QList<qint64>{Led::Minimum, 2048}));

    // One transfer's end is not the search's: panel 3 is the search page's to set.
    raise([this] { emit client.workEnd(); });
    EXPECT_FALSE(panels.contains(3));
    EXPECT_EQ(panels[2], "已传输 2048 / 8192 字节");
    // workEnd puts the bar back to 0 and adds one more Minimum sample, but panel 2 keeps the last
    // count.
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(led.samples().size(), 3);
    EXPECT_EQ(led.samples().last(), Led::Minimum);
}

TEST_F(TransferProgressTest, UnannouncedSizeLeavesTheBarAndPanelTwoAlone)
{
    raise([this] {
        emit client.status(QStringLiteral("Connected"));
        // A size of -1 means no size was announced: the work counts move neither the bar, panel 2
        // nor the LED, and the LED holds only the sample from workBegin.
        emit client.workBegin(-1);
        emit client.work(1000);
        emit client.work(3000);
    });
    EXPECT_EQ(panels[2], "Connected");
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(led.samples(), (QList<qint64>{Led::Minimum}));

    raise([this] { emit client.workEnd(); });
    EXPECT_FALSE(panels.contains(3));
    EXPECT_EQ(panels[2], "Connected");
}

TEST_F(TransferProgressTest, SizesBeyondTheBarsRangeShowInProportion)
{
    // 6 << 30 is 6442450944, which is past the int range of QProgressBar. The bar therefore shows
    // the ratio, while panel 2 shows the full 64-bit numbers. Half of it, 3221225472, is above the
    // LED's 9999999 cap, so the last sample is Led::Maximum.
    const qint64 big = qint64(6) << 30;
    raise([&] {
        emit client.workBegin(big);
        emit client.work(big / 2);
    });
    EXPECT_EQ(panels[2], QStringLiteral("已传输 %1 / %2 字节").arg(big / 2).arg(big));
    EXPECT_NEAR(double(bar.value()) / bar.maximum(), 0.5, 0.001);
    EXPECT_EQ(led.samples().last(), Led::Maximum);
}

TEST_F(TransferProgressTest, RealTransferArrivesInOrder)
{
    TestServer server;
    server.server().Get("/page", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(300000, 'x'), "text/html");
    });
    server.start();
    // A real GET of 300000 bytes, run on the worker thread like the emitted events above.
    raise([&] { client.get(QByteArray::fromStdString(server.url("/page"))); });
    const qsizetype begin = panelLog.indexOf("2:正在传输：共 300000 字节");
    ASSERT_GE(begin, 0);
    EXPECT_EQ(panelLog.last(), "2:已断开");
    // After the announcement the counts only grow, up to the whole size.
    qint64 previous = 0;
    for (qsizetype i = begin + 1; i < panelLog.size(); ++i) {
        // Status texts are skipped; only the count lines are compared.
        if (!panelLog.at(i).endsWith(" / 300000 字节"))
            continue;
        // The second space-separated field is the count, e.g. "2048" from "已传输 2048 / 8192 字节".
        const qint64 count = panelLog.at(i).section(' ', 1, 1).toLongLong();
        EXPECT_GE(count, previous);
        previous = count;
    }
    EXPECT_EQ(previous, 300000);
    EXPECT_EQ(bar.value(), 0);
}

struct ClampCase
{
    qint64 sample;
    qint64 kept;
};

class LedClamp : public ::testing::TestWithParam<ClampCase>
{
};

TEST_P(LedClamp, KeepsSamplesInRange)
{
    Led led;
    led.addSample(GetParam().sample);
    EXPECT_EQ(led.samples(), QList<qint64>{GetParam().kept});
}

// Samples below 200 are raised to 200 and those above 9999999 are lowered to it: -5 keeps 200,
// 10000000 and 2^40 keep 9999999, and 5000 stays as it is.
INSTANTIATE_TEST_SUITE_P(Table, LedClamp,
                         ::testing::Values(ClampCase{-5, 200}, ClampCase{0, 200},
                                           ClampCase{199, 200}, ClampCase{200, 200},
                                           ClampCase{5000, 5000}, ClampCase{9999999, 9999999},
                                           ClampCase{10000000, 9999999},
                                           ClampCase{qint64(1) << 40, 9999999}));

TEST(Led, KeepsTheLastHundredSamples)
{
    Led led;
    // 150 samples into a buffer of Led::Capacity drop the oldest 50, leaving 1051 through 1150,
    // while steps() counts all 150.
    for (int i = 1; i <= 150; ++i)
        led.addSample(1000 + i);
    ASSERT_EQ(led.samples().size(), Led::Capacity);
    EXPECT_EQ(led.samples().first(), 1051);
    EXPECT_EQ(led.samples().last(), 1150);
    EXPECT_EQ(led.steps(), 150);
    // grab() renders the widget, so painting runs with a full buffer.
    led.grab(); // paints without a fault
}

// The main window: the scope in ledToolBar, the display on its clients, the page's commands.
class MainWindowLinkCheck : public MainWindowFixture
{
  protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Called for its effect, so m_window is built before each test body uses it.
        window();
    }
};

TEST_F(MainWindowLinkCheck, ClientsDriveTheStatusBarAndTheScope)
{
    MainWindow& w = *m_window;
    auto* led = w.led();
    ASSERT_NE(led, nullptr);
    // Clients 1 and 6 each reach the status bar and progress bar. Panel 2 is cleared after each
    // pass, so the next wait cannot pass on the previous client's text.
    for (int n : {1, 6}) {
        std::thread([&] {
            emit w.clients()->client(HttpClientId(n))->workBegin(8192);
            emit w.clients()->client(HttpClientId(n))->work(2048);
        }).join();
        ASSERT_TRUE(Wait::until(
            [&] { return w.statusText(StatusPanel::Transfer) == "已传输 2048 / 8192 字节"; }));
        EXPECT_EQ(w.progressBar()->value(), 2048);
        w.setStatusText(StatusPanel::Transfer, {});
    }
    const qsizetype before = led->samples().size();
    // The Quiet client's events are not connected to the scope: after pending events are
    // processed, the sample count has not changed.
    emit w.clients()->client(HttpClientId::Quiet)->workBegin(8192);
    QApplication::processEvents();
    EXPECT_EQ(led->samples().size(), before);
}

TEST_F(MainWindowLinkCheck, ToolbarItemShowsThePageAndChecks)
{
    TestServer server;
    server.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("fine", "text/html");
    });
    server.start();
    ResultsPage* results = m_window->resultsPage();
    LinkCheckPage* page = m_window->linkCheckPage();
    page->setAddress(QByteArray::fromStdString(server.url("/ok")));
    bool idle = false;
    // Connected before the trigger, since the check starts inside trigger().
    QObject::connect(page->checker(), &LinkChecker::idle, [&] { idle = true; });
    // The results page exposes its commands by id; this is the toolbar's link-check item.
    QAction* item = results->command(Command::ResultsCheckLink);
    ASSERT_NE(item, nullptr);
    item->trigger();
    // The info tabs switch to the page synchronously, before the check ends.
    EXPECT_EQ(results->infoTabs()->currentWidget(), page);
    ASSERT_TRUE(Wait::until([&] { return idle; }));
    EXPECT_EQ(page->stage()->text(), "Finished...");
    EXPECT_EQ(page->outcome()->text(), "OK");
}

} // namespace
