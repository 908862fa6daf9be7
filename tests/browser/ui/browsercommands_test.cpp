// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/fakewebview.h"
#include "browser/favorites.h"
#include "browser/tabmanager.h"
#include "browser/ui/addressbox.h"
#include "browser/ui/browsercommands.h"
#include "browser/ui/browserpage.h"
#include "browser/ui/favoritespage.h"
#include "browser/ui/findbar.h"
#include "browser/ui/openlocationdialog.h"
#include "common/ui/mainwindowfixture.h"
#include "platform/appdir.h"
#include "platform/registry.h"
#include "settings/ui/optionsdialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Tests BrowserCommands through a full main window built by MainWindowFixture. Recording fake
// views show which commands reach which tab, and static helpers of FindBar, BrowserCommands and
// OpenLocationDialog are tested on their own. SetUp points Favorites at a folder under the
// fixture's user data and writes a settings file before the window is first requested. windowMade
// starts the browser and sends later messages from the commands into m_messages instead of boxes.
// Tests fire actions through trigger, read tabs through tabs() and view(), and inspect the
// favourites page and menu, the address box and the typed-address history kept by Registry.
QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* action : actions)
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// A fake view that also keeps the commands it was given.
class RecordingWebView : public FakeWebView
{
  public:
    bool execCommand(Command command, int argument) override
    {
        // Records the command and its argument and reports success without acting on either.
        commands.append({command, argument});
        return true;
    }
    void stop() override { ++stops; }

    QList<QPair<Command, int>> commands;
    int stops = 0;
};

class RecordingFactory : public WebViewFactory
{
  public:
    // Every tab gets a RecordingWebView, which is what lets view() use static_cast.
    WebView* createView() override { return new RecordingWebView; }
};

class BrowserCommandsTest : public MainWindowFixture
{
  protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Set before the window exists, because the browser start reads the favourites folder, as
        // the test with a file in the way shows.
        Favorites::setFolderPath(m_userData.filePath("Favorites"));
        m_dir.createFile("Quorvane.ini", "[formstate]\nmax=0\n");
    }
    void TearDown() override
    {
        // The window is closed before the favourites folder is removed and the path is reset.
        closeWindow();
        // Names that are not UTF-8 are beyond the temporary folder's own clean-up.
        Favorites::remove({Favorites::Entry::Folder, {}, Favorites::nativeFolderPath()});
        // Clearing the path leaves no folder setting for later tests.
        Favorites::setFolderPath({});
        MainWindowFixture::TearDown();
    }
    WebViewFactory* viewFactory() override { return &m_factory; }
    void windowMade(MainWindow& window) override
    {
        window.startBrowser();
        // Installed after startBrowser, so a message raised during the start still shows a box,
        // while later ones go only to m_messages.
        commands()->setMessageFunction(
            [this](const QString&, const QString& text) { m_messages.append(text); });
    }
    // Returns the first BrowserCommands child of the window.
    BrowserCommands* commands() { return window().findChild<BrowserCommands*>(); }
    TabManager* tabs() { return window().tabManager(); }
    RecordingWebView* view(int index)
    {
        return static_cast<RecordingWebView*>(tabs()->view(index));
    }
    void trigger(Command command)
    {
        QAction* action = window().command(command);
        // This assertion returns only from trigger, and the message names the command number that
        // has no action.
        ASSERT_TRUE(action) << int(command);
        action->trigger();
    }

    RecordingFactory m_factory;
    QStringList m_messages;
};

TEST_F(BrowserCommandsTest, OfflineTwiceReturnsEveryViewToOnline)
{
    tabs()->openInNewTab("http://a.cn/");
    tabs()->openInNewTab("http://b.cn/");
    QAction* item = window().command(Command::WorkOffline);

    // Offline mode is applied to every open view and to any view opened while it is on. The second
    // trigger reverses both.
    trigger(Command::WorkOffline);
    EXPECT_TRUE(item->isChecked());
    for (WebView* v : tabs()->views())
        EXPECT_TRUE(v->offline());
    // A tab opened meanwhile works offline too.
    tabs()->openInNewTab("http://c.cn/");
    EXPECT_TRUE(tabs()->currentView()->offline());

    trigger(Command::WorkOffline);
    EXPECT_FALSE(item->isChecked());
    for (WebView* v : tabs()->views())
        EXPECT_FALSE(v->offline());
    tabs()->openInNewTab("http://d.cn/");
    EXPECT_FALSE(tabs()->currentView()->offline());
}

