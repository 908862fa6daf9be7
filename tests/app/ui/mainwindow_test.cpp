// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "app/aboutdialog.h"
#include "app/confirmdialog.h"
#include "app/iconlegenddialog.h"
#include "browser/fakewebview.h"
#include "browser/tabmanager.h"
#include "browser/ui/browserpage.h"
#include "browser/ui/enginewebview.h"
#include "category/ui/domainpage.h"
#include "common/ui/mainwindowfixture.h"
#include "common/wait.h"
#include "linkcheck/ui/led.h"
#include "net/httpclient.h"
#include "platform/appdir.h"
#include "platform/registry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Separators become "-", so the expected lists show the menu's layout as well as its texts, &
// accelerators included.
QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* action : actions)
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QStringList tabTexts(const QTabWidget* tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts.append(tabs->tabText(i));
    return texts;
}

// A program folder of our own with the settings file in it; the window is built on demand.
class MainWindowTest : public MainWindowFixture
{
  protected:
    // A file beside the executable gives the settings until the program writes its own.
    void writeSettings(const QByteArray& text) { m_dir.createFile("Quorvane.ini", text); }
    // Reads whichever settings file the program would: the user-data copy once the program has
    // written one, otherwise the one writeSettings put beside the executable.
    QByteArray settingsFile() const
    {
        return QFile::exists(m_userData.filePath("Quorvane.ini"))
                   ? m_userData.readFile("Quorvane.ini")
                   : m_dir.readFile("Quorvane.ini");
    }
    // The cast holds only with the fixture's default factory of fake views.
    // MainWindowOnTheEngineTest replaces that factory, and its test does not call view().
    FakeWebView* view(int index)
    {
        return static_cast<FakeWebView*>(window().tabManager()->view(index));
    }
    QString blankPath() const { return m_dir.dirWithSlash() + "blank.htm"; }
    // The start-page section is named after the Windows user name followed by "startgroup".
    QByteArray startGroupSection() const
    {
        return "[" + Registry::windowsUserName() + "startgroup]\n";
    }
};

