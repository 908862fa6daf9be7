// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/tabmanager.h"
#include "browser/ui/browserpage.h"
#include "browser/ui/enginewebview.h"
#include "common/tempdir.h"
#include "common/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTabBar>
#include <QToolBar>
#include <QWebEnginePage>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The test environment may reach this program with only its first variable set; the engine
// cannot start as root without these.
const bool engineEnvironment = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The flags are set only when the variable is empty, so a caller's own flags are kept.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox "
                                              "--disable-background-networking "
                                              "--disable-component-update");
    return true;
}();

// Title and body go into a UTF-8 page unescaped.
QByteArray page(const QByteArray& title, const QByteArray& body = {})
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body>" + body + "</body></html>";
}

class EngineTabsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_blank = m_dir.createFile("blank.htm", page("空白页"));
        // The blank path is set before buildFirstTab, so the first tab shows this file. Its title
        // is what the first test waits for.
        m_page.tabManager()->setBlankPagePath(m_blank);
        m_page.resize(800, 600);
        m_page.show();
        m_page.tabManager()->buildFirstTab();
    }
    QString caption(int index) const { return m_page.caption(index); }

    TestDir m_dir;
    EngineWebViewFactory m_factory;
    BrowserPage m_page{&m_factory};
    QString m_blank;
};

TEST_F(EngineTabsTest, LocalPageInNewTabShowsItsShortCaption)
{
    EXPECT_TRUE(Wait::until(
        [&] {
            // Both the tab caption and the view's title must settle, since the caption can lag
            // behind the load.
            return caption(0) == "空白页" &&
                   m_page.tabManager()->currentView()->documentTitle() == "空白页";
        },
        20000))
        << caption(0).toStdString();

    const QString file = m_dir.createFile("news.htm", page("Caption test page"));
    m_page.tabManager()->openInNewTab(file);
    ASSERT_EQ(m_page.tabManager()->count(), 2);
    // "Caption test page" is 17 bytes, over the nine-byte limit, so the first nine bytes, "Caption
    // t", are kept and "..." is appended.
    EXPECT_TRUE(Wait::until([&] { return caption(1) == "Caption t..."; }, 20000))
        << caption(1).toStdString();
    // The location name keeps the full title; only the caption is shortened.
    EXPECT_EQ(m_page.tabManager()->view(1)->locationName(), "Caption test page");
    EXPECT_TRUE(m_page.tabManager()->view(1)->locationUrl().endsWith("news.htm"));
}

TEST_F(EngineTabsTest, ChineseCaptionsCountTwoBytesACharacter)
{
    // A GBK page, as Chinese sites serve them: "四个字a" is 7 bytes and stays whole.
    const QString fourChars = m_dir.createFile(
        "four.htm", "<html><head><meta charset=\"gbk\"><title>\xcb\xc4\xb8\xf6\xd7\xd6"
                    "a</title></head><body></body></html>");
    m_page.tabManager()->openInNewTab(fourChars);
    EXPECT_TRUE(Wait::until([&] { return caption(1) == QStringLiteral("四个字a"); }, 20000))
        << caption(1).toStdString();

    // Nine characters take 18 bytes: four fit into nine.
    m_page.tabManager()->openInNewTab(m_dir.createFile("nine.htm", page("一二三四五六七八九")));
    EXPECT_TRUE(Wait::until([&] { return caption(2) == QStringLiteral("一二三四..."); }, 20000))
        << caption(2).toStdString();
}

TEST_F(EngineTabsTest, OfflineWorkShowsTheChineseNotice)
{
    WebView* view = m_page.tabManager()->currentView();
    view->setOffline(true);
    // The request must not leave the view; the notice stands in its place.
    view->navigate(QStringLiteral("http://127.0.0.1:9/news"));
    QWebEnginePage* engine = static_cast<EngineWebView*>(view)->engineView()->page();
    // The answer may come after the test: it writes into memory it shares.
    auto text = std::make_shared<QString>();
    EXPECT_TRUE(Wait::until(
        [&] {
            engine->toPlainText([text](const QString& t) { *text = t; });
            return text->contains(QStringLiteral("当前处于脱机状态"));
        },
        20000))
        << text->toStdString();
    // The notice names the requested address and must not show the engine's own block code.
    EXPECT_TRUE(text->contains(QStringLiteral("http://127.0.0.1:9/news")));
    EXPECT_FALSE(text->contains(QStringLiteral("ERR_BLOCKED_BY_CLIENT")));
}

