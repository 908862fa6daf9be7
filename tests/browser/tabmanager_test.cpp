// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/tabmanager.h"
#include "fakewebview.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Tests TabManager against a fake tab host and a fake view factory, checking that the host's
// captions, page list and selection stay in step with the manager's views as tabs are opened,
// reused, closed and retitled. Each fixture starts from the single blank first tab that SetUp
// builds, and expectInStep compares the host with the manager after each change. Two parameter
// tables cover which neighbour becomes current after a close and how shortCaption cuts titles
// under a byte-counting encoder. Queued closes and deferred deletes run on one static
// QCoreApplication that is shared by every test in the process.
const QString blank = QStringLiteral("/opt/vantorin/blank.htm");

// Deferred deletes and queued calls need an application object.
void ensureApp()
{
    static int argc = 1;
    static char name[] = "test_browser";
    static char* argv[] = {name, nullptr};
    // Only the first call constructs the application, and later fixtures reuse it. argc and argv
    // are static because QCoreApplication keeps referring to them for its whole lifetime.
    static QCoreApplication app(argc, argv);
}

// A code page where every non-ASCII character takes two bytes, as GB2312 does.
QByteArray twoByteEncode(const QString& text)
{
    QByteArray out;
    // Iterates UTF-16 units, so the byte length is the ASCII count plus two for every other unit.
    // For example "ab新" encodes to 4 bytes, and a character outside the BMP counts as two units,
    // which is 4 bytes.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            out += char(c.unicode());
        else
            out += "\xB0\xA1";
    }
    return out;
}

// Records the back/forward button states the manager announces.
struct ButtonsSpy
{
    explicit ButtonsSpy(TabManager* manager)
    {
        // Appends every announced pair in emission order. last() needs at least one entry, so
        // tests either check isEmpty first or rely on an emission having happened.
        QObject::connect(manager, &TabManager::backForwardChanged, [this](bool back, bool forward) {
            states.append({back, forward});
        });
    }
    bool isEmpty() const { return states.isEmpty(); }
    QPair<bool, bool> last() const { return states.last(); }
    QList<QPair<bool, bool>> states;
};

class TabManagerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ensureApp();
        // The blank path and the encoder are set before buildFirstTab, so the first tab already
        // navigates to this path and gets its caption through this encoder.
        manager.setBlankPagePath(blank);
        manager.setEncoder(twoByteEncode);
        manager.buildFirstTab();
    }
    // The cast holds only because FakeWebViewFactory creates FakeWebView instances.
    FakeWebView* fake(int index) const { return static_cast<FakeWebView*>(manager.view(index)); }
    // Opens tabs so that there are n in all; the last one opened is current.
    void openTabs(int n)
    {
        // Each URL is numbered by the tab count before it opens. For example, starting from one
        // tab, openTabs(3) opens .../1 and then .../2.
        while (manager.count() < n)
            manager.openInNewTab(QStringLiteral("http://127.0.0.1/%1").arg(manager.count()));
    }
    void expectInStep() const
    {
        // ASSERT_EQ in a helper returns only from this helper and does not stop the calling test.
        ASSERT_EQ(host.captions.size(), manager.count());
        ASSERT_EQ(host.pages.size(), manager.count());
        for (int i = 0; i < manager.count(); ++i)
            EXPECT_EQ(host.pages.at(i), manager.view(i));
        EXPECT_EQ(host.selected, manager.currentIndex());
        EXPECT_EQ(manager.currentView(), manager.view(manager.currentIndex()));
    }

    FakeTabHost host;
    FakeWebViewFactory factory;
    // host and factory are declared before manager, so they are constructed before it and
    // destroyed after it.
    TabManager manager{&host, &factory};
};