// Checks the caption of every menu, toolbar and page, in order, against the program's Chinese
// texts.
TEST_F(MainWindowTest, CaptionsOfWindowMenusToolbarsAndPages)
{
    MainWindow& w = window();
    EXPECT_EQ(w.windowTitle(), "Vantorin专业版 ( Vantorin 2002 professional ver3.1 )");

    QStringList band;
    // Only tool buttons whose object name starts with "band_" count, in the order findChildren
    // returns them.
    for (QToolButton* button : w.findChild<QToolBar*>("menuToolBar")->findChildren<QToolButton*>())
        if (button->objectName().startsWith("band_"))
            band.append(button->text());
    EXPECT_EQ(band, (QStringList{"文件(&F)", "编辑(&E)", "查看(&V)", "新闻资讯", "增值服务",
                                 "设置(&O)", "收藏(&A)", "帮助(&H)"}));

    EXPECT_EQ(actionTexts(w.menu(MainWindow::Menu::File)->actions()),
              (QStringList{"新建页 Web Explorer", "打开Web Explorer", "打开Fast Search!记录",
                           "追加Fast Search!记录", "保存Fast Search!记录", "保存Web Explorer",
                           "另存Web Explorer", "-", "打印Web Explorer", "页面设置Web Explorer", "-",
                           "关闭当前页 Web Explorer", "关闭所有页 Web Explorer", "-",
                           "属性 Web Explorer", "脱机工作", "退出"}));
    EXPECT_EQ(actionTexts(w.menu(MainWindow::Menu::Edit)->actions()),
              (QStringList{"剪切", "复制", "粘贴", "-", "全选", "-", "查找"}));
    EXPECT_FALSE(w.command(Command::Cut)->isEnabled());
    EXPECT_FALSE(w.command(Command::Paste)->isEnabled());
    EXPECT_EQ(actionTexts(w.menu(MainWindow::Menu::View)->actions()),
              (QStringList{"工具栏", "状态栏", "-", "Web Explorer 转到", "Web Explorer 刷新",
                           "Web Explorer 停止", "-", "Web Explorer 文字大小", "Web Explorer 编码",
                           "-", "Web Explorer 源文件", "全屏"}));
    EXPECT_EQ(actionTexts(w.findChild<QMenu*>("menuGoTo")->actions()),
              (QStringList{"后退 ", "向前", "-", "主页"}));
    EXPECT_EQ(actionTexts(w.menu(MainWindow::Menu::TextSize)->actions()),
              (QStringList{"最大", "较大", "中", "较小", "最小", "-", "增大", "减小"}));
    EXPECT_TRUE(w.command(Command::TextSizeMedium)->isChecked());
    EXPECT_EQ(w.command(Command::TextSizeSmaller)->data().toInt(), 1);
    EXPECT_EQ(actionTexts(w.menu(MainWindow::Menu::News)->actions()),
              (QStringList{"新闻快讯", "体育快报", "股市快讯", "娱乐/电玩资讯"}));
    EXPECT_EQ(w.command(Command::EntertainmentNews)->text(), "娱乐/电玩资讯");
    EXPECT_EQ(actionTexts(w.menu(MainWindow::Menu::Services)->actions()),
              (QStringList{"域名申请", "-", "手机短信"}));
    EXPECT_EQ(actionTexts(w.menu(MainWindow::Menu::Options)->actions()),
              (QStringList{"Vantorin设置", "-", "Internet选项", "-", "在线升级"}));
    EXPECT_EQ(actionTexts(w.menu(MainWindow::Menu::Favorites)->actions()),
              (QStringList{"添加到收藏夹", "整理收藏夹"}));
    EXPECT_EQ(actionTexts(w.menu(MainWindow::Menu::Help)->actions()),
              (QStringList{"帮助主题", "软件主页", "引擎自检", "-", "关于本软件"}));

    // The pattern keeps texts whose first character is not '-', which drops separators as well as
    // empty texts.
    EXPECT_EQ(actionTexts(w.mainToolBar()->actions()).filter(QRegularExpression("^[^-]")),
              (QStringList{"打 开", "保 存", "搜 索", "手机短信", "全 屏", "信息栏", "设 置",
                           "在线升级", "帮 助", "关 于"}));
    // Every command id from 0 up to OrganizeFavorites must have an action; on failure the index is
    // printed.
    for (int command = 0; command <= int(Command::OrganizeFavorites); ++command)
        EXPECT_NE(w.command(Command(command)), nullptr) << command;
    EXPECT_EQ(w.led()->parentWidget(), w.ledToolBar());
    EXPECT_EQ(w.findChild<QLabel*>("productStrip")->text(), "Vantorin - 让你网络搜索更轻松!");

    EXPECT_EQ(tabTexts(w.leftPages()),
              (QStringList{"快速搜索", "分类搜索", "网际蜘蛛", "辅助搜索", "域名申请", "收藏夹"}));
    EXPECT_EQ(w.leftPages()->widget(0), (QWidget*)w.fastSearchPage());
    EXPECT_EQ(w.leftPages()->widget(5), (QWidget*)w.favoritesPage());
    EXPECT_EQ(tabTexts(w.rightPages()),
              (QStringList{"Fast Search!", "Web Explorer ", "新闻资讯", "图片搜索"}));
    // The right-hand pages have their tabs at the bottom.
    EXPECT_EQ(w.rightPages()->tabPosition(), QTabWidget::South);
    // Showing the browser switches the right-hand pages to tab 1, the Web Explorer page.
    w.showBrowser();
    EXPECT_EQ(w.rightPages()->currentIndex(), 1);

    // Browser page.
    EXPECT_EQ(actionTexts(w.browserPage()->navigationBar()->actions()),
              (QStringList{"后 退", "前 进", "停 止", "刷 新", "添加收藏夹", "主页", "E-mail to We",
                           "短信", "全屏"}));
    EXPECT_EQ(w.command(Command::BrowserHome)->toolTip(), "访问我们主页");
    EXPECT_EQ(actionTexts(w.browserPage()->closeBar()->actions()),
              (QStringList{"关闭窗口", "关闭全部窗口"}));
    EXPECT_EQ(
        actionTexts(w.browserPage()->tabMenu()->actions()),
        (QStringList{"关闭当前窗口", "关闭所有页", "-", "前进", "后退", "刷新", "停止", "-"}));
    EXPECT_EQ(w.browserPage()->tabStrip()->objectName(), "tabStrip");
}