TEST_F(BrowserCommandsTest, StripMenuStopSwitchesOfflineWorkLikeTheFileMenu)
{
    // The strip menu's stop toggles offline work instead of calling stop, so stops stays 0.
    trigger(Command::TabStop);
    EXPECT_EQ(view(0)->stops, 0);
    EXPECT_TRUE(window().command(Command::WorkOffline)->isChecked());
    EXPECT_TRUE(view(0)->offline());
    trigger(Command::TabStop);
    EXPECT_FALSE(window().command(Command::WorkOffline)->isChecked());
    EXPECT_FALSE(view(0)->offline());
}

TEST_F(BrowserCommandsTest, FullScreenTwiceRestoresTheFrame)
{
    window().show();
    window().setGeometry(120, 90, 1000, 600);
    const QRect before = window().geometry();

    // Full screen is entered from the toolbar each time and left through each of the three
    // commands in turn. Each exit must restore the exact frame and show the tab strip again, and
    // the status bar stays visible while in full screen.
    for (Command second :
         {Command::BrowserFullScreen, Command::FullScreen, Command::ToolbarFullScreen}) {
        trigger(Command::ToolbarFullScreen);
        EXPECT_TRUE(commands()->fullScreenOn());
        EXPECT_TRUE(window().isFullScreen());
        EXPECT_TRUE(window().statusBarWidget()->isVisible());
        trigger(second);
        EXPECT_FALSE(commands()->fullScreenOn());
        EXPECT_FALSE(window().isFullScreen());
        EXPECT_EQ(window().geometry(), before) << int(second);
        EXPECT_FALSE(window().browserPage()->tabStrip()->isHidden());
    }

    // A maximized window comes back maximized after two toggles.
    window().showMaximized();
    commands()->toggleFullScreen();
    commands()->toggleFullScreen();
    EXPECT_TRUE(window().isMaximized());
    EXPECT_FALSE(window().isFullScreen());
}

TEST_F(BrowserCommandsTest, TextSizeActsOnTheCurrentViewOnly)
{
    tabs()->openInNewTab("http://a.cn/");
    tabs()->openInNewTab("http://b.cn/");
    tabs()->selectTab(1);
    QAction* smaller = window().command(Command::TextSizeSmaller);
    EXPECT_TRUE(window().command(Command::TextSizeMedium)->isChecked());

    // The text size actions act as one checked group. Only the current view receives TextSize,
    // here with argument 1.
    smaller->trigger();
    EXPECT_TRUE(smaller->isChecked());
    EXPECT_FALSE(window().command(Command::TextSizeMedium)->isChecked());
    const QList<QPair<WebView::Command, int>> expected = {{WebView::TextSize, 1}};
    EXPECT_EQ(view(1)->commands, expected);
    EXPECT_TRUE(view(0)->commands.isEmpty());
    EXPECT_TRUE(view(2)->commands.isEmpty());

    // setTextSize(4) checks the largest action and sends the same value to the current view.
    commands()->setTextSize(4);
    EXPECT_TRUE(window().command(Command::TextSizeLargest)->isChecked());
    EXPECT_EQ(view(1)->commands.last(), qMakePair(WebView::TextSize, 4));
}

TEST_F(BrowserCommandsTest, EditCommandsGoToTheCurrentView)
{
    tabs()->openInNewTab("http://a.cn/");
    // Edit commands go to the current view with argument 0, and Cut is disabled.
    trigger(Command::Copy);
    trigger(Command::SelectAll);
    const QList<QPair<WebView::Command, int>> expected = {{WebView::Copy, 0},
                                                          {WebView::SelectAll, 0}};
    EXPECT_EQ(view(1)->commands, expected);
    EXPECT_FALSE(window().command(Command::Cut)->isEnabled());
}