// The first tab is silent, accepts drops, has navigated exactly once (to the blank path), and both
// of its flags read as the text "false".
TEST_F(TabManagerTest, FirstTabIsSilentBlankAndDropTarget)
{
    ASSERT_EQ(manager.count(), 1);
    EXPECT_EQ(host.captions, QStringList{"空白页"});
    EXPECT_TRUE(fake(0)->silent());
    EXPECT_TRUE(fake(0)->registerAsDropTarget());
    EXPECT_EQ(fake(0)->navigations, QStringList{blank});
    EXPECT_EQ(manager.backFlag(0), "false");
    EXPECT_EQ(manager.forwardFlag(0), "false");
}

// A new tab becomes current and shows the loading caption until it navigates, except that opening
// the blank path gives the blank-page caption at once. The announcement is (false, false) because
// a new tab has no history.
TEST_F(TabManagerTest, AddwebOpensCurrentLoadingTabThatIsNotSilent)
{
    ButtonsSpy buttons(&manager);
    manager.openInNewTab("http://127.0.0.1/a");
    ASSERT_EQ(manager.count(), 2);
    EXPECT_EQ(manager.currentIndex(), 1);
    EXPECT_EQ(host.captions.at(1), "正在加载...");
    EXPECT_FALSE(fake(1)->silent());
    EXPECT_TRUE(fake(1)->registerAsDropTarget());
    EXPECT_EQ(fake(1)->navigations, QStringList{"http://127.0.0.1/a"});
    ASSERT_FALSE(buttons.isEmpty());
    EXPECT_EQ(buttons.last(), qMakePair(false, false));

    manager.openInNewTab(blank);
    EXPECT_EQ(host.captions.at(2), "空白页");
    expectInStep();
}

TEST_F(TabManagerTest, AddnewwebReusesOnlyATabCaptionedExactlyBlank)
{
    // The first tab still has the blank-page caption, so it is reused instead of a new tab being
    // opened.
    manager.openInBlankTab("http://127.0.0.1/reuse");
    EXPECT_EQ(manager.count(), 1);
    EXPECT_EQ(fake(0)->url, "http://127.0.0.1/reuse");

    // The test edits the host caption directly. A trailing space is enough to stop reuse, because
    // the match must be exact.
    host.captions[0] = "空白页 ";
    manager.openInBlankTab("http://127.0.0.1/new");
    EXPECT_EQ(manager.count(), 2);
    EXPECT_EQ(manager.currentIndex(), 1);
    EXPECT_EQ(fake(0)->url, "http://127.0.0.1/reuse");
    EXPECT_EQ(fake(1)->url, "http://127.0.0.1/new");
}

struct DeleteCase
{
    // Number of tabs opened before the close.
    int tabs;
    int current;
    int expectedCount;
    // Index that is current after the close.
    int expectedCurrent;
    // For example, {3, 1, 2, 1, 2}: closing the middle of three keeps index 1, which now holds
    // original tab 2, the right neighbour. {3, 2, 2, 1, 1}: closing the last tab moves to the one
    // before it.
    int expectedCurrentOriginalIndex; // which of the original tabs is current afterwards
};

class DeletewebTable : public TabManagerTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(DeletewebTable, RemovesCurrentAndPicksTheRightNeighbour)
{
    const DeleteCase c = GetParam();
    openTabs(c.tabs);
    QList<WebView*> original = manager.views();
    manager.selectTab(c.current);
    manager.closeCurrentTab();
    EXPECT_EQ(manager.count(), c.expectedCount);
    EXPECT_EQ(manager.currentIndex(), c.expectedCurrent);
    EXPECT_EQ(manager.currentView(), original.at(c.expectedCurrentOriginalIndex));
    // With a single tab, the view is kept and reset rather than removed, so the removal check
    // applies only when there was more than one tab.
    if (c.tabs > 1) {
        EXPECT_FALSE(manager.views().contains(original.at(c.current)));
    }
    expectInStep();
}