TEST_F(MainWindowTest, StatusBarPanels)
{
    MainWindow& w = window();
    w.startBrowser();
    EXPECT_EQ(w.statusText(StatusPanel::Product), "Vantorin Pro 3.1");
    // The first width is the progress bar's holder; panels statusPanel1 to statusPanel4 follow.
    // The expected widths are 150, 240, 200, 100 and 100.
    QList<int> widths{w.progressBar()->parentWidget()->width()};
    for (int i = 1; i <= 4; ++i)
        widths.append(w.statusBarWidget()
                          ->findChild<QLabel*>(QStringLiteral("statusPanel%1").arg(i))
                          ->width());
    EXPECT_EQ(widths, (QList<int>{150, 240, 200, 100, 100}));
    // The bar sits at (1,2) inside its holder with its full width of 150.
    EXPECT_EQ(w.progressBar()->geometry(), QRect(1, 2, 150, 16));
    // A status text from a view's page appears in the Message panel.
    emit view(0)->statusTextChanged("正在打开网页");
    EXPECT_EQ(w.statusText(StatusPanel::Message), "正在打开网页");
}

TEST_F(MainWindowTest, DefaultsWithoutSettingsFile)
{
    MainWindow& w = window();
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(w.askOnExit());
    EXPECT_TRUE(w.askOnCloseAll());
    EXPECT_EQ(w.listAppearance().font.family(), "宋体");
    EXPECT_EQ(w.listAppearance().font.pointSize(), 9);
    EXPECT_EQ(w.listAppearance().detailFont.pointSize(), 9);
    // With no settings file, URLs default to (91,91,174) on a white background.
    EXPECT_EQ(w.listAppearance().urlColor, QColor(91, 91, 174));
    EXPECT_EQ(w.listAppearance().background, QColor(Qt::white));
    // No proxy is set for the first client by default.
    EXPECT_TRUE(w.clients()->client(HttpClientId::FollowA)->proxy().server.isEmpty());
    EXPECT_EQ(w.blankPagePath(), blankPath());
    // No web view (and no web engine) until the browser is wanted.
    EXPECT_FALSE(w.browserStarted());
    EXPECT_EQ(w.tabManager()->count(), 0);
    w.showBrowser();
    EXPECT_TRUE(w.browserStarted());
    ASSERT_EQ(w.tabManager()->count(), 1);
    // The first tab opens the blank page from the program folder, and it opens silently.
    EXPECT_EQ(view(0)->navigations, QStringList{blankPath()});
    EXPECT_TRUE(view(0)->silent());
}

// Values that are not numbers keep their defaults (closeall=abc, FontSize2=x). The colour integers
// put red in the low byte and green in the next: 255 gives (255,0,0), and 65280 = 0xFF00 gives
// (0,255,0).
TEST_F(MainWindowTest, SettingsApplied)
{
    writeSettings("[hintform]\ncloseapp=0\ncloseall=abc\n[formstate]\nmax=0\n"
                  "[Font]\nFontName=Courier\nFontSize=12\nFontSize2=x\n[URL]\nURL_Color=255\n"
                  "[Mainpan]\nMainpan_Color=65280\n"
                  "[netproxy]\nUse_Proxy=1\nProxyServer=127.0.0.1\nProxyPort=3128\n"
                  "ProxyUsername=me\nProxyPassword=pw\n");
    MainWindow& w = window();
    EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(w.askOnExit());
    EXPECT_TRUE(w.askOnCloseAll()); // not a number: the default
    EXPECT_EQ(w.listAppearance().font.family(), "Courier");
    EXPECT_EQ(w.listAppearance().font.pointSize(), 12);
    EXPECT_EQ(w.listAppearance().detailFont.pointSize(), 9);
    EXPECT_EQ(w.listAppearance().urlColor, QColor(255, 0, 0));
    EXPECT_EQ(w.listAppearance().background, QColor(0, 255, 0));
    const ProxySettings proxy = w.clients()->client(HttpClientId::FollowA)->proxy();
    EXPECT_EQ(proxy.server, "127.0.0.1");
    EXPECT_EQ(proxy.port, 3128);
    EXPECT_EQ(proxy.user, "me");
    EXPECT_EQ(proxy.password, "pw");
    // The proxy from the settings reaches only FollowA; clients with ids 2 to 7 stay without one.
    for (int n = 2; n <= 7; ++n)
        EXPECT_TRUE(w.clients()->client(HttpClientId(n))->proxy().server.isEmpty()) << n;
}