TEST_F(BrowserCommandsTest, ViewSourceOpensANewTab)
{
    tabs()->openInNewTab("http://a.cn/x.htm");
    // The current page's address, with "view-source:" in front, opens in a third tab.
    trigger(Command::ViewSource);
    ASSERT_EQ(tabs()->count(), 3);
    EXPECT_EQ(view(2)->url, "view-source:http://a.cn/x.htm");
}

TEST_F(BrowserCommandsTest, FindOpensTheBarOnTheCurrentView)
{
    tabs()->openInNewTab("http://a.cn/");
    window().show();
    trigger(Command::Find);
    EXPECT_TRUE(commands()->findBar()->isVisible());
    // The find bar is attached to the current view and follows a change of tab.
    EXPECT_EQ(commands()->findBar()->view(), tabs()->currentView());
    tabs()->selectTab(0);
    EXPECT_EQ(commands()->findBar()->view(), tabs()->view(0));
}

TEST_F(BrowserCommandsTest, InternetOptionsOpensTheNetworkPageOfTheOptions)
{
    window();
    int shownPage = -1;
    // The dialog's modal loop blocks inside trigger, so this zero-delay timer runs inside that
    // loop, records the shown page and rejects the dialog. An ASSERT here returns only from the
    // lambda.
    QTimer::singleShot(0, [&] {
        auto* options = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(options);
        EXPECT_EQ(options->metaObject()->className(), QByteArray("OptionsDialog"));
        shownPage = options->findChild<QTabWidget*>()->currentIndex();
        options->reject();
    });
    trigger(Command::InternetOptions);
    EXPECT_EQ(shownPage, int(OptionsDialog::Page::Network));
}

TEST(FindBar, StatusText)
{
    // An empty query gives empty text, no matches gives the not-found text, and otherwise the text
    // shows the index and the total.
    EXPECT_EQ(FindBar::statusText("", 0, 0), "");
    EXPECT_EQ(FindBar::statusText("abc", 0, 0), "找不到");
    EXPECT_EQ(FindBar::statusText("abc", 2, 5), "第 2 项，共 5 项");
}

TEST(SaveAs, FormatFollowsFilterAndSuffix)
{
    // The filter index normally chooses the format, but a suffix matched without regard to case
    // can override it, as ".MHT" under filter 0 gives SaveSingleFile.
    EXPECT_EQ(BrowserCommands::saveFormatFor(0, "/x/a.htm"), WebView::SaveComplete);
    EXPECT_EQ(BrowserCommands::saveFormatFor(1, "/x/a"), WebView::SaveSingleFile);
    EXPECT_EQ(BrowserCommands::saveFormatFor(2, "/x/a.html"), WebView::SaveHtmlOnly);
    EXPECT_EQ(BrowserCommands::saveFormatFor(0, "/x/a.MHT"), WebView::SaveSingleFile);
}

TEST_F(BrowserCommandsTest, OpenLocationTrimsAndUsesTheCurrentTab)
{
    tabs()->openInNewTab("http://a.cn/");
    window().rightPages()->setCurrentIndex(0);
    // Surrounding spaces and tabs are trimmed, the address loads in the current tab without
    // opening a new one, and the browser page is brought forward.
    commands()->openAddress("  \thttp://127.0.0.1:1/page.htm  ");
    EXPECT_EQ(tabs()->count(), 2);
    EXPECT_EQ(view(1)->navigations.last(), "http://127.0.0.1:1/page.htm");
    EXPECT_EQ(window().rightPages()->currentWidget(), window().browserPage());

    commands()->openAddress("   ");
    // A blank address is ignored: besides its initial load, the tab has only the one earlier
    // navigation.
    EXPECT_EQ(view(1)->navigations.size(), 2);
}

