// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// Pages that ask for new windows, on the real web engine with pages from a loopback server.
#include "browser/tabmanager.h"
#include "browser/ui/browserpage.h"
#include "browser/ui/enginewebview.h"
#include "common/tempdir.h"
#include "common/testserver.h"
#include "common/wait.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// Wraps a title and a body in a UTF-8 page with no margin. Its mousemove handler sets window.seen,
// which loadLinkPage polls to learn that the page receives mouse input.
std::string html(const std::string& title, const std::string& body)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body style=\"margin:0\">" + body +
           "<script>document.onmousemove=function(){window.seen=true}</script></body></html>";
}

// A link or button covering the top left of the page, so a click at (40, 40) hits it.
std::string bigLink(const std::string& attributes, const std::string& text = "go")
{
    // The attributes are pasted in verbatim, so callers supply href, target or onclick. The id
    // "hit" is what loadLinkPage looks for at (40, 40).
    return "<a id=\"hit\" " + attributes +
           " style=\"position:absolute;left:0;top:0;width:300px;height:120px;display:block\">" +
           text + "</a>";
}

class NewWindowTest : public ::testing::Test
{
  protected:
    // Routes are registered before the server starts. Each link page has the title "links", which
    // loadLinkPage waits for, and the target page has the title "target".
    void SetUp() override
    {
        auto& s = m_server.server();
        s.Get("/target.htm", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(html("target", "opened"), "text/html");
        });
        s.Get("/blank.htm", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(html("links", bigLink("href=\"/target.htm\" target=\"_blank\"")),
                            "text/html");
        });
        s.Get("/open.htm", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(html("links", bigLink("href=\"#\" onclick=\"window.open('/"
                                                  "target.htm');return false\"")),
                            "text/html");
        });
        // A single click calls window.open fifty times, each with its own query string.
        s.Get("/flood.htm", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(html("links", bigLink("href=\"#\" onclick=\"for(var i=0;i<50;++i)"
                                                  "window.open('/target.htm?'+i);return false\"")),
                            "text/html");
        });
        // Calls window.open while the page loads, with no click. It then sets the title "tried",
        // so the test can see that the script ran past the call.
        s.Get("/unasked.htm", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(html("unasked", "<script>window.open('/target.htm');"
                                            "document.title='tried'</script>"),
                            "text/html");
        });
        // A plain link with no target, opened here with the middle button.
        s.Get("/middle.htm", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(html("links", bigLink("href=\"/target.htm\"")), "text/html");
        });
        m_server.start();

        // A local blank page with its own title serves as the tab manager's blank page. The window
        // is sized and shown before the first tab is built, so that (40, 40) lies inside a
        // laid-out page.
        m_blank = m_dir.createFile("blank.htm", "<title>空白页</title>");
        tabs()->setBlankPagePath(m_blank);
        tabs()->setEncoder([](const QString& s) { return s.toUtf8(); });
        m_page.resize(800, 600);
        m_page.show();
        tabs()->buildFirstTab();
    }

    TabManager* tabs() { return m_page.tabManager(); }
    QString url(const std::string& path) { return QString::fromStdString(m_server.url(path)); }
    QWebEngineView* engineView(int index)
    {
        // The cast relies on m_factory making every view, so each view is an EngineWebView.
        return static_cast<EngineWebView*>(tabs()->view(index))->engineView();
    }

    // Loads the page in the first tab and waits until the page takes mouse input at the link:
    // a page shows before its input routing is ready, and a click sent earlier is lost.
    void loadLinkPage(const std::string& path)
    {
        // Waits first for the "links" title, so the later polls query the link page and not the
        // blank page.
        tabs()->currentView()->navigate(url(path));
        ASSERT_TRUE(Wait::until([&] { return m_page.caption(0) == "links"; }, 20000));
        bool ready = false;
        ASSERT_TRUE(Wait::until(
            [&] {
                if (QWidget* target = engineView(0)->focusProxy()) {
                    // m_moves makes x alternate between 40 and 41, so each move event lands on a
                    // different point from the one before.
                    const QPointF pos(40 + (m_moves++ % 2), 40);
                    QMouseEvent move(QEvent::MouseMove, pos, target->mapToGlobal(pos), Qt::NoButton,
                                     Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(target, &move);
                }
                // runJavaScript answers asynchronously. Each poll therefore returns the answer to
                // an earlier query, and the wait succeeds once a reply says the page saw a move
                // and finds the link under (40, 40).
                engineView(0)->page()->runJavaScript(
                    "!!window.seen&&document.elementFromPoint(40,40).id=='hit'",
                    [&](const QVariant& v) { ready = v.toBool(); });
                return ready;
            },
            20000));
    }

    void click(Qt::MouseButton button)
    {
        // Events go to the engine view's focus proxy, the widget that takes the page's mouse
        // input, as in loadLinkPage.
        QWidget* target = engineView(0)->focusProxy();
        const QPointF pos(40, 40);
        const QPointF global = target->mapToGlobal(pos);
        // The press lists the button as held and the release lists no buttons, which together make
        // one click at (40, 40).
        QMouseEvent press(QEvent::MouseButtonPress, pos, global, button, button, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, pos, global, button, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    TestServer m_server;
    TestDir m_dir;
    // m_factory is declared before m_page, so it is built before the page that uses it and
    // destroyed after it.
    EngineWebViewFactory m_factory;
    BrowserPage m_page{&m_factory};
    QString m_blank;
    // Counts the move events sent by loadLinkPage, to alternate their x position.
    int m_moves = 0;
};

// A click on a target="_blank" link and a click that runs window.open both open a tab.
class ClickOpensTab : public NewWindowTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ClickOpensTab, NewCurrentTabShowsTheTarget)
{
    // GetParam() is the path of the link page, either the target="_blank" page or the window.open
    // page.
    loadLinkPage(GetParam());
    click(Qt::LeftButton);
    ASSERT_TRUE(Wait::until([&] { return tabs()->count() == 2; }, 20000));
    // A left click opens the tab in front: the new tab, index 1, becomes current.
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_TRUE(Wait::until([&] { return m_page.caption(1) == "target"; }, 20000))
        << m_page.caption(1).toStdString();
    EXPECT_EQ(tabs()->view(1)->locationUrl(), url("/target.htm"));
    // No window of its own besides the page's.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w != &m_page && qobject_cast<QWebEngineView*>(w));
}

// Runs the same test once for each of the two ways of opening a window.
INSTANTIATE_TEST_SUITE_P(Links, ClickOpensTab, ::testing::Values("/blank.htm", "/open.htm"));

TEST_F(NewWindowTest, MiddleClickOpensBackgroundTab)
{
    loadLinkPage("/middle.htm");
    click(Qt::MiddleButton);
    ASSERT_TRUE(Wait::until([&] { return tabs()->count() == 2; }, 20000));
    // A middle click adds the tab in the background: both the tab manager and the tab strip keep
    // the first tab current.
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(m_page.tabStrip()->currentIndex(), 0);
    EXPECT_TRUE(Wait::until([&] { return m_page.caption(1) == "target"; }, 20000));
}

TEST_F(NewWindowTest, ClickThatOpensFiftyWindowsGetsOneTab)
{
    loadLinkPage("/flood.htm");
    click(Qt::LeftButton);
    ASSERT_TRUE(Wait::until([&] { return tabs()->count() == 2; }, 20000));
    // The one tab loads its page; the other 49 requests were refused by then.
    EXPECT_TRUE(Wait::until([&] { return m_page.caption(1) == "target"; }, 20000));
    // A script round trip on the first page gives any remaining window requests from the loop time
    // to arrive before the tab count is checked again.
    bool done = false;
    engineView(0)->page()->runJavaScript("1", [&](const QVariant&) { done = true; });
    ASSERT_TRUE(Wait::until([&] { return done; }, 20000));
    EXPECT_EQ(tabs()->count(), 2);
}

TEST_F(NewWindowTest, WindowOpenedWithoutClickIsBlocked)
{
    tabs()->currentView()->navigate(url("/unasked.htm"));
    // The title "tried" shows that the script went past window.open, so a count of one means the
    // request was refused.
    ASSERT_TRUE(Wait::until([&] { return m_page.caption(0) == "tried"; }, 20000));
    bool done = false;
    engineView(0)->page()->runJavaScript("1", [&](const QVariant&) { done = true; });
    ASSERT_TRUE(Wait::until([&] { return done; }, 20000));
    EXPECT_EQ(tabs()->count(), 1);
}

} // namespace