// The settings file as the older program wrote it, in GBK: the fonts, the proxy's user and
// password and the start pages read as the Chinese they are.
TEST_F(MainWindowTest, SettingsFromTheOlderProgramInGbk)
{
    // The fixture carries the placeholder @USER@, which is replaced by the Windows user name so
    // its start-page section matches this user.
    QFile old(QStringLiteral(VANTORIN_TEST_DATA "/fixtures/gbk/Quorvane.ini"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    writeSettings(old.readAll().replace("@USER@", Registry::windowsUserName()));
    MainWindow& w = window();
    EXPECT_EQ(w.listAppearance().font.family(), QStringLiteral("黑体"));
    EXPECT_EQ(w.listAppearance().font.pointSize(), 10);
    EXPECT_EQ(w.listAppearance().detailFont.family(), QStringLiteral("楷体_GB2312"));
    const ProxySettings proxy = w.clients()->client(HttpClientId::FollowA)->proxy();
    EXPECT_EQ(proxy.user, QStringLiteral("用户"));
    EXPECT_EQ(proxy.password, QStringLiteral("密码"));
    w.showBrowser();
    // Two tabs: the blank page plus the one start page the fixture holds.
    ASSERT_EQ(w.tabManager()->count(), 2);
    EXPECT_EQ(view(1)->navigations, QStringList{QStringLiteral("http://127.0.0.1/新闻")});
}

// The maximised state and frame size can arrive after the window is exposed, so both are polled.
// On failure the frame and screen sizes are printed.
TEST_F(MainWindowTest, ShownMaximisedFillsTheScreen)
{
    MainWindow& w = window();
    w.showAtStart();
    ASSERT_TRUE(Wait::until([&] { return w.windowHandle() && w.windowHandle()->isExposed(); }));
    const QRect area = w.screen()->availableGeometry();
    EXPECT_TRUE(Wait::until([&] {
        return w.isMaximized() && w.frameGeometry().size() == area.size();
    })) << w.frameGeometry().width()
        << "x" << w.frameGeometry().height() << " on " << area.width() << "x" << area.height();
}

// The window with the real web engine behind its browser tabs.
class MainWindowOnTheEngineTest : public MainWindowTest
{
  protected:
    // Replaces the fake views with real engine views for the tests of this class.
    WebViewFactory* viewFactory() override { return &m_engineViews; }
    EngineWebViewFactory m_engineViews;
};

TEST_F(MainWindowOnTheEngineTest, OpeningWebExplorerLaterKeepsTheShownMaximisedWindow)
{
    m_dir.createFile("blank.htm", "<title>blank</title>");
    MainWindow& w = window();
    w.showAtStart();
    const QRect area = w.screen()->availableGeometry();
    ASSERT_TRUE(Wait::until([&] {
        return w.windowHandle() && w.windowHandle()->isExposed() && w.isMaximized() &&
               w.frameGeometry().size() == area.size();
    }));
    const QRect shown = w.frameGeometry();
    // The handle and native id are taken before the browser starts, to prove later that the same
    // desktop window is still in use.
    const QWindow* desktopWindow = w.windowHandle();
    const WId id = w.winId();
    // A window whose way of drawing the engine's first view changes is made anew.
    const QSurface::SurfaceType surface = desktopWindow->surfaceType();
    ASSERT_EQ(w.tabManager()->count(), 0);

    w.showBrowser();
    ASSERT_EQ(w.tabManager()->count(), 1);
    bool loaded = false;
    QObject::connect(w.tabManager()->view(0), &WebView::documentComplete, &w,
                     [&] { loaded = true; });
    // The real engine may take a while to load even the local blank page, so the wait is 30 s.
    ASSERT_TRUE(Wait::until([&] { return loaded; }, 30000));
    // The same window on the desktop, not one made anew for the view.
    EXPECT_EQ(w.windowHandle(), desktopWindow);
    EXPECT_EQ(w.winId(), id);
    EXPECT_EQ(w.windowHandle()->surfaceType(), surface);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isMaximized());
    EXPECT_TRUE(w.windowHandle()->isExposed());
    EXPECT_EQ(w.frameGeometry(), shown);
    EXPECT_TRUE(w.tabManager()->view(0)->widget()->isVisible());
}

// A status tip replaces only the Message panel and leaves Transfer and Product alone. An empty tip
// brings back the earlier message "完成".
TEST_F(MainWindowTest, ButtonHintShowsInPanelOneOnlyAndGoes)
{
    MainWindow& w = window();
    w.show();
    w.setStatusText(StatusPanel::Message, "完成");
    w.setStatusText(StatusPanel::Transfer, "200 OK");
    QStatusTipEvent hint("后退");
    QApplication::sendEvent(&w, &hint);
    EXPECT_EQ(w.statusText(StatusPanel::Message), "后退");
    EXPECT_EQ(w.statusText(StatusPanel::Transfer), "200 OK");
    EXPECT_EQ(w.statusText(StatusPanel::Product), "Vantorin Pro 3.1");
    EXPECT_TRUE(w.statusBarWidget()->findChild<QLabel*>("statusPanel4")->isVisible());
    QStatusTipEvent gone("");
    QApplication::sendEvent(&w, &gone);
    EXPECT_EQ(w.statusText(StatusPanel::Message), "完成");
    EXPECT_EQ(w.statusText(StatusPanel::Transfer), "200 OK");
}

TEST_F(MainWindowTest, MaxOfTwoCountsAsTrue)
{
    // Any non-zero value of max counts as maximised.
    writeSettings("[formstate]\nmax=2\n");
    EXPECT_TRUE(window().windowState() & Qt::WindowMaximized);
}

// One start-page case: the section's lines, the tab count after the browser starts, and what each
// tab after the blank one opened.
struct StartGroupCase
{
    QByteArray keys; // the section's lines
    int tabs;        // tabs after start
    QStringList opened;
};

class StartGroupTest : public MainWindowTest, public ::testing::WithParamInterface<StartGroupCase>
{
};

// Tab 0 is always the blank page, and the last opened tab is current. navigations.value(0,"?")
// yields "?" for a tab that navigated nowhere, so it is told apart from an empty address.
TEST_P(StartGroupTest, OpensEntriesOneToNine)
{
    const StartGroupCase c = GetParam();
    writeSettings(startGroupSection() + c.keys);
    MainWindow& w = window();
    EXPECT_EQ(w.tabManager()->count(), 0);
    w.showBrowser();
    ASSERT_EQ(w.tabManager()->count(), c.tabs);
    EXPECT_EQ(w.tabManager()->currentIndex(), c.tabs - 1);
    QStringList opened;
    for (int i = 1; i < c.tabs; ++i)
        opened.append(view(i)->navigations.value(0, "?"));
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(view(0)->navigations, QStringList{blankPath()});
}

QByteArray numbered(int n)
{
    QByteArray lines;
    for (int i = 0; i < n; ++i)
        lines += QByteArray::number(i) + "=http://127.0.0.1/" + QByteArray::number(i) + "\n";
    return lines;
}

QStringList addresses(int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list.append(QStringLiteral("http://127.0.0.1/%1").arg(i));
    return list;
}

// Across the cases, the tabs after the blank one number the section's key count less one, up to
// nine. One key opens nothing, three keys open entries 1 and 2, and twelve keys open entries 1 to
// 9. With keys 0, 2 and 5, entries "1" and "2" are read, and the missing 1 opens as an empty
// address.
INSTANTIATE_TEST_SUITE_P(
    Entries, StartGroupTest,
    ::testing::Values(StartGroupCase{numbered(1), 1, {}},
                      StartGroupCase{numbered(3), 3, addresses(1, 2)},
                      StartGroupCase{numbered(12), 10, addresses(1, 9)},
                      // Read by the names "0", "1", "2", not by the names the section holds.
                      StartGroupCase{
                          "0=a\n2=http://127.0.0.1/2\n5=b\n", 3, {"", "http://127.0.0.1/2"}}));

// Opening an address starts the browser first: the blank tab, start page 1 (numbered(2) holds one
// entry beyond 0), then the new address, which becomes current.
TEST_F(MainWindowTest, AnAddressOpenedBeforeTheBrowserStartsComesAfterTheStartPages)
{
    writeSettings(startGroupSection() + numbered(2));
    MainWindow& w = window();
    EXPECT_EQ(w.tabManager()->count(), 0);
    w.openInNewTab("http://127.0.0.1/x");
    ASSERT_EQ(w.tabManager()->count(), 3);
    EXPECT_EQ(view(0)->navigations, QStringList{blankPath()});
    EXPECT_EQ(view(1)->navigations, QStringList{"http://127.0.0.1/1"});
    EXPECT_EQ(view(2)->navigations, QStringList{"http://127.0.0.1/x"});
    EXPECT_EQ(w.tabManager()->currentIndex(), 2);
    w.showBrowser(); // already started: nothing more opens
    EXPECT_EQ(w.tabManager()->count(), 3);
}

// With closeapp=0, closing neither asks nor rewrites the file; it stays byte for byte as written.
TEST_F(MainWindowTest, CloseWithoutPromptWritesNothing)
{
    writeSettings("[hintform]\ncloseapp=0\n");
    MainWindow& w = window();
    int asked = 0;
    w.setAskFunction([&](const QString&, const QString&, const QString&) {
        ++asked;
        return MainWindow::AskAnswer{false, false};
    });
    w.show();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(settingsFile(), "[hintform]\ncloseapp=0\n");
}

TEST_F(MainWindowTest, CloseConfirmation)
{
    MainWindow& w = window();
    QStringList texts;
    // The first field answers the question and the second is the "don't ask again" box. Declining
    // keeps the window open and writes no settings file in either folder.
    MainWindow::AskAnswer answer{false, true};
    w.setAskFunction([&](const QString& caption, const QString& question, const QString& check) {
        texts = {caption, question, check};
        return answer;
    });
    w.show();
    EXPECT_FALSE(w.close()); // cancelled: keeps running, nothing written
    EXPECT_EQ(texts, (QStringList{"关闭浏览器", "这样做会关闭Vantorin，你确定吗？",
                                  "我知道啦，以后请别问了！"}));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("Quorvane.ini")));
    EXPECT_FALSE(QFile::exists(m_userData.filePath("Quorvane.ini")));

    answer = {true, true};
    // Shown normal rather than maximised, so the written settings hold max=0.
    w.showNormal();
    EXPECT_TRUE(w.close());
    const QByteArray file = settingsFile();
    EXPECT_TRUE(file.contains("closeapp=0")) << file.constData();
    EXPECT_TRUE(file.contains("max=0")) << file.constData();
    EXPECT_TRUE(w.askOnExit()); // in memory until the next start
}