INSTANTIATE_TEST_SUITE_P(Cases, DeletewebTable,
                         ::testing::Values(DeleteCase{3, 1, 2, 1, 2}, // middle tab
                                           DeleteCase{5, 2, 4, 2, 3}, // middle of five
                                           DeleteCase{3, 0, 2, 0, 1}, // first of three
                                           DeleteCase{2, 0, 1, 0, 1}, // first of two
                                           DeleteCase{3, 2, 2, 1, 1}, // last tab
                                           DeleteCase{2, 1, 1, 0, 0}, // last of two
                                           DeleteCase{1, 0, 1, 0, 0}  // only tab
                                           ));

TEST_F(TabManagerTest, DeletingTheOnlyTabShowsBlankPageAndClearsFlags)
{
    // Sets both flags and loads a page, so that the close has state to clear.
    emit fake(0)->commandStateChanged(WebView::CommandBack, true);
    emit fake(0)->commandStateChanged(WebView::CommandForward, true);
    fake(0)->load("Some page", "Some page");
    ButtonsSpy buttons(&manager);
    // Closing the only tab keeps the count at 1, sends that view back to the blank path, and
    // announces (false, false).
    manager.closeCurrentTab();
    ASSERT_EQ(manager.count(), 1);
    EXPECT_EQ(fake(0)->url, blank);
    EXPECT_EQ(manager.backFlag(0), "false");
    EXPECT_EQ(manager.forwardFlag(0), "false");
    ASSERT_FALSE(buttons.isEmpty());
    EXPECT_EQ(buttons.last(), qMakePair(false, false));
}

TEST_F(TabManagerTest, RemovedViewsAreDestroyed)
{
    openTabs(3);
    const int before = FakeWebView::destroyed;
    manager.closeCurrentTab();
    // The view is destroyed only once deferred deletes are delivered. destroyed is a static
    // counter, so the test compares it with the value it had before.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FakeWebView::destroyed, before + 1);
}

TEST_F(TabManagerTest, DeletewbLeftOfCurrentKeepsTheSamePageShown)
{
    openTabs(4);
    manager.selectTab(2);
    WebView* shown = manager.currentView();
    // Closing a tab left of the current one shifts the current index down by one but keeps the
    // same view shown.
    manager.closeTabAt(0);
    EXPECT_EQ(manager.count(), 3);
    EXPECT_EQ(manager.currentView(), shown);
    EXPECT_EQ(manager.currentIndex(), 1);
    expectInStep();

    manager.closeTabAt(2); // right of current
    EXPECT_EQ(manager.currentView(), shown);
    EXPECT_EQ(manager.currentIndex(), 1);
    expectInStep();
}

TEST_F(TabManagerTest, DeletewbOnCurrentActsAsDeletewebAndOffStripDoesNothing)
{
    openTabs(3);
    manager.selectTab(1);
    WebView* right = manager.view(2);
    // Indices outside the strip are ignored. Closing the current index behaves like
    // closeCurrentTab and makes the right neighbour current.
    manager.closeTabAt(-1);
    manager.closeTabAt(7);
    EXPECT_EQ(manager.count(), 3);
    manager.closeTabAt(1);
    EXPECT_EQ(manager.count(), 2);
    EXPECT_EQ(manager.currentView(), right);
}

TEST_F(TabManagerTest, CloseAllWithoutPromptKeepsFirstTabAndWritesNothing)
{
    // With asking off, neither the confirm callback nor the store callback runs. The first view is
    // kept, reset to blank and its flags are cleared.
    manager.setAskOnCloseAll(false);
    int asked = 0, stored = 0;
    manager.setConfirmCloseAll([&] {
        ++asked;
        return TabManager::CloseAllAnswer{true, false};
    });
    manager.setStoreAskOnCloseAll([&](bool) { ++stored; });
    openTabs(4);
    WebView* first = manager.view(0);
    emit fake(0)->commandStateChanged(WebView::CommandBack, true);
    manager.closeAll();
    EXPECT_EQ(manager.count(), 1);
    EXPECT_EQ(manager.currentView(), first);
    EXPECT_EQ(fake(0)->url, blank);
    EXPECT_EQ(manager.backFlag(0), "false");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(stored, 0);
    expectInStep();
}