TEST(OpenLocationDialog, HistoryFromTheRegistryAtMost25AndNeverWritten)
{
    TestDir dir;
    // The registry store is redirected to a temporary file, and the stored bytes are kept so the
    // test can show the dialog never writes to it.
    Registry::setStorePath(dir.filePath("registry.ini"));
    QList<QByteArray> urls;
    for (int i = 1; i <= 25; ++i)
        urls.append("http://h" + QByteArray::number(i) + ".cn/");
    ASSERT_TRUE(Registry::setTypedUrls(urls));
    const QByteArray stored = dir.readFile("registry.ini");

    OpenLocationDialog dialog;
    dialog.loadHistory();
    EXPECT_EQ(dialog.history().size(), 25);
    // The newest entry fills the text box.
    EXPECT_EQ(dialog.text(), "http://h1.cn/");
    dialog.setText("  http://typed.cn/  ");
    EXPECT_EQ(dialog.address(), "http://typed.cn/");
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dir.readFile("registry.ini"), stored);
    Registry::setStorePath({});

    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << QString::number(i);
    dialog.setHistory(many);
    // setHistory also keeps at most 25 entries, here out of 30.
    EXPECT_EQ(dialog.history().size(), 25);
}

TEST(OpenLocationDialog, OkWaitsForAnAddress)
{
    OpenLocationDialog dialog;
    dialog.setHistory({});
    // OK stays disabled while the text is empty or only whitespace and becomes enabled once an
    // edit text is set.
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.setText("   ");
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.locationBox()->setEditText("/tmp/a.htm");
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_EQ(OpenLocationDialog::browseFilters().first().left(6), "HTML文件");
    EXPECT_EQ(OpenLocationDialog::browseFilters().size(), 10);
    EXPECT_EQ(dialog.windowTitle(), "打开");
}

// "新浪" in GBK.
const QByteArray gbkSina("\xD0\xC2\xC0\xCB");

TEST_F(BrowserCommandsTest, FavouritesFromAFolderOfShortcutsOpenInTheRightTab)
{
    m_userData.createFile("Favorites/Links/inner.url",
                          "[InternetShortcut]\r\nURL=http://i.cn/\r\n");
    m_userData.createFile("Favorites/a.url", "[DEFAULT]\r\nBASEURL=http://x.cn/\r\n"
                                             "[InternetShortcut]\r\nURL=http://a.cn/\r\n"
                                             "IconIndex=0\r\n");
    m_userData.createFile("Favorites/broken.url", "[InternetShortcut]\r\n");
    // The path is built from raw bytes and written with fopen, so the name on disk is the GBK form
    // rather than UTF-8.
    const QByteArray gbkPath =
        QFile::encodeName(m_userData.filePath("Favorites")) + "/" + gbkSina + ".url";
    FILE* file = fopen(gbkPath.constData(), "wb");
    ASSERT_TRUE(file);
    fputs("[InternetShortcut]\r\nURL=http://www.sina.com.cn/\r\n", file);
    fclose(file);

    FavoritesPage* page = window().favoritesPage();
    QListWidget* list = page->list();
    // The page lists the folder, the shortcuts and the broken shortcut, and shows the GBK-named
    // file under its Chinese name as item 3.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), "Links");
    EXPECT_EQ(list->item(1)->text(), "a");
    EXPECT_EQ(list->item(3)->text(), "新浪");
    EXPECT_EQ(list->currentRow(), 0);
    window().rightPages()->setCurrentIndex(0);

    // The blank first tab is reused ...
    page->activate(3);
    // The current tab is blank, so the shortcut loads there and no new tab opens.
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_EQ(view(0)->url, "http://www.sina.com.cn/");
    EXPECT_EQ(window().rightPages()->currentWidget(), window().browserPage());
    // ... a tab showing a page is not.
    view(0)->load("新浪首页", "新浪首页");
    page->activate(1);
    ASSERT_EQ(tabs()->count(), 2);
    EXPECT_EQ(view(1)->url, "http://a.cn/");

    // A shortcut without an address says so and opens nothing.
    page->activate(2);
    // The broken shortcut has no URL line and opens nothing.
    EXPECT_EQ(tabs()->count(), 2);

    page->activate(0);
    // Activating a folder row replaces the list with that folder's contents.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "inner");
    page->activate(0);
    EXPECT_EQ(tabs()->currentView()->locationUrl(), "http://i.cn/");
    // FavoritesUp returns to the parent folder's four items.
    window().command(Command::FavoritesUp)->trigger();
    EXPECT_EQ(list->count(), 4);
}