// Closing all tabs leaves one tab. Because the "don't ask again" box is ticked, closeall=0 is
// stored at once.
TEST_F(MainWindowTest, CloseAllAsksAndStoresTheAnswer)
{
    MainWindow& w = window();
    QStringList texts;
    w.setAskFunction([&](const QString& caption, const QString& question, const QString& check) {
        texts = {caption, question, check};
        return MainWindow::AskAnswer{true, true};
    });
    w.openInNewTab("http://127.0.0.1/a");
    w.openInNewTab("http://127.0.0.1/b");
    w.command(Command::BrowserCloseAllTabs)->trigger();
    EXPECT_EQ(w.tabManager()->count(), 1);
    EXPECT_EQ(texts, (QStringList{"关闭所有页", "这样做会关闭所有页，你确定吗？",
                                  "我已经知道啦，请以后别问了！"}));
    EXPECT_TRUE(settingsFile().contains("closeall=0"));
}

// Tabs are blank, a, b with b current. A double click on tab 0 closes the current tab b, leaving
// blank and a, with a current at index 1.
TEST_F(MainWindowTest, DoubleClickOnTabStripClosesCurrentTab)
{
    MainWindow& w = window();
    w.openInNewTab("http://127.0.0.1/a");
    w.openInNewTab("http://127.0.0.1/b");
    QTabBar* strip = w.browserPage()->tabStrip();
    const QPoint at = strip->tabRect(0).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, strip->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &dbl);
    EXPECT_EQ(w.tabManager()->count(), 2);
    EXPECT_EQ(w.tabManager()->currentIndex(), 1);
    EXPECT_EQ(view(1)->navigations, QStringList{"http://127.0.0.1/a"});
}