TEST_F(EngineTabsTest, BackFlagFollowsHistoryAndWindowCloseClosesTab)
{
    const QString second = m_dir.createFile("second.htm", page("second"));
    const QString closing = m_dir.createFile(
        "close.htm", page("closing", "<a id=\"x\" href=\"#\" onclick=\"window.close()\">x</a>"));
    m_page.tabManager()->openInNewTab(m_dir.createFile("first.htm", page("first")));
    WebView* view = m_page.tabManager()->currentView();
    ASSERT_TRUE(Wait::until([&] { return caption(1) == "first"; }, 20000));
    view->navigate(second);
    // Tab 1 gets a back entry only after the second page has loaded there.
    EXPECT_TRUE(Wait::until([&] { return m_page.tabManager()->canGoBack(1); }, 20000));
    EXPECT_FALSE(m_page.tabManager()->canGoForward(1));
    // The navigation bar's first action follows the current tab's back flag.
    EXPECT_TRUE(m_page.navigationBar()->actions().at(0)->isEnabled());

    view->goBack();
    EXPECT_TRUE(Wait::until([&] { return m_page.tabManager()->canGoForward(1); }, 20000));

    // The engine lets a script close a tab whose history holds one page.
    m_page.tabManager()->openInNewTab(closing);
    ASSERT_TRUE(Wait::until([&] { return caption(2) == "closing"; }, 20000));
    // The close is run as a script on tab 2, whose history holds one page. The tab count then
    // drops back to 2.
    static_cast<EngineWebView*>(m_page.tabManager()->currentView())
        ->engineView()
        ->page()
        ->runJavaScript("window.close()");
    EXPECT_TRUE(Wait::until([&] { return m_page.tabManager()->count() == 2; }, 20000));
}

TEST_F(EngineTabsTest, EngineProcessEndingKeepsTheTabsAndSaysWhy)
{
    m_page.tabManager()->openInNewTab(m_dir.createFile("kept.htm", page("kept")));
    ASSERT_TRUE(Wait::until([&] { return caption(1) == "kept"; }, 20000));
    QStringList failures;
    QObject::connect(m_page.tabManager(), &TabManager::engineFailed,
                     [&](const QString& why) { failures.append(why); });
    auto* view = static_cast<EngineWebView*>(m_page.tabManager()->currentView());
    QWebEnginePage* engine = view->page();
    // The render process starts asynchronously, so its pid is awaited before it is killed.
    ASSERT_TRUE(Wait::until([&] { return engine->renderProcessPid() > 0; }, 20000));
    ASSERT_EQ(::kill(pid_t(engine->renderProcessPid()), SIGKILL), 0);

    ASSERT_TRUE(Wait::until([&] { return !failures.isEmpty(); }, 20000));
    EXPECT_TRUE(failures.first().startsWith(QStringLiteral("网页引擎进程")))
        << failures.first().toStdString();
    // Losing the engine process closes no tab.
    EXPECT_EQ(m_page.tabManager()->count(), 2);
    auto text = std::make_shared<QString>();
    EXPECT_TRUE(Wait::until(
        [&] {
            engine->toPlainText([text](const QString& t) { *text = t; });
            return text->contains(QStringLiteral("无法显示此网页"));
        },
        20000))
        << text->toStdString();
    // Refresh asks for the page again, in a new engine process.
    view->refresh();
    // A new render process loads the page again, so the title returns.
    EXPECT_TRUE(Wait::until([&] { return view->documentTitle() == "kept"; }, 20000));
}

TEST_F(EngineTabsTest, SilentFirstTabSwallowsScriptDialogs)
{
    // With a dialog shown the title would never change: alert() would wait for a click.
    m_page.tabManager()->currentView()->navigate(
        m_dir.createFile("alert.htm", page("before", "<script>alert('x');confirm('y');"
                                                     "document.title='after';</script>")));
    // caption(0) is the first tab, the one that swallows dialogs. The script reaches its last
    // statement only if both dialogs return without waiting.
    EXPECT_TRUE(Wait::until([&] { return caption(0) == "after"; }, 20000))
        << caption(0).toStdString();
}

TEST(EngineWebView, TextSizeLevels)
{
    // Level 2 is the neutral zoom, and the levels grow from 0 to 4.
    EXPECT_EQ(EngineWebView::zoomForTextSize(2), 1.0);
    EXPECT_LT(EngineWebView::zoomForTextSize(0), EngineWebView::zoomForTextSize(1));
    EXPECT_GT(EngineWebView::zoomForTextSize(4), EngineWebView::zoomForTextSize(3));
    // Levels past 4 give a negative value, which marks them as invalid.
    EXPECT_LT(EngineWebView::zoomForTextSize(5), 0);
    EngineWebView view;
    EXPECT_TRUE(view.execCommand(WebView::TextSize, 4));
    EXPECT_DOUBLE_EQ(view.engineView()->zoomFactor(), EngineWebView::zoomForTextSize(4));
    // A level outside the table is refused and execCommand returns false.
    EXPECT_FALSE(view.execCommand(WebView::TextSize, 9));
    // Commands not available yet fail quietly.
    EXPECT_FALSE(view.execCommand(WebView::InternetOptions));
}

TEST(EngineWebView, AddressOfTypedText)
{
    // A local path becomes a file address with its space kept.
    EXPECT_EQ(EngineWebView::addressOf("/tmp/a b.htm"), QUrl::fromLocalFile("/tmp/a b.htm"));
    // Surrounding spaces are trimmed before the text is parsed.
    EXPECT_EQ(EngineWebView::addressOf(" http://127.0.0.1:8080/x?q=1 "),
              QUrl("http://127.0.0.1:8080/x?q=1"));
    // A bare host name is given the http scheme.
    EXPECT_EQ(EngineWebView::addressOf("www.example.com").scheme(), "http");
}

} // namespace