TEST_F(BrowserCommandsTest, AddFavouriteWritesAShortcutAndListsIt)
{
    window();
    view(0)->url = "http://127.0.0.1:1/news.htm";
    // The colon in the name becomes an underscore in the file name. The file holds only the
    // shortcut section with CRLF line ends.
    ASSERT_TRUE(commands()->addCurrentPage(QStringLiteral("新闻:今日"), {}));
    EXPECT_EQ(m_userData.readFile("Favorites/新闻_今日.url"),
              "[InternetShortcut]\r\nURL=http://127.0.0.1:1/news.htm\r\n");
    EXPECT_EQ(window().favoritesPage()->list()->item(0)->text(), "新闻_今日");
    EXPECT_EQ(commands()->favoritesPath(), m_userData.filePath("Favorites"));

    // A tab that has never navigated adds nothing (and asks nothing).
    view(0)->url.clear();
    // With the URL cleared, the command adds no file and the list keeps its single entry.
    trigger(Command::BrowserAddFavorite);
    EXPECT_EQ(window().favoritesPage()->list()->count(), 1);
}

TEST_F(BrowserCommandsTest, FavouritesFolderThatCannotBeMadeIsReported)
{
    // A plain file where the folder should be makes the folder impossible to create.
    m_userData.createFile("Favorites", "a file in the way");
    // The start reports it without stopping.
    const QMessageBox* box = window().findChild<QMessageBox*>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "访问收藏夹主键错误！");
    EXPECT_EQ(box->windowTitle(), "提示信息");
    commands()->rebuildMenu();
    // The same error from rebuildMenu goes to the message function instead of a box.
    EXPECT_EQ(m_messages, QStringList({"访问收藏夹主键错误！"}));
    EXPECT_TRUE(commands()->favoritesPath().isEmpty());
    // Without a folder, the menu keeps only its two fixed actions.
    EXPECT_EQ(window().menu(MainWindow::Menu::Favorites)->actions().size(), 2);
}

TEST_F(BrowserCommandsTest, FavouritesMenuListsTheFolderWithSubmenus)
{
    m_userData.createFile("Favorites/工具/deep/d.url",
                          "[InternetShortcut]\r\nURL=http://d.cn/\r\n");
    m_userData.createFile("Favorites/工具/t.url", "[InternetShortcut]\r\nURL=http://t.cn/\r\n");
    m_userData.createFile("Favorites/a.url", "[InternetShortcut]\r\nURL=http://a.cn/\r\n");
    QMenu* menu = window().menu(MainWindow::Menu::Favorites);
    // The menu is rebuilt on aboutToShow: two fixed actions, a separator, then subfolders as
    // submenus and shortcuts by name, nested to any depth.
    emit menu->aboutToShow();
    ASSERT_EQ(actionTexts(menu->actions()),
              (QStringList{"添加到收藏夹", "整理收藏夹", "-", "工具", "a"}));
    QMenu* tools = menu->actions().at(3)->menu();
    ASSERT_TRUE(tools);
    EXPECT_EQ(actionTexts(tools->actions()), (QStringList{"deep", "t"}));
    EXPECT_EQ(actionTexts(tools->actions().at(0)->menu()->actions()), QStringList{"d"});

    // A shortcut opens like one of the favourites page: in the blank tab.
    window().rightPages()->setCurrentIndex(0);
    // A menu shortcut opens in the blank tab, just as a favourites page entry does.
    tools->actions().at(1)->trigger();
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_EQ(view(0)->url, "http://t.cn/");
    EXPECT_EQ(window().rightPages()->currentWidget(), window().browserPage());

    // The menu follows the folder the next time it opens, without doubles.
    QFile::remove(m_userData.filePath("Favorites/a.url"));
    m_userData.createFile("Favorites/b.url", "[InternetShortcut]\r\nURL=http://b.cn/\r\n");
    // Rebuilding replaces the old entries, so the removed shortcut goes and nothing appears twice.
    emit menu->aboutToShow();
    EXPECT_EQ(actionTexts(menu->actions()),
              (QStringList{"添加到收藏夹", "整理收藏夹", "-", "工具", "b"}));
}