TEST_F(MainWindowTest, BrowserKeysAndMiddleClick)
{
    MainWindow& w = window();
    w.resize(1000, 600);
    w.show();
    // The keys users of browsers expect, shown beside their menu items.
    const struct
    {
        Command command;
        QKeySequence keys;
    } keys[] = {{Command::NewTab, QKeySequence(Qt::CTRL | Qt::Key_T)},
                {Command::CloseTab, QKeySequence(Qt::CTRL | Qt::Key_W)},
                {Command::TextSizeUp, QKeySequence(Qt::CTRL | Qt::Key_Plus)},
                {Command::TextSizeDown, QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                {Command::TextSizeMedium, QKeySequence(Qt::CTRL | Qt::Key_0)},
                {Command::Refresh, QKeySequence(Qt::Key_F5)},
                {Command::OpenRecords, QKeySequence(Qt::CTRL | Qt::Key_O)},
                {Command::SaveRecords, QKeySequence(Qt::CTRL | Qt::Key_S)},
                {Command::Print, QKeySequence(Qt::CTRL | Qt::Key_P)},
                {Command::Exit, QKeySequence(Qt::CTRL | Qt::Key_Q)}};
    QList<QKeySequence> seen;
    // Each key sequence may serve only one command, which seen checks.
    for (const auto& k : keys) {
        EXPECT_EQ(w.command(k.command)->shortcut(), k.keys) << k.keys.toString().toStdString();
        EXPECT_FALSE(seen.contains(k.keys));
        seen.append(k.keys);
    }
    // Text size up also answers Ctrl+= as a second shortcut.
    EXPECT_TRUE(w.command(Command::TextSizeUp)
                    ->shortcuts()
                    .contains(QKeySequence(Qt::CTRL | Qt::Key_Equal)));

    // The first tab comes with the browser, the new one beside it.
    w.command(Command::NewTab)->trigger();
    EXPECT_EQ(w.rightPages()->currentWidget(), w.browserPage());
    ASSERT_EQ(w.tabManager()->count(), 2);
    EXPECT_EQ(view(1)->navigations, QStringList{w.tabManager()->blankPagePath()});
    w.command(Command::CloseTab)->trigger();
    EXPECT_EQ(w.tabManager()->count(), 1);

    // Text size steps from the checked level and stops at the ends.
    for (int i = 0; i < 3; ++i)
        w.command(Command::TextSizeUp)->trigger();
    EXPECT_TRUE(w.command(Command::TextSizeLargest)->isChecked());
    EXPECT_EQ(view(0)->textSize, 4);
    w.command(Command::TextSizeDown)->trigger();
    EXPECT_EQ(view(0)->textSize, 3);
    w.command(Command::TextSizeMedium)->trigger();
    EXPECT_EQ(view(0)->textSize, 2);
    w.command(Command::Refresh)->trigger();
    EXPECT_EQ(view(0)->refreshes, 1);

    // A middle click closes the tab under the pointer, not the current one.
    w.openInNewTab("http://127.0.0.1/a");
    w.openInNewTab("http://127.0.0.1/b");
    ASSERT_EQ(w.tabManager()->count(), 3);
    QTabBar* strip = w.browserPage()->tabStrip();
    const QPoint at = strip->tabRect(1).center();
    // Tabs are blank, a, b with b current. Releasing the middle button over tab 1 closes a, so b
    // stays current, now at index 1.
    QMouseEvent release(QEvent::MouseButtonRelease, at, strip->mapToGlobal(at), Qt::MiddleButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &release);
    EXPECT_EQ(w.tabManager()->count(), 2);
    EXPECT_EQ(w.tabManager()->currentIndex(), 1);
    EXPECT_EQ(view(1)->navigations, QStringList{"http://127.0.0.1/b"});
}

TEST_F(MainWindowTest, PageCloseRequestClosesTheTabNotTheWindow)
{
    MainWindow& w = window();
    w.show();
    w.openInNewTab("http://127.0.0.1/a");
    WebView* page = w.currentView();
    // Processing events lets any queued handling of the request finish before the tab count and
    // the window's visibility are checked.
    emit page->closeRequested(page);
    QApplication::processEvents();
    EXPECT_EQ(w.tabManager()->count(), 1);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowTest, StripMenuClosesTabUnderTheMouse)
{
    MainWindow& w = window();
    w.resize(1000, 600);
    w.show();
    w.openInNewTab("http://127.0.0.1/a");
    w.openInNewTab("http://127.0.0.1/b");
    QTabBar* strip = w.browserPage()->tabStrip();
    WebView* shown = w.currentView();
    // A right press on tab 0 picks that tab for the menu. Closing it keeps the shown view, whose
    // strip index moves from 2 to 1 because a tab before it went.
    const QPoint at = strip->tabRect(0).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, strip->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &press);
    w.command(Command::TabCloseCurrent)->trigger();
    EXPECT_EQ(w.tabManager()->count(), 2);
    EXPECT_EQ(w.currentView(), shown);
    EXPECT_EQ(strip->currentIndex(), 1);
}