TEST_F(TabManagerTest, CloseAllWithPrompt)
{
    QList<bool> stored;
    manager.setStoreAskOnCloseAll([&](bool ask) { stored.append(ask); });
    TabManager::CloseAllAnswer answer{false, true};
    int asked = 0;
    manager.setConfirmCloseAll([&] {
        ++asked;
        return answer;
    });

    // With only one tab there is nothing to close, so closeAll returns before asking.
    manager.closeAll(); // one tab: nothing to close, no question
    EXPECT_EQ(asked, 0);

    openTabs(3);
    // A cancelled answer closes nothing and stores no setting.
    manager.closeAll(); // cancelled
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(manager.count(), 3);
    EXPECT_TRUE(stored.isEmpty());

    // The second field is the tick, and the stored value is its negation: true,true stores false
    // and true,false stores true. A value is stored only when the close is confirmed.
    answer = {true, true}; // confirmed, "don't ask again" ticked
    manager.closeAll();
    EXPECT_EQ(manager.count(), 1);
    EXPECT_EQ(stored, QList<bool>{false});
    // Storing does not change askOnCloseAll, so the next closeAll still asks (asked reaches 3).
    EXPECT_TRUE(manager.askOnCloseAll()); // in memory until the next start

    openTabs(2);
    answer = {true, false};
    manager.closeAll();
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(stored, (QList<bool>{false, true}));
    expectInStep();
}

TEST_F(TabManagerTest, CaptionsFollowNavigateAndDocumentComplete)
{
    manager.openInNewTab("http://127.0.0.1/x");
    FakeWebView* view = fake(1);
    view->name = QString(25, QLatin1Char('n'));
    // On navigation the caption is the page name cut to 20 characters, with no ellipsis: 25 n's
    // become 20.
    emit view->navigationCompleted(view);
    EXPECT_EQ(host.captions.at(1), QString(20, QLatin1Char('n')));

    view->title = "0123456789"; // ten bytes
    // On document completion the title goes through shortCaption with a 9-byte limit: ten bytes
    // keep nine characters followed by "...".
    emit view->documentComplete(view);
    EXPECT_EQ(host.captions.at(1), "012345678...");

    view->title = "012345678"; // nine bytes
    emit view->documentComplete(view);
    EXPECT_EQ(host.captions.at(1), "012345678");

    // An empty page name leaves the caption.
    view->name.clear();
    view->title = "ignored";
    emit view->documentComplete(view);
    // An empty page name leaves the caption unchanged, whatever the title.
    EXPECT_EQ(host.captions.at(1), "012345678");

    // Only the tab whose view raised the event changes.
    EXPECT_EQ(host.captions.at(0), "空白页");
}

struct ShortCase
{
    const char* title;
    const char* expected;
};

class ShortCaptionTable : public ::testing::TestWithParam<ShortCase>
{
};

// shortCaption keeps the longest prefix whose encoded length fits the limit and appends "..." only
// when something was dropped. For example, "ab新浪网首页" gives 2, 4, 6 and then 8 bytes, the next
// character would make 10, so the result is "ab新浪网...".
TEST_P(ShortCaptionTable, CutsAtNineBytesWithoutSplittingACharacter)
{
    const ShortCase c = GetParam();
    EXPECT_EQ(shortCaption(QString::fromUtf8(c.title), 9, twoByteEncode),
              QString::fromUtf8(c.expected));
}