TEST_F(BrowserCommandsTest, FileMenuClosesTheCurrentTabAndAllTabs)
{
    window().setAskOnCloseAll(false);
    tabs()->openInNewTab("http://a.cn/");
    tabs()->openInNewTab("http://b.cn/");
    tabs()->openInNewTab("http://c.cn/");
    tabs()->selectTab(1);
    // CloseTab closes the current tab at index 1, and its right neighbour becomes current.
    trigger(Command::CloseTab);
    ASSERT_EQ(tabs()->count(), 3);
    EXPECT_EQ(tabs()->currentView()->locationUrl(), "http://b.cn/");
    // With asking off, CloseAllTabs leaves one tab on the blank page.
    trigger(Command::CloseAllTabs);
    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_EQ(view(0)->navigations.last(), window().blankPagePath());
}

TEST_F(BrowserCommandsTest, AddressBoxOpensOrSearchesAndWritesTheHistory)
{
    // surl and surl2 give the text placed before and after the search terms.
    m_dir.createFile("fastsearch.dat", "[Yahoo]\nsurl=http://127.0.0.1:1/search?p=\nsurl2=&x=1\n");
    AddressBox* box = window().browserPage()->addressBox();
    window().rightPages()->setCurrentIndex(0);

    struct Case
    {
        const char* typed;
        const char* navigated;
    };
    const Case cases[] = {
        {"www.sina.com.cn", "http://www.sina.com.cn"},
        {"  http://127.0.0.1:8080/a?b=1 ", "http://127.0.0.1:8080/a?b=1"},
        {"新闻 今日", "http://127.0.0.1:1/search?p=%E6%96%B0%E9%97%BB+%E4%BB%8A%E6%97%A5&x=1"},
        {"javascript:alert(1)", "http://127.0.0.1:1/search?p=javascript%3Aalert%281%29&x=1"},
    };
    for (const Case& c : cases) {
        box->setEditText(QString::fromUtf8(c.typed));
        emit box->lineEdit()->returnPressed();
        EXPECT_EQ(view(0)->navigations.last(), QString::fromUtf8(c.navigated)) << c.typed;
    }
    EXPECT_EQ(window().rightPages()->currentWidget(), window().browserPage());
    // Addresses are remembered newest first; searches are not addresses.
    EXPECT_EQ(Registry::typedUrls(),
              (QList<QByteArray>{"http://127.0.0.1:8080/a?b=1", "http://www.sina.com.cn"}));
    QStringList offered;
    for (int i = 0; i < box->count(); ++i)
        offered.append(box->itemText(i));
    EXPECT_EQ(offered, (QStringList{"http://127.0.0.1:8080/a?b=1", "http://www.sina.com.cn"}));

    // The open dialog writes the same history, and the dialog reads it back.
    commands()->openAddress(" http://c.cn/ ");
    OpenLocationDialog dialog;
    dialog.loadHistory();
    EXPECT_EQ(dialog.history().value(0), "http://c.cn/");
    EXPECT_EQ(dialog.text(), "http://c.cn/");
    EXPECT_EQ(box->itemText(0), "http://c.cn/");
}

TEST_F(BrowserCommandsTest, AddressBoxFollowsTheCurrentTab)
{
    AddressBox* box = window().browserPage()->addressBox();
    // The blank page shows no address, and the box follows whichever tab is current.
    EXPECT_EQ(box->currentText(), ""); // the blank page shows no address
    tabs()->openInNewTab("http://a.cn/");
    view(1)->load("a", "a");
    EXPECT_EQ(box->currentText(), "http://a.cn/");
    tabs()->selectTab(0);
    EXPECT_EQ(box->currentText(), "");
}

} // namespace