// A command that hides part of the window, and what shows that part (and the command's mark).
struct ToggleCase
{
    const char* name;
    Command command;
    // Asserts the state for shown or hidden; name also names the test instance.
    std::function<void(MainWindow& w, bool shown)> expectShown;
};

class WindowToggles : public MainWindowTest, public ::testing::WithParamInterface<ToggleCase>
{
};

// Every part starts shown, and toggling it twice must return it to shown with its command checked
// again.
TEST_P(WindowToggles, OnceHidesAndTwiceShowsAgain)
{
    MainWindow& w = window();
    QAction* command = w.command(GetParam().command);
    GetParam().expectShown(w, true);
    command->trigger();
    GetParam().expectShown(w, false);
    command->trigger();
    GetParam().expectShown(w, true);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, WindowToggles,
    ::testing::Values(ToggleCase{"Toolbars", Command::ShowToolbars,
                                 [](MainWindow& w, bool shown) {
                                     EXPECT_EQ(w.mainToolBar()->isHidden(), !shown);
                                     EXPECT_EQ(w.ledToolBar()->isHidden(), !shown);
                                     EXPECT_EQ(w.command(Command::ShowToolbars)->isChecked(),
                                               shown);
                                 }},
                      ToggleCase{"StatusBar", Command::ShowStatusBar,
                                 [](MainWindow& w, bool shown) {
                                     EXPECT_EQ(w.statusBarWidget()->isHidden(), !shown);
                                     EXPECT_EQ(w.command(Command::ShowStatusBar)->isChecked(),
                                               shown);
                                     EXPECT_FALSE(w.browserPage()->tabStrip()->isHidden());
                                 }},
                      ToggleCase{"InfoPanel", Command::ToolbarInfoPanel,
                                 [](MainWindow& w, bool shown) {
                                     // isVisibleTo checks the pages against the window itself, so
                                     // the test needs no shown window.
                                     EXPECT_EQ(w.leftPages()->isVisibleTo(&w), shown);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, DomainCommandShowsTheDomainPage)
{
    MainWindow& w = window();
    w.command(Command::RegisterDomain)->trigger();
    EXPECT_EQ(w.leftPages()->currentWidget(), static_cast<QWidget*>(w.domainPage()));
}

// The dialog has a fixed 378×183 size, stays on top, and starts with its "don't ask again" box
// unticked.
TEST(SmallWindows, ConfirmDialogLayout)
{
    ConfirmDialog form;
    form.setTexts("关闭所有页", "这样做会关闭所有页，你确定吗？", "我已经知道啦，请以后别问了！");
    EXPECT_EQ(form.size(), QSize(378, 183));
    EXPECT_EQ(form.windowTitle(), "关闭所有页");
    EXPECT_EQ(form.okButton()->text(), "确定");
    EXPECT_EQ(form.cancelButton()->text(), "取消");
    EXPECT_FALSE(form.dontAskBox()->isChecked());
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
}

// Entering the invisible button reveals the hidden label, and leaving it does not hide the label
// again.
TEST(SmallWindows, AboutBoxShowsHiddenLabelOnHover)
{
    AboutDialog box;
    EXPECT_EQ(box.windowTitle(), "关于");
    EXPECT_EQ(box.size(), QSize(413, 369));
    EXPECT_EQ(box.invisibleButton()->size(), QSize(34, 34));
    box.show();
    EXPECT_FALSE(box.hiddenLabel()->isVisible());
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(box.invisibleButton(), &enter);
    EXPECT_TRUE(box.hiddenLabel()->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(box.invisibleButton(), &leave);
    EXPECT_TRUE(box.hiddenLabel()->isVisible()); // and stays
    EXPECT_EQ(box.hiddenLabel()->text(), "你的风采,我的精彩");
}

// The legend shows itself on construction, holds 11 rows, and is closed by the test when done.
TEST(SmallWindows, IconLegendRows)
{
    auto* legend = new IconLegendDialog;
    EXPECT_TRUE(legend->isVisible());
    EXPECT_EQ(legend->windowTitle(), "图标介绍");
    QTreeWidget* list = legend->list();
    EXPECT_EQ(list->headerItem()->text(0), "..");
    EXPECT_EQ(list->headerItem()->text(1), "介绍");
    ASSERT_EQ(list->topLevelItemCount(), 11);
    EXPECT_EQ(list->topLevelItem(0)->text(1), "URL指示图标");
    EXPECT_EQ(list->topLevelItem(10)->text(1), "网址内容介绍");
    legend->close();
}

} // namespace