// The last case counts 2+2+1+1+1+2 = 9 bytes for its first six characters, so the cut comes after
// the space and the character that follow the dash.
INSTANTIATE_TEST_SUITE_P(
    TwoByteCodePage, ShortCaptionTable,
    ::testing::Values(ShortCase{"", ""}, ShortCase{"abc", "abc"},
                      ShortCase{"新浪网首", "新浪网首"},        // 8 bytes
                      ShortCase{"新浪网首页", "新浪网首..."},   // 10 bytes
                      ShortCase{"a新浪网首", "a新浪网首"},      // 9 bytes
                      ShortCase{"新浪网首页面", "新浪网首..."}, // never half of a character
                      ShortCase{"ab新浪网首页", "ab新浪网..."}, // 8 bytes fit, the next needs 2
                      ShortCase{"搜狐 - 中国最大的门户网站", "搜狐 - 中..."}));

TEST(ShortCaption, Utf8CodePageKeepsWholeCharacters)
{
    auto utf8 = [](const QString& s) { return s.toUtf8(); };
    // Under UTF-8 these characters take three bytes each: three of them fit 9 bytes exactly, and
    // in "a空白页" the fourth would make 10.
    EXPECT_EQ(shortCaption("空白页", 9, utf8), "空白页");
    EXPECT_EQ(shortCaption("空白页面", 9, utf8), "空白页...");
    EXPECT_EQ(shortCaption("a空白页", 9, utf8), "a空白...");
    // Only two of the three characters fit, and the third is dropped whole rather than cut.
    EXPECT_EQ(shortCaption(QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"), 9,
                           utf8),
              QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80..."));
}

TEST(Flags, BtosAndStob)
{
    EXPECT_EQ(flagText(true), "true");
    EXPECT_EQ(flagText(false), "false");
    EXPECT_TRUE(flagValue("true"));
    // Only the exact text "true" reads as true, so a capital letter, a digit, an empty string or a
    // trailing space all read as false.
    for (const char* text : {"false", "True", "1", "", "true "})
        EXPECT_FALSE(flagValue(text)) << text;
}

TEST_F(TabManagerTest, CommandStateChangedSetsTheRaisingTabsFlags)
{
    openTabs(2);
    ButtonsSpy buttons(&manager);
    // Flags are stored per raising tab. An announcement still follows, but it carries the current
    // tab's state, which is (false, false).
    emit fake(0)->commandStateChanged(WebView::CommandBack, true); // not the current tab
    EXPECT_EQ(manager.backFlag(0), "true");
    EXPECT_EQ(buttons.last(), qMakePair(false, false));
    emit fake(1)->commandStateChanged(WebView::CommandForward, true);
    EXPECT_EQ(buttons.last(), qMakePair(false, true));
    // A command other than back or forward changes no flag.
    emit fake(1)->commandStateChanged(3, true); // other commands change no flag
    EXPECT_EQ(manager.backFlag(1), "false");
    manager.selectTab(0);
    // Selecting a tab announces that tab's stored flags.
    EXPECT_EQ(buttons.last(), qMakePair(true, false));
}

TEST_F(TabManagerTest, StatusTextReachesPanelSignal)
{
    QStringList status;
    QObject::connect(&manager, &TabManager::statusTextChanged,
                     [&](const QString& text) { status.append(text); });
    // The manager forwards the view's status text unchanged.
    emit fake(0)->statusTextChanged("完成");
    EXPECT_EQ(status, QStringList{"完成"});
}

TEST_F(TabManagerTest, PageCloseRequestClosesItsOwnTabLater)
{
    openTabs(3);
    WebView* middle = manager.view(1);
    WebView* last = manager.view(2);
    // The close request is queued, so the tab goes only once events are processed and never from
    // inside the view's own signal.
    emit middle->closeRequested(middle); // not current: only that tab goes
    EXPECT_EQ(manager.count(), 3);       // never from inside the view's own event
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.count(), 2);
    EXPECT_EQ(manager.currentView(), last);

    emit last->closeRequested(last);
    QCoreApplication::processEvents();
    EXPECT_EQ(manager.count(), 1);
    expectInStep();
}

} // namespace
