// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/closedport.h"
#include "common/testserver.h"
#include "common/wait.h"
#include "linkcheck/linkcheck.h"
#include "linkcheck/ui/linkcheckpage.h"
#include "net/downloader.h"
#include "shell/linklabel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A loopback server and the page on its own (no main window).
class LinkCheckPageTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        s_server = new TestServer;
        s_server->server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(20000, 'x'), "text/html");
        });
        s_server->server().Get("/empty", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "text/html");
        });
        s_server->server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        s_server->server().Get("/down", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("busy", "text/plain");
        });
        s_server->start();
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }

    // Presses the page's button and waits for the check's end.
    void check()
    {
        // The local guard is the connection's context, so the lambda that writes the local idle
        // flag is disconnected when check() returns and a later idle signal cannot touch a dead
        // stack variable.
        QObject guard;
        bool idle = false;
        // Connected before the click, so a check that ends during click() itself is not missed;
        // the malformed and empty addresses below are cases where the downloader finishes before
        // returning.
        QObject::connect(page.checker(), &LinkChecker::idle, &guard, [&] { idle = true; });
        page.checkButton()->click();
        // ASSERT_TRUE in a helper returns only from check(), so the calling test goes on and fails
        // on its own expectations.
        ASSERT_TRUE(Wait::until([&] { return idle; }));
    }

    // Turns a path such as "/ok" into the full address on the shared loopback server.
    static QByteArray address(const char* path)
    {
        return QByteArray::fromStdString(s_server->url(path));
    }

    static TestServer* s_server;
    // A fresh page for each test, with no parent; it is destroyed with the fixture.
    LinkCheckPage page{nullptr};
};
TestServer* LinkCheckPageTest::s_server = nullptr;

TEST_F(LinkCheckPageTest, StartsWithTheWaitingTextsAndTheDownloaderSettings)
{
    // Before any setAddress the link label shows its placeholder caption and carries no URL.
    EXPECT_EQ(page.urlLabel()->caption(), "About:blank");
    EXPECT_TRUE(page.urlLabel()->url().isEmpty());
    EXPECT_EQ(page.stage()->text(), "Wait..");
    EXPECT_EQ(page.outcome()->text(), "Wait ..");
    EXPECT_EQ(page.checkButton()->text(), "链接检查");
    // Any address gives the same settings: a 60000 ms timeout, the fixed agent and header line,
    // and a head-only request.
    const DownloadRequest r = LinkCheck::request(QStringLiteral("http://127.0.0.1/"));
    EXPECT_EQ(r.timeOutMs, 60000);
    EXPECT_EQ(r.userAgent, "Mozilla/4.0 (compatible; MSIE 5.0; Win32)");
    EXPECT_EQ(r.headerLines, QStringList{"Content-Type: application/x-www-form-urlencoded"});
    EXPECT_TRUE(r.headOnly);
}

struct OutcomeCase
{
    const char* name;
    const char* address; // a path on the loopback server, or a whole address
    const char* stage;
    const char* outcome;
};

class PageOutcome : public LinkCheckPageTest, public ::testing::WithParamInterface<OutcomeCase>
{
};

TEST_P(PageOutcome, ShowsTheOutcomeTexts)
{
    const OutcomeCase& c = GetParam();
    const QByteArray target = c.address[0] == '/' ? address(c.address) : QByteArray(c.address);
    page.setAddress(target);
    // The caption takes the address as soon as it is set, before any check.
    EXPECT_EQ(page.urlLabel()->caption(), QString::fromLatin1(target));
    check();
    EXPECT_EQ(page.stage()->text().toStdString(), c.stage);
    EXPECT_EQ(page.outcome()->text().toStdString(), c.outcome);
}

// The lambda makes each case's name the test name. In the two failure cases no HTTP answer
// arrives: the stage shows the downloader's binding text and the outcome shows "Unknown Response".
INSTANTIATE_TEST_SUITE_P(
    Table, PageOutcome,
    ::testing::Values(OutcomeCase{"Ok", "/ok", "Finished...", "OK"},
                      OutcomeCase{"OkWithoutBody", "/empty", "Finished...", "OK"},
                      OutcomeCase{"NotFound", "/missing", "Not Found", "Not Found"},
                      OutcomeCase{"Unavailable", "/down", "Service Unavailable",
                                  "Service Unavailable"},
                      OutcomeCase{"UnknownHost", unresolvableUrl,
                                  "The server or proxy was not found.", "Unknown Response"},
                      OutcomeCase{"Malformed", "http://[bad",
                                  "A moniker could not be created because of invalid URL syntax.",
                                  "Unknown Response"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkCheckPageTest, ACheckBeforeAnySelectionFailsToStart)
{
    // With no address set, the check fails the same way a malformed address does.
    check();
    EXPECT_EQ(page.stage()->text(),
              "A moniker could not be created because of invalid URL syntax.");
    EXPECT_EQ(page.outcome()->text(), "Unknown Response");
}

TEST_F(LinkCheckPageTest, SelectingAnotherRowResetsTheOutcome)
{
    page.setAddress(address("/ok"));
    check();
    ASSERT_EQ(page.outcome()->text(), "OK");
    page.setAddress(address("/missing"));
    // resetLabels, not setAddress, is what clears the texts. It sets the stage to "..." and both
    // the label and the checker's stored outcome to " ..." with a leading space.
    page.resetLabels();
    EXPECT_EQ(page.stage()->text(), "...");
    EXPECT_EQ(page.outcome()->text(), " ...");
    EXPECT_EQ(page.checker()->outcome(), " ...");
}

// The results page builds its context menu before the information bar that holds the page;
// N5 there switches the bar to the page and checks.
TEST(LinkCheckCommands, ContextMenuItemShowsThePageAndChecks)
{
    // A plain TEST has no fixture, so this test starts its own server.
    TestServer server;
    server.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("fine", "text/html");
    });
    server.start();

    // results owns the menu and the tab widget, so everything built here is destroyed at the end
    // of the test.
    QWidget results;
    auto* menu = new QMenu(&results);
    QAction* item = menu->addAction(QStringLiteral("检查网址的有效性"));
    auto* infoTabs = new QTabWidget(&results);
    infoTabs->addTab(new QWidget, QStringLiteral("信息栏"));
    auto* page = new LinkCheckPage(infoTabs);
    // The action is wired to the page before the page is added as a tab, the same order the
    // results page uses.
    QObject::connect(item, &QAction::triggered, page, &LinkCheckPage::showAndCheck);
    infoTabs->addTab(page, QStringLiteral("链接检查"));
    // The first tab is current at the start, so the switch to index 1 can be seen.
    ASSERT_EQ(infoTabs->currentIndex(), 0);

    page->setAddress(QByteArray::fromStdString(server.url("/ok")));
    bool idle = false;
    QObject::connect(page->checker(), &LinkChecker::idle, [&] { idle = true; });
    item->trigger();
    // trigger() runs showAndCheck at once, so the tab has switched before the check ends.
    EXPECT_EQ(infoTabs->currentIndex(), 1);
    ASSERT_TRUE(Wait::until([&] { return idle; }));
    EXPECT_EQ(page->stage()->text(), "Finished...");
    EXPECT_EQ(page->outcome()->text(), "OK");
}

} // namespace
