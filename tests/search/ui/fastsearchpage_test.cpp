// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/fakewebview.h"
#include "browser/tabmanager.h"
#include "browser/ui/browserpage.h"
#include "common/closedport.h"
#include "common/searchtesting.h"
#include "common/tempdir.h"
#include "common/ui/mainwindowfixture.h"
#include "common/wait.h"
#include "linkcheck/ui/linkcheckpage.h"
#include "platform/appdir.h"
#include "platform/registry.h"
#include "search/searchworkers.h"
#include "search/ui/enginereportdialog.h"
#include "search/ui/fastsearchpage.h"
#include "search/ui/markup.h"
#include "search/ui/newspage.h"
#include "search/ui/resultlistmodel.h"
#include "search/ui/resultlistview.h"
#include "search/ui/resultspage.h"
#include "search/ui/selftestdialog.h"
#include "shell/linklabel.h"
#include "shell/systemopen.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace SearchTesting;

// Catches what the pages hand to the system's open action.
class UrlRecorder : public QObject
{
    Q_OBJECT
  public:
    // Every URL the desktop services handed over, in order, for tests to compare with what should
    // have opened.
    QList<QUrl> urls;
  public slots:
    // Registered in SetUp as the handler for each scheme, so an open only records the URL.
    void open(const QUrl& url) { urls.append(url); }
};

namespace {

// A program folder whose engines and news sources all point at a loopback page server.
class FastSearchUi : public MainWindowFixture
{
  protected:
    // Writes fastsearch.dat with a loopback section for each engine and news source the tests use,
    // then routes five schemes to m_opened.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QByteArray definitions;
        for (const char* section : {"Yahoo", "Sina", "Sohu", "Sohu2", "YahooWeb", "china", "163",
                                    "Fastyeahnews", "FastSinanews"})
            definitions += loopbackSection(section, m_pages.base());
        m_dir.createFile("fastsearch.dat", definitions);
        for (const char* scheme : {"http", "https", "ftp", "mailto", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_opened, "open");

        // The pages exist only once window() has built the main window, so the dialog hooks are
        // set after it.
        window();
        PageDialogs dialogs;
        // Every dialog is replaced by a recorder so no modal box blocks the test. Messages and
        // errors are collected, and both file dialogs return m_answer, where an empty answer
        // stands for a cancel.
        dialogs.message = [this](QWidget*, const QString& text) { m_messages.append(text); };
        dialogs.error = [this](QWidget*, const QString& text) { m_errors.append(text); };
        dialogs.saveFileName = [this](QWidget*, const QString& proposed, const QString&) {
            m_proposed = proposed;
            return m_answer;
        };
        dialogs.openFileName = [this](QWidget*, const QString&) { return m_answer; };
        fast()->setDialogs(dialogs);
        results()->setDialogs(dialogs);
        news()->setDialogs(dialogs);
    }

    void TearDown() override
    {
        // Closes the window, then removes the handlers before the fixture's own teardown, so the
        // desktop services no longer point at m_opened once the fixture is gone.
        closeWindow();
        for (const char* scheme : {"http", "https", "ftp", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        MainWindowFixture::TearDown();
    }

    FastSearchPage* fast() const { return m_window->fastSearchPage(); }
    ResultsPage* results() const { return m_window->resultsPage(); }
    NewsPage* news() const { return m_window->newsPage(); }
    ResultListModel* mainList() const { return results()->model(); }
    QAction* act(Command command) const { return m_window->command(command); }
    // static_cast does no check; it relies on every view in this window being a FakeWebView.
    FakeWebView* currentView() { return static_cast<FakeWebView*>(m_window->currentView()); }

    // Until every worker has ended and its rows are in the lists.
    bool waitForWorkers()
    {
        // Both the worker counts and the queues must reach zero, because a worker can end while
        // its rows still wait in a queue.
        return Wait::until([this] {
            return results()->activeWorkers() == 0 && news()->activeWorkers() == 0 &&
                   mainList()->queued() == 0 && news()->model()->queued() == 0;
        });
    }

    QList<QByteArray> captions(const ResultListModel* model) const
    {
        QList<QByteArray> out;
        for (int i = 0; i < model->rowCount(); ++i)
            out.append(model->row(i).caption);
        return out;
    }

    void search(const QString& typed)
    {
        // Goes through the keyword box and the button, the way a user does, so validation and
        // keyword conversion both run.
        fast()->keywordBox()->setEditText(typed);
        fast()->searchButton()->click();
    }

    void fill(ResultListModel* model, const QList<ResultRow>& rows)
    {
        for (const ResultRow& row : rows)
            model->enqueue(row);
        // flush is called after enqueueing so the rows are in the model before the test reads it.
        model->flush();
    }

    // Loopback server that every section written in SetUp points at; it logs each request target
    // and can hold requests open.
    PageServer m_pages;
    UrlRecorder m_opened;
    QStringList m_messages;
    QStringList m_errors;
    // File name the save dialog last proposed.
    QString m_proposed;
    // What every file dialog returns; clearing it means the dialog was cancelled.
    QString m_answer;
};

TEST_F(FastSearchUi, StartState)
{
    EXPECT_EQ(fast()->selectedCategory()->objectName(), "websearch");
    // The page starts on websearch, one of eight categories, with the All keyword form and the
    // converted keyword hidden.
    EXPECT_EQ(fast()->categories().size(), 8);
    EXPECT_EQ(fast()->keywordForm(), KeywordForm::All);
    EXPECT_TRUE(fast()->convertedKeyword()->isHidden());
    ResultListView* listview = results()->view();
    EXPECT_EQ(listview->rowHeight(), 18);
    EXPECT_FALSE(listview->detailShown());
    EXPECT_EQ(listview->columnWidth(1), 230);
    QStringList headers;
    for (int i = 0; i < mainList()->columnCount(); ++i)
        headers.append(mainList()->headerTitle(i));
    // Six columns; the fourth has an empty header.
    EXPECT_EQ(headers, QStringList({"URL", "Title", "Search", "", "Contents", ":::"}));
    EXPECT_EQ(results()->urlLink()->caption(), "about:blank");
    EXPECT_EQ(results()->urlLink()->url(), "");
    EXPECT_EQ(results()->infoTabs()->tabText(1), "链接检查");
    EXPECT_EQ(results()->infoTabs()->count(), 3);
    EXPECT_TRUE(results()->command(Command::ListInfoBar)->isChecked());
    EXPECT_EQ(results()->listMenu()->defaultAction(), act(Command::ListBrief));
}

// The forms themselves are the keyword test's table; here the menu item reaches the search.
TEST_F(FastSearchUi, KeywordFormMenuItemShapesTheKeyword)
{
    QAction* item = fast()->keywordFormAction(KeywordForm::Exact);
    ASSERT_TRUE(item);
    item->trigger();
    // Exactly one form item is checked after the trigger, so the forms act as one exclusive group.
    int checked = 0;
    for (QAction* action : fast()->keywordFormMenu()->actions())
        checked += action->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(item->isChecked());

    m_pages.serve("Yahoo", 1);
    search("mp3 download");
    // The Exact form wraps the words in parentheses and joins them with a plus sign. The
    // converted-keyword label shows that text, and the same string is what reaches the engine.
    EXPECT_EQ(fast()->convertedKeyword()->text(), "(mp3+download)");
    EXPECT_EQ(fast()->keyword(), "(mp3+download)");
    EXPECT_TRUE(m_messages.isEmpty());
    ASSERT_TRUE(waitForWorkers());
    const std::vector<std::string> targets = m_pages.targets();
    // The server's log must hold the Yahoo request carrying the converted keyword.
    EXPECT_NE(std::find(targets.begin(), targets.end(), "/Yahoo?q=(mp3+download)&n=1"),
              targets.end());
}

TEST_F(FastSearchUi, EmptyKeywordShowsTheMessageAndStartsNothing)
{
    fast()->convertedKeyword()->setText("kept");
    // Another right page is made current first, so the check below shows the results page is
    // brought forward even though nothing starts.
    m_window->rightPages()->setCurrentIndex(2);
    fill(mainList(), {ResultRow{"http://old/", {"old"}}});

    // Two attempts, one from the toolbar and one from the button, give the message twice.
    act(Command::ToolbarSearch)->trigger();
    // Blanks alone would ask the engines for separators only.
    search("   ");

    EXPECT_EQ(m_messages, (QStringList{"请填写搜索的关键字段", "请填写搜索的关键字段"}));
    EXPECT_EQ(m_window->rightPages()->currentWidget(), results());
    // The converted keyword keeps its old text because no conversion ran.
    EXPECT_EQ(fast()->convertedKeyword()->text(), "kept");
    EXPECT_EQ(mainList()->rowCount(), 1);
    // No worker is running and the server saw no request, so blanks alone start nothing.
    EXPECT_EQ(m_window->searchWorkers()->running(), 0);
    EXPECT_TRUE(m_pages.targets().empty());
}

TEST_F(FastSearchUi, SearchButtonFillsTheListInEngineOrder)
{
    m_pages.serve("Yahoo", 3);
    m_pages.serve("Sina", 2);
    m_pages.serve("Sohu", 1);
    m_pages.serve("Sohu2", 2);
    fill(mainList(), {ResultRow{"http://old/", {"old", "e", "m", "old desc"}}});
    results()->view()->selectRow(0);
    // The status panel is given the finished text first, so its clearing below shows the old
    // search's state is dropped.
    m_window->setStatusText(StatusPanel::Finished, ResultListPage::SearchDoneText);

    search("mp3 download");
    EXPECT_EQ(mainList()->rowCount(), 0); // cleared at once
    // Nothing of the previous list or search stays on show.
    EXPECT_EQ(results()->urlLink()->caption(), "about:blank");
    EXPECT_EQ(results()->titleLabel()->text(), "Title:");
    EXPECT_TRUE(results()->details()->toPlainText().isEmpty());
    EXPECT_EQ(m_window->statusText(StatusPanel::Finished), "");
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(Wait::until([&] {
        return m_window->statusText(StatusPanel::Finished) == ResultListPage::SearchDoneText;
    }));

    // Requests may arrive in any order, so the asked sections are compared sorted. The list itself
    // still follows engine order, whatever order the pages arrive in.
    EXPECT_EQ(m_pages.sortedSections(),
              (std::vector<std::string>{"Sina", "Sohu", "Sohu2", "Yahoo"}));
    const std::vector<std::string> targets = m_pages.targets();
    EXPECT_NE(std::find(targets.begin(), targets.end(), "/Yahoo?q=mp3+download&n=1"),
              targets.end());
    EXPECT_EQ(
        captions(mainList()),
        (QList<QByteArray>{"http://Yahoo/1", "http://Yahoo/2", "http://Yahoo/3", "http://Sina/1",
                           "http://Sina/2", "http://Sohu/1", "http://Sohu2/1", "http://Sohu2/2"}));
    EXPECT_EQ(mainList()->index(2, 1).data().toString(), "T3");
    EXPECT_EQ(mainList()->index(2, 4).data().toString(), "D3");
    // The engine cell is markup: a picture piece with index 1 followed by the engine's display
    // name.
    const QList<Markup::Piece> engine = Markup::parse(mainList()->index(0, 2).data().toString());
    ASSERT_EQ(engine.size(), 2);
    EXPECT_EQ(engine[0].image, 1);
    EXPECT_EQ(engine[1].text, "Yahoo!");

    // Another category, another worker; the list starts again.
    m_pages.serve("YahooWeb", 1);
    // Checking the second category and using the toolbar search reruns the typed keyword with that
    // category's worker, and the list is cleared first.
    fast()->categories().at(1)->setChecked(true);
    act(Command::ToolbarSearch)->trigger();
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(captions(mainList()).value(0), "http://YahooWeb/1");
}

TEST_F(FastSearchUi, NewsMenuFillsTheNewsList)
{
    m_pages.serve("Fastyeahnews", 2);
    m_pages.serve("FastSinanews", 1);
    // The news command switches to the news page and fills only the news list; the main list stays
    // empty.
    act(Command::NewsFlash)->trigger();
    EXPECT_EQ(m_window->rightPages()->currentWidget(), news());
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(captions(news()->model()),
              (QList<QByteArray>{"http://Fastyeahnews/1", "http://Fastyeahnews/2",
                                 "http://FastSinanews/1"}));
    EXPECT_EQ(mainList()->rowCount(), 0);
}

TEST_F(FastSearchUi, OtherPagesStartWorkersIntoTheirLists)
{
    m_pages.serve("Fastyeahnews", 1);
    m_pages.serve("Yahoo", 1);
    fill(mainList(), {ResultRow{"http://old/", {}}});
    // The way the auxiliary page reaches it.
    bool started = true;
    // invokeMethod reaches startWorker through the meta-object, as the auxiliary page does. An
    // unknown worker name returns false.
    QMetaObject::invokeMethod(fast(), "startWorker", Q_RETURN_ARG(bool, started),
                              Q_ARG(QByteArray, "nosuch"), Q_ARG(QByteArray, "kw"));
    EXPECT_FALSE(started);
    // An empty keyword is accepted for the news worker.
    QMetaObject::invokeMethod(fast(), "startWorker", Q_RETURN_ARG(bool, started),
                              Q_ARG(QByteArray, "csearcherNew"), Q_ARG(QByteArray, {}));
    EXPECT_TRUE(started);
    EXPECT_TRUE(fast()->startWorker("websearch", "typed as is"));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(captions(news()->model()).value(0), "http://Fastyeahnews/1");
    EXPECT_EQ(captions(mainList()), QList<QByteArray>{"http://Yahoo/1"});
    // Starting workers this way leaves the right pages on the first one.
    EXPECT_EQ(m_window->rightPages()->currentIndex(), 0);
}

TEST_F(FastSearchUi, SelectionFillsTheInformationBar)
{
    fill(mainList(), {ResultRow{"  http://a/x \t", {" Title ", "e", "m", "desc"}},
                      ResultRow{"http://short/", {}}});
    LinkCheckPage* check = m_window->linkCheckPage();
    check->stage()->setText("Finished...");

    // The link and the title trim blanks, while the details text keeps the raw caption and title.
    // The link check page gets the same trimmed address, and its stage and outcome texts are
    // reset.
    results()->view()->selectRow(0);
    EXPECT_EQ(results()->urlLink()->caption(), "http://a/x");
    EXPECT_EQ(results()->urlLink()->url(), "http://a/x");
    EXPECT_EQ(check->urlLabel()->caption(), "http://a/x");
    EXPECT_EQ(check->urlLabel()->url(), "http://a/x");
    EXPECT_EQ(results()->titleLabel()->text(), "Title : Title");
    EXPECT_EQ(results()->details()->toPlainText(),
              "Contents : desc\n Title \nURL:   http://a/x \t");
    EXPECT_EQ(check->stage()->text(), "...");
    EXPECT_EQ(check->outcome()->text(), " ...");

    // Missing cells show as empty text rather than failing.
    results()->view()->selectRow(1); // fewer cells than the bar shows
    EXPECT_EQ(results()->titleLabel()->text(), "Title : ");
    EXPECT_EQ(results()->details()->toPlainText(), "Contents : \n\nURL: http://short/");
}

TEST_F(FastSearchUi, NewsSelectionKeepsBlanks)
{
    fill(news()->model(), {ResultRow{"  http://n/1", {" T ", "d", "src"}}});
    news()->view()->selectRow(0);
    // Unlike the results page, the news page keeps leading and trailing blanks in its link and
    // title.
    EXPECT_EQ(news()->newsUrlLink()->caption(), "  http://n/1");
    EXPECT_EQ(news()->newsUrlLink()->url(), "  http://n/1");
    EXPECT_EQ(news()->newsTitle()->text(), "Title :  T ");
}

TEST_F(FastSearchUi, NothingOpensBeforeASelection)
{
    const int navigations = int(currentView()->navigations.size());
    // Each open command with no row selected does nothing: no page switch, no navigation and no
    // call to the desktop.
    for (Command open :
         {Command::ResultsOpen, Command::ResultsOpenInDefaultBrowser, Command::ListOpen,
          Command::ListOpenInDefaultBrowser, Command::NewsOpen, Command::NewsOpenInDefaultBrowser})
        act(open)->trigger();
    EXPECT_EQ(m_window->rightPages()->currentIndex(), 0);
    EXPECT_EQ(currentView()->navigations.size(), navigations);
    EXPECT_TRUE(m_opened.urls.isEmpty());
}

TEST_F(FastSearchUi, SelectedResultOpensInTheCurrentTabOrTheDefaultBrowser)
{
    fill(mainList(), {ResultRow{" http://a/x ", {"t"}}});
    fill(news()->model(), {ResultRow{" http://n/1", {"t"}}});
    results()->view()->selectRow(0);
    news()->view()->selectRow(0);
    EXPECT_EQ(m_window->tabManager()->count(), 0); // the browser starts with the first open

    // Opening in the current tab shows the browser page; the results and news commands both trim
    // the address.
    act(Command::ResultsOpen)->trigger();
    EXPECT_EQ(m_window->rightPages()->currentWidget(), m_window->browserPage());
    EXPECT_EQ(currentView()->navigations.last(), "http://a/x");
    news()->command(Command::NewsOpen)->trigger();
    EXPECT_EQ(currentView()->navigations.last(), "http://n/1");
    EXPECT_EQ(m_window->tabManager()->count(), 1);

    // The default-browser commands hand over the trimmed addresses in trigger order.
    act(Command::ResultsOpenInDefaultBrowser)->trigger();
    news()->command(Command::NewsOpenInDefaultBrowser)->trigger();
    EXPECT_EQ(m_opened.urls, (QList<QUrl>{QUrl("http://a/x"), QUrl("http://n/1")}));
}

TEST_F(FastSearchUi, DefaultBrowserRefusesWhatIsNoWebAddress)
{
    // Only web addresses go to the desktop. A file address and a Windows path are dropped without
    // any message.
    fill(mainList(), {ResultRow{"file:///etc/passwd", {"t"}}, ResultRow{"C:\\x.exe", {}}});
    for (int row : {0, 1}) {
        results()->view()->selectRow(row);
        act(Command::ResultsOpenInDefaultBrowser)->trigger();
    }
    EXPECT_TRUE(m_opened.urls.isEmpty());
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(FastSearchUi, DefaultBrowserSaysWhenTheDesktopHasNone)
{
    // The test desktop opens nothing by itself.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    fill(mainList(), {ResultRow{"http://a/x", {"t"}}});
    fill(news()->model(), {ResultRow{"http://n/1", {"t"}}});
    results()->view()->selectRow(0);
    news()->view()->selectRow(0);
    // With the http handler removed, each command shows the no-browser text naming its own
    // address.
    act(Command::ResultsOpenInDefaultBrowser)->trigger();
    news()->command(Command::NewsOpenInDefaultBrowser)->trigger();
    EXPECT_EQ(m_messages, (QStringList{SystemOpen::noBrowserText("http://a/x"),
                                       SystemOpen::noBrowserText("http://n/1")}));
    EXPECT_TRUE(m_messages.first().contains("http://a/x"));
}

TEST_F(FastSearchUi, DetailLinesToggle)
{
    ResultListView* listview = results()->view();
    QAction* n77 = results()->command(Command::ListDetailed);
    QAction* n88 = results()->command(Command::ListBrief);

    // ListDetailed and ListBrief are a pair: exactly one is checked, mirroring detailShown, with
    // rows 48 high in detail and 18 otherwise.
    act(Command::ResultsDetails)->trigger();
    EXPECT_TRUE(listview->detailShown());
    EXPECT_EQ(listview->rowHeight(), 48);
    EXPECT_TRUE(n77->isChecked());
    EXPECT_FALSE(n88->isChecked());

    n77->trigger(); // the checked item turns its state off again
    EXPECT_FALSE(listview->detailShown());
    EXPECT_EQ(listview->rowHeight(), 18);
    EXPECT_FALSE(n77->isChecked());
    EXPECT_TRUE(n88->isChecked());

    // Triggering Brief while it is checked turns detail back on.
    n88->trigger();
    EXPECT_TRUE(listview->detailShown());
    EXPECT_TRUE(n77->isChecked());
    EXPECT_FALSE(n88->isChecked());
}

TEST_F(FastSearchUi, InformationBarToggle)
{
    QAction* n44 = results()->command(Command::ListInfoBar);
    // The Results menu toggle and the list menu's ListInfoBar share one state for the information
    // bar.
    act(Command::ResultsInfoBar)->trigger();
    EXPECT_TRUE(results()->infoTabs()->isHidden());
    EXPECT_FALSE(n44->isChecked());
    n44->trigger();
    EXPECT_FALSE(results()->infoTabs()->isHidden());
    EXPECT_TRUE(n44->isChecked());
}

TEST_F(FastSearchUi, PageTextIsNeverMarkup)
{
    const QByteArray title = "<img src=http://x/>";
    fill(mainList(), {ResultRow{"<b>http://a/</b>", {title, title, title, "<i>d</i>"}}});
    const QAbstractItemView* listview = results()->view();
    // Only the engine column gets the markup delegate; the URL, title and contents columns are
    // drawn as text.
    for (int column : {0, 1, 4})
        EXPECT_EQ(qobject_cast<const MarkupDelegate*>(
                      listview->itemDelegateForIndex(mainList()->index(0, column))),
                  nullptr)
            << column;
    EXPECT_NE(qobject_cast<const MarkupDelegate*>(
                  listview->itemDelegateForIndex(mainList()->index(0, 2))),
              nullptr);
    // Even in the engine column a foreign tag stays text.
    const QList<Markup::Piece> engine = Markup::parse(mainList()->index(0, 2).data().toString());
    ASSERT_EQ(engine.size(), 1);
    EXPECT_EQ(engine[0].text, QString::fromLatin1(title));

    results()->view()->selectRow(0);
    // The title label and URL link are plain text, so the image tag in the title shows as
    // characters.
    EXPECT_EQ(results()->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(results()->titleLabel()->text(), "Title : <img src=http://x/>");
    EXPECT_EQ(results()->urlLink()->textFormat(), Qt::PlainText);

    // grab paints the page in detail mode. The server log stays empty, so no tag in the text led
    // to a fetch.
    results()->resize(800, 400);
    act(Command::ResultsDetails)->trigger();
    EXPECT_FALSE(results()->grab().isNull()); // paints without fetching anything
    EXPECT_TRUE(m_pages.targets().empty());
}

void click(QWidget* widget, const QPoint& pos)
{
    // Press and release are sent straight to the widget, so a widget that is not shown can still
    // be clicked.
    QMouseEvent press(QEvent::MouseButtonPress, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

TEST_F(FastSearchUi, LinkLabelOpensItsAddressOrCaptionAndCopies)
{
    LinkLabel label("http://caption/");
    label.resize(200, 20);
    // A click opens url() when it is set, otherwise the caption. A file address is not opened at
    // all, and copyCaption copies the caption even when the url differs.
    click(&label, {5, 5});
    label.setUrl("http://address/");
    click(&label, {5, 5});
    label.setUrl("file:///etc/passwd");
    click(&label, {5, 5});
    EXPECT_EQ(m_opened.urls, (QList<QUrl>{QUrl("http://caption/"), QUrl("http://address/")}));
    label.copyCaption();
    EXPECT_EQ(QApplication::clipboard()->text(), "http://caption/");
}

TEST_F(FastSearchUi, EngineLinkOpensItsHomePage)
{
    const QByteArray engine = "<IMG src=\"idx:1\"><a href=\"http://home.example/\">"
                              "<FONT color=\"clgreen\">Example</FONT></a>";
    fill(mainList(), {ResultRow{"http://a/", {"t", engine, "."}}});
    m_window->resize(1000, 600);
    m_window->show();
    ResultListView* listview = results()->view();
    const QRect cell = listview->visualRect(mainList()->index(0, 2));
    click(listview->viewport(), cell.topLeft() + QPoint(2, 9)); // the picture: no link
    EXPECT_TRUE(m_opened.urls.isEmpty());
    // Thirty pixels in lies past the picture, on the link text.
    click(listview->viewport(), cell.topLeft() + QPoint(30, 9));
    EXPECT_EQ(m_opened.urls, QList<QUrl>{QUrl("http://home.example/")});
}

TEST_F(FastSearchUi, UrlCellIsALinkAndARowOpensInANewTab)
{
    fill(mainList(), {ResultRow{" http://a/x ", {"t", "e", "m", "d"}}});
    m_window->resize(1000, 600);
    m_window->show();
    ResultListView* listview = results()->view();
    const QRect cell = listview->visualRect(mainList()->index(0, 0));
    click(listview->viewport(), cell.topLeft() + QPoint(cell.width() - 3, 9)); // past the text
    EXPECT_TRUE(m_opened.urls.isEmpty());
    click(listview->viewport(), cell.topLeft() + QPoint(20, 9));
    EXPECT_EQ(m_opened.urls, QList<QUrl>{QUrl("http://a/x")});

    // The browser is started first so the tab count is a real baseline for the double click.
    m_window->startBrowser();
    const int tabs = m_window->tabManager()->count();
    QMouseEvent twice(QEvent::MouseButtonDblClick, cell.center(),
                      listview->viewport()->mapToGlobal(cell.center()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(listview->viewport(), &twice);
    // A double click on the row opens one new tab, shows the browser page and navigates to the
    // trimmed address.
    EXPECT_EQ(m_window->tabManager()->count(), tabs + 1);
    EXPECT_EQ(m_window->rightPages()->currentWidget(), m_window->browserPage());
    EXPECT_EQ(currentView()->navigations.value(0), "http://a/x");

    results()->view()->selectRow(0);
    // The list's new-tab command adds a second tab.
    QAction* newTab = results()->command(Command::ListOpenInNewTab);
    ASSERT_TRUE(newTab);
    EXPECT_EQ(newTab->text(), "在新标签页中打开");
    newTab->trigger();
    EXPECT_EQ(m_window->tabManager()->count(), tabs + 2);
    EXPECT_TRUE(fast()->findChild<QLabel*>("homeImage"));
}

TEST_F(FastSearchUi, StatusLineTellsHowEveryEngineDid)
{
    // An address with nothing listening, so Sina's connection is refused.
    const ClosedPort closed;
    QByteArray definitions =
        loopbackSection("Yahoo", m_pages.base()) + loopbackSection("Sina", closed.base());
    definitions +=
        loopbackSection("Sohu", m_pages.base()) + loopbackSection("Sohu2", m_pages.base());
    m_dir.createFile("fastsearch.dat", definitions);
    m_pages.serve("Yahoo", 2);
    m_pages.serve("Sohu", 1);
    // A page holding no records counts as no results rather than as a fault.
    m_pages.servePage("Sohu2", "<html>no records</html>");

    search("C++ 教程");
    // The plus signs are percent-encoded and the blank becomes a plus sign, while the Chinese
    // stays as typed.
    EXPECT_EQ(fast()->convertedKeyword()->text(), QStringLiteral("C%2B%2B+教程"));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(captions(mainList()),
              (QList<QByteArray>{"http://Yahoo/1", "http://Yahoo/2", "http://Sohu/1"}));
    // The status line gives the row total and the engine count, then counts per outcome, naming
    // the engine that could not connect.
    EXPECT_EQ(results()->searchStatus()->text(),
              QStringLiteral("共 3 条结果 · 4 个引擎：2 正常，1 无结果，1 无法连接（Sina）"));
    // libcurl's own words are one hover away.
    EXPECT_TRUE(results()->searchStatus()->toolTip().startsWith(QStringLiteral("Sina: ")))
        << results()->searchStatus()->toolTip().toStdString();
    // The progress bar is full once every engine has ended, whatever each one's outcome.
    EXPECT_EQ(results()->searchProgress()->value(), results()->searchProgress()->maximum());

    ASSERT_TRUE(results()->reportButton()->isEnabled());
    results()->reportButton()->click();
    auto* report = results()->findChild<EngineReportDialog*>();
    ASSERT_TRUE(report);
    // The report has one row per engine, in engine order, so Sina is row 1; the third column holds
    // Yahoo's row count.
    ASSERT_EQ(report->table()->rowCount(), 4);
    EXPECT_EQ(report->table()->item(1, 0)->text(), "Sina");
    EXPECT_EQ(report->table()->item(1, 1)->text(), QStringLiteral("无法连接 (连接被拒绝)"));
    EXPECT_FALSE(report->table()->item(1, 1)->toolTip().isEmpty());
    EXPECT_EQ(report->table()->item(0, 2)->text(), "2");
}

// Faults the searches find in fastsearch.dat reach the window's status bar.
TEST_F(FastSearchUi, DefinitionFaultsAreSaidInTheStatusBar)
{
    // Rewrites fastsearch.dat with extra lines inside the Yahoo section, then searches and waits
    // for the workers.
    const auto defineAndSearch = [this](const QByteArray& yahooExtra) {
        m_dir.createFile("fastsearch.dat", loopbackSection("Yahoo", m_pages.base()) + yahooExtra +
                                               loopbackSection("Sina", m_pages.base()));
        search("kw");
        return waitForWorkers();
    };
    for (const char* s : {"Yahoo", "Sina"})
        m_pages.serve(s, 1);
    // The category's other engines, without sections, would say so too: they are switched off.
    m_dir.createFile("fastsetup.dat", "[Sohu]\nnum=0\n[Sohu2]\nnum=0\n");
    // An unknown charset is only a warning: Yahoo still searches and its page is read by its
    // declared encoding.
    ASSERT_TRUE(defineAndSearch("charset=x-no-such-set\n"));
    EXPECT_TRUE(Wait::until([&] {
        return m_window->statusText(StatusPanel::Message) ==
               QStringLiteral("fastsearch.dat 中 [Yahoo] 的 charset=x-no-such-set 无法识别，"
                              "已按网页声明的编码读取");
    })) << m_window->statusText(StatusPanel::Message).toStdString();
    EXPECT_EQ(captions(mainList()), (QList<QByteArray>{"http://Yahoo/1", "http://Sina/1"}));

    // A method value of put makes the Yahoo definition faulty, so Yahoo is not searched while Sina
    // still answers.
    ASSERT_TRUE(defineAndSearch("method=put\n"));
    EXPECT_TRUE(Wait::until([&] {
        return m_window->statusText(StatusPanel::Message)
            .startsWith(QStringLiteral("fastsearch.dat 中 [Yahoo] 的定义有误，此引擎未搜索："));
    })) << m_window->statusText(StatusPanel::Message).toStdString();
    EXPECT_EQ(captions(mainList()), QList<QByteArray>{"http://Sina/1"});
}

TEST_F(FastSearchUi, StopAndEscEndTheSearchWithTheRowsFoundSoFar)
{
    for (const char* s : {"Yahoo", "Sina", "Sohu", "Sohu2"})
        m_pages.serve(s, 1);
    EXPECT_FALSE(fast()->stopButton()->isEnabled()); // nothing to stop yet
    for (const bool byKey : {false, true}) {
        // Sohu's request is held open, so the search cannot finish by itself.
        m_pages.hangOn("Sohu");
        search("kw");
        ASSERT_TRUE(Wait::until([&] { return results()->searchProgress()->value() == 3; }));
        // The second round waits for a second held request, since the first round's request is
        // already counted.
        ASSERT_TRUE(m_pages.waitForHeld("Sohu", byKey ? 2 : 1));
        EXPECT_TRUE(fast()->stopButton()->isEnabled());
        EXPECT_TRUE(fast()->stopAction()->isEnabled());
        EXPECT_TRUE(results()->searchStatus()->text().startsWith(QStringLiteral("正在搜索 Sohu")));
        if (byKey) {
            fast()->stopAction()->trigger(); // what Esc does
        } else {
            fast()->stopButton()->click();
        }
        // Stopping keeps the rows already found and records Sohu as stopped, then disables the
        // button again.
        ASSERT_TRUE(waitForWorkers());
        EXPECT_EQ(captions(mainList()),
                  (QList<QByteArray>{"http://Yahoo/1", "http://Sina/1", "http://Sohu2/1"}));
        EXPECT_EQ(results()->searchStatus()->text(),
                  QStringLiteral("共 3 条结果 · 4 个引擎：3 正常，1 已停止"));
        EXPECT_FALSE(fast()->stopButton()->isEnabled());
    }
    EXPECT_EQ(fast()->stopAction()->shortcut(), QKeySequence(Qt::Key_Escape));
}

TEST_F(FastSearchUi, NewSearchReplacesTheOneStillRunning)
{
    for (const char* s : {"Yahoo", "Sina", "Sohu", "Sohu2"})
        m_pages.serve(s, 1);
    // The first search hangs on Sohu; the second must not wait for it.
    m_pages.hangOn("Sohu");
    search("first");
    ASSERT_TRUE(m_pages.waitForHeld("Sohu"));
    // An empty name holds nothing more, so the second search runs through.
    m_pages.hangOn("");
    search("second");
    ASSERT_TRUE(waitForWorkers());
    // The old held request is released only after the new search has finished, and its rows must
    // not join the new list.
    m_pages.release();
    ASSERT_TRUE(Wait::until([&] { return m_window->searchWorkers()->running() == 0; }));
    // processEvents lets any late signal from the old worker arrive before the list is checked.
    QApplication::processEvents();
    EXPECT_EQ(captions(mainList()), (QList<QByteArray>{"http://Yahoo/1", "http://Sina/1",
                                                       "http://Sohu/1", "http://Sohu2/1"}));
}

TEST_F(FastSearchUi, EngineSelfTestFromTheHelpMenu)
{
    m_pages.serve("Yahoo", 2);
    m_pages.servePage("Sina", "<html>markers gone</html>");
    QAction* selfTest = act(Command::EngineSelfTest);
    ASSERT_TRUE(selfTest);
    EXPECT_EQ(selfTest->text(), "引擎自检");
    selfTest->trigger();
    auto* dialog = m_window->findChild<SelfTestDialog*>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(Wait::until([&] { return dialog->isDone(); }));
    // Every engine section the workers query that the folder defines or not: nine here are
    // served by the loopback server, the rest have no address at all.
    QStringList yahoo, sina;
    for (int row = 0; row < dialog->table()->rowCount(); ++row) {
        const QString section = dialog->table()->item(row, 0)->text();
        if (section == "Yahoo")
            yahoo = {dialog->table()->item(row, 1)->text(), dialog->table()->item(row, 2)->text()};
        if (section == "Sina")
            sina = {dialog->table()->item(row, 1)->text(), dialog->table()->item(row, 2)->text()};
    }
    // Yahoo served two rows. Sina's page lacks the markers its rule needs, so it reads as no
    // results with zero rows.
    EXPECT_EQ(yahoo, (QStringList{"正常", "2"}));
    EXPECT_EQ(sina, (QStringList{"无结果", "0"}));
    // The summary names every engine that failed; it wraps, so the dialog fits a 1280 x 800
    // screen with its close button.
    QApplication::processEvents();
    // The summary names every failed engine and is long, yet it wraps so the dialog fits the
    // stated screen.
    EXPECT_GT(dialog->findChild<QLabel*>("engineReportSummary")->text().size(), 150);
    EXPECT_LE(dialog->minimumSizeHint().width(), 1280);
    EXPECT_LE(dialog->frameGeometry().width(), 1280);
    EXPECT_LE(dialog->frameGeometry().height(), 800);
    dialog->close();
}

TEST_F(FastSearchUi, AppearanceFromTheSettingsReachesTheList)
{
    ListAppearance look = m_window->listAppearance();
    look.urlColor = QColor(1, 2, 3);
    look.font.setPointSize(14);
    look.detailColor = QColor(4, 5, 6);
    // Colour, font and detail colour set in the appearance reach the view and the model's
    // foreground role.
    m_window->setListAppearance(look);
    EXPECT_EQ(results()->view()->detailColor(), QColor(4, 5, 6));
    fill(mainList(), {ResultRow{"http://a/", {}}});
    EXPECT_EQ(mainList()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(1, 2, 3));
    EXPECT_EQ(results()->view()->font().pointSize(), 14);
}

TEST_F(FastSearchUi, SaveProposesTheKeywordAndAppendsKvx)
{
    fast()->keywordBox()->setEditText("mp3");
    fill(mainList(), {ResultRow{"http://a/", {"t", "e", "m", "B"}}});
    // The answer has no extension, so .KVX is appended. The proposed name is the typed keyword,
    // and each record line is the caption and cells joined by commas and ended by CRLF.
    m_answer = m_dir.filePath("saved");
    act(Command::ToolbarSaveRecords)->trigger();
    EXPECT_EQ(m_proposed, "mp3");
    EXPECT_EQ(m_dir.readFile("saved.KVX"), "http://a/,t,e,m,B\r\n");

    m_answer = m_dir.filePath("menu.KVX");
    // A name already ending in .KVX still gets the extension appended.
    act(Command::SaveRecords)->trigger();
    EXPECT_TRUE(QFile::exists(m_dir.filePath("menu.KVX.KVX")));

    // A cancelled dialog saves nothing and raises no error.
    m_answer.clear(); // cancelled
    act(Command::ToolbarSaveRecords)->trigger();
    EXPECT_TRUE(m_errors.isEmpty());
    EXPECT_EQ(m_messages, (QStringList{"已保存 1 条记录到 " + m_dir.filePath("saved.KVX"),
                                       "已保存 1 条记录到 " + m_dir.filePath("menu.KVX.KVX")}));
}

TEST_F(FastSearchUi, FailedSaveReportsAndLosesNothing)
{
    // One path runs through a plain file and the other names an existing folder. Both report an
    // error, the folder's contents survive, and the list keeps its row.
    m_dir.createFile("plain", "a file, not a folder");
    m_dir.createFile("taken.KVX/inside", "a folder where the record file would go");
    fill(mainList(), {ResultRow{"http://a/", {"t"}}});
    for (const char* name : {"plain/sub", "taken"}) {
        m_answer = m_dir.filePath(name);
        act(Command::ToolbarSaveRecords)->trigger();
    }
    EXPECT_EQ(m_errors.size(), 2);
    EXPECT_EQ(m_dir.readFile("taken.KVX/inside"), "a folder where the record file would go");
    EXPECT_EQ(mainList()->rowCount(), 1);
}

TEST_F(FastSearchUi, OpenReplacesAppendAddsAndWhatHoldsNoRecordIsRefused)
{
    // The second record has seven fields, more than the list's six columns, so opening adds a
    // column.
    m_dir.createFile("r.KVX", "http://a/,t,e,m,d\r\nhttp://b/,t2,e,m,d,x,y\r\n");
    QByteArray noise;
    // 4096 bytes computed from the index, tried as a record file next to an empty file and a
    // missing one.
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 7919 + 13) % 256);
    m_dir.createFile("noise.KVX", noise);
    m_dir.createFile("empty.KVX", "");
    QStringList questions;
    // Starts from the standard dialogs and replaces error, open and question, so each step can
    // answer the question as it needs.
    PageDialogs dialogs = PageDialogs::standard();
    dialogs.error = [this](QWidget*, const QString& text) { m_errors.append(text); };
    dialogs.openFileName = [this](QWidget*, const QString&) { return m_answer; };
    bool yes = false;
    dialogs.question = [&](QWidget*, const QString& text) {
        questions.append(text);
        return yes;
    };
    results()->setDialogs(dialogs);

    // A search's rows are unsaved: opening asks first, and "no" keeps them.
    m_pages.serve("Yahoo", 1);
    search("kw");
    ASSERT_TRUE(waitForWorkers());
    m_answer = m_dir.filePath("r.KVX");
    act(Command::ToolbarOpenRecords)->trigger();
    // Opening over a search's rows asks first; answering no leaves the list as it was.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(captions(mainList()), QList<QByteArray>{"http://Yahoo/1"});
    yes = true;
    act(Command::OpenRecords)->trigger();
    EXPECT_EQ(captions(mainList()), (QList<QByteArray>{"http://a/", "http://b/"}));
    EXPECT_TRUE(results()->searchStatus()->text().isEmpty());
    EXPECT_EQ(mainList()->columnCount(), 7); // an untitled column for the extra field
    EXPECT_EQ(mainList()->index(1, 6).data().toString(), "y");

    // Opened rows are saved rows: opening again asks nothing and replaces them.
    act(Command::OpenRecords)->trigger();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(mainList()->rowCount(), 2);
    act(Command::AppendRecords)->trigger();
    EXPECT_EQ(captions(mainList()),
              (QList<QByteArray>{"http://a/", "http://b/", "http://a/", "http://b/"}));

    // Each refused file is tried by append and then by open, giving two errors per file and six in
    // all. The list keeps its four rows and seven columns.
    for (const char* refused : {"noise.KVX", "empty.KVX", "missing.KVX"}) {
        m_answer = m_dir.filePath(refused);
        act(Command::AppendRecords)->trigger();
        act(Command::OpenRecords)->trigger();
    }
    ASSERT_EQ(m_errors.size(), 6);
    EXPECT_TRUE(m_errors[0].contains("noise.KVX")) << m_errors[0].toStdString();
    EXPECT_TRUE(m_errors[2].contains("empty.KVX"));
    EXPECT_EQ(m_errors[4], "File cannot be opened");
    EXPECT_EQ(mainList()->rowCount(), 4);
    EXPECT_EQ(mainList()->columnCount(), 7);

    m_answer.clear();
    // A cancelled open changes nothing.
    act(Command::ToolbarOpenRecords)->trigger();
    EXPECT_EQ(mainList()->rowCount(), 4);
}

// A list view's key press, as the user gives it.
void press(QWidget* view, Qt::Key key)
{
    // Sent straight to the view as a key press with no modifier.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

TEST_F(FastSearchUi, RowsOfAFastEngineShowBeforeASlowFirstOneAndTheSelectionStays)
{
    m_pages.serve("Yahoo", 2);
    m_pages.serve("Sina", 2);
    m_pages.serve("Sohu", 1);
    m_pages.serve("Sohu2", 1);
    // Yahoo, first in engine order, is held so the other engines' rows arrive first.
    m_pages.hangOn("Yahoo");
    search("kw");
    ASSERT_TRUE(Wait::until([&] { return mainList()->rowCount() == 4; }));
    ASSERT_TRUE(m_pages.waitForHeld("Yahoo"));
    EXPECT_EQ(captions(mainList()), (QList<QByteArray>{"http://Sina/1", "http://Sina/2",
                                                       "http://Sohu/1", "http://Sohu2/1"}));
    // Row 1 is Sina's second row. When Yahoo's two rows are inserted above it, the selection must
    // follow that row to 1 + 2 = 3.
    results()->view()->selectRow(1);
    EXPECT_EQ(results()->urlLink()->url(), "http://Sina/2");
    m_pages.release();
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(captions(mainList()),
              (QList<QByteArray>{"http://Yahoo/1", "http://Yahoo/2", "http://Sina/1",
                                 "http://Sina/2", "http://Sohu/1", "http://Sohu2/1"}));
    const QModelIndexList selected = results()->view()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 3);
    EXPECT_EQ(results()->view()->currentIndex().row(), 3);
}

TEST_F(FastSearchUi, ThreeEnginesFindingOneAddressMakeOneRow)
{
    // The name lines, written straight after their loopback sections, give Sina and Sohu display
    // names.
    m_dir.createFile("fastsearch.dat", loopbackSection("Yahoo", m_pages.base()) +
                                           loopbackSection("Sina", m_pages.base()) + "name=必应\n" +
                                           loopbackSection("Sohu", m_pages.base()) + "name=360\n" +
                                           loopbackSection("Sohu2", m_pages.base()));
    // Yahoo's third row, Sina's row and Sohu's second row differ only in www, scheme, trailing
    // slash and a utm_source query, so all three merge into one row.
    m_pages.servePage("Yahoo", listPage({{"http://a.cn/", "A", "da"},
                                         {"http://b.cn/", "B", "db"},
                                         {"http://www.same.cn/", "Same", "from yahoo"}})
                                   .toStdString());
    m_pages.servePage("Sina",
                      listPage({{"https://same.cn", "Same too", "from bing"}}).toStdString());
    m_pages.servePage("Sohu", listPage({{"http://c.cn/", "C", "dc"},
                                        {"http://same.cn/?utm_source=x", "Same 3", "from 360"}})
                                  .toStdString());
    // The engine whose only row joins a listed one answers last: the counts still follow it.
    m_pages.hangOn("Sina");
    search("kw");
    // Four rows show before Sina answers, because its only row will merge into one already listed.
    ASSERT_TRUE(Wait::until([&] { return mainList()->rowCount() == 4; }));
    ASSERT_TRUE(m_pages.waitForHeld("Sina"));
    m_pages.release();
    ASSERT_TRUE(waitForWorkers());
    // The merged row keeps the first engine's caption, title and place.
    EXPECT_EQ(captions(mainList()), (QList<QByteArray>{"http://a.cn/", "http://b.cn/",
                                                       "http://www.same.cn/", "http://c.cn/"}));
    const QList<Markup::Piece> engines = Markup::parse(mainList()->index(2, 2).data().toString());
    QString names;
    for (const Markup::Piece& piece : engines)
        names += piece.text;
    EXPECT_EQ(names, QStringLiteral("Yahoo! · 必应 · 360"));
    EXPECT_EQ(mainList()->index(2, 1).data().toString(), "Same"); // the first engine's title
    // The status line counts 4 rows with 2 duplicates merged; Sohu2 has no page served, so it
    // reads as page not found.
    EXPECT_EQ(
        results()->searchStatus()->text(),
        QStringLiteral("共 4 条结果（合并 2 条重复） · 4 个引擎：3 正常，1 页面不存在（Sohu2）"));
    // The others' words are in the information bar.
    results()->view()->selectRow(2);
    EXPECT_TRUE(
        results()->details()->toPlainText().contains(QStringLiteral("必应: Same too\nfrom bing")))
        << results()->details()->toPlainText().toStdString();

    // Combined: what most engines found first; the choice is kept in the settings.
    QComboBox* order = results()->orderBox();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->currentText(), QStringLiteral("按引擎"));
    // setCurrentIndex alone does not emit activated, so the signal is raised by hand, as a user's
    // pick would raise it.
    order->setCurrentIndex(1);
    emit order->activated(1);
    // The combined order puts the row three engines found first, and the selection follows it from
    // row 2 to row 0.
    EXPECT_EQ(captions(mainList()), (QList<QByteArray>{"http://www.same.cn/", "http://a.cn/",
                                                       "http://c.cn/", "http://b.cn/"}));
    EXPECT_EQ(results()->view()->selectionModel()->selectedRows().value(0).row(), 0);
    // Reopening the window shows the combined order came back from the settings.
    closeWindow();
    window();
    EXPECT_EQ(results()->orderBox()->currentText(), QStringLiteral("按综合"));
}

TEST_F(FastSearchUi, NextPageAsksEveryEngineThatCanGiveMore)
{
    // The page lines give Yahoo a page number and Sina an offset. Sohu has none, so it cannot give
    // more and is not asked again.
    m_dir.createFile("fastsearch.dat",
                     loopbackSection("Yahoo", m_pages.base()) + "page=&page={page}\n" +
                         loopbackSection("Sina", m_pages.base()) + "page=&page={offset}\n" +
                         loopbackSection("Sohu", m_pages.base()));
    // Sohu2 is switched off so it takes no part.
    m_dir.createFile("fastsetup.dat", "[Sohu2]\nnum=0\n");
    for (const char* s : {"Yahoo", "Sina", "Sohu"})
        m_pages.serve(s, 1);
    QPushButton* next = results()->nextPageButton();
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->isEnabled());
    search("kw");
    ASSERT_TRUE(waitForWorkers());
    ASSERT_TRUE(next->isEnabled());
    // The request log is cleared so the check below sees only the next-page requests.
    m_pages.clear();
    m_pages.hangOn("Yahoo");
    next->click();
    ASSERT_TRUE(m_pages.waitForHeld("Yahoo"));
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(results()->nextPage()); // while the page is fetched, nothing more
    m_pages.release();
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(m_pages.sortedSections(), (std::vector<std::string>{"Sina", "Yahoo"}));
    // The second page asked Yahoo for page 2 and Sina for offset 10, and its rows are appended
    // after the first page's.
    EXPECT_EQ(captions(mainList()),
              (QList<QByteArray>{"http://Yahoo/1", "http://Sina/1", "http://Sohu/1",
                                 "http://Yahoo/2/1", "http://Sina/10/1"}));

    // PageDown on the last row asks for the page after.
    m_pages.clear();
    results()->view()->setCurrentIndex(mainList()->index(mainList()->rowCount() - 1, 0));
    // PageDown on the last row asks for page 3 and offset 20, adding two rows for seven in all.
    press(results()->view(), Qt::Key_PageDown);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(mainList()->rowCount(), 7);
    EXPECT_EQ(captions(mainList()).mid(5),
              (QList<QByteArray>{"http://Yahoo/3/1", "http://Sina/20/1"}));
}

TEST_F(FastSearchUi, KeywordHistoryIsKeptAndCanBeCleared)
{
    for (const char* s : {"Yahoo", "Sina", "Sohu", "Sohu2"})
        m_pages.serve(s, 1);
    // The third keyword is the first one with blanks around it. It adds no item, so the history
    // holds two items, while the edit text stays as typed.
    for (const char* keyword : {"first", "second", " first "}) {
        search(QString::fromUtf8(keyword));
        ASSERT_TRUE(waitForWorkers());
    }
    QComboBox* box = fast()->keywordBox();
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), "first");
    EXPECT_EQ(box->itemText(1), "second");
    EXPECT_EQ(box->currentText(), " first ");
    // Offered as the user types.
    EXPECT_EQ(box->completer()->model(), box->model());

    // The history survives reopening the window, and so does clearing it.
    closeWindow();
    window();
    box = fast()->keywordBox();
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(1), "second");
    fast()->clearHistoryButton()->click();
    EXPECT_EQ(box->count(), 0);
    closeWindow();
    window();
    EXPECT_EQ(fast()->keywordBox()->count(), 0);
}

TEST_F(FastSearchUi, DeleteRemovesTheSelectedRows)
{
    fill(mainList(), {ResultRow{"http://a/", {"a"}}, ResultRow{"http://b/", {"b"}},
                      ResultRow{"http://c/", {"c"}}, ResultRow{"http://d/", {"d"}}});
    QItemSelectionModel* selection = results()->view()->selectionModel();
    // Rows 0 and 2 are selected together; Delete removes both at once, leaving the second and
    // fourth rows.
    selection->select(mainList()->index(0, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(mainList()->index(2, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    press(results()->view(), Qt::Key_Delete);
    EXPECT_EQ(captions(mainList()), (QList<QByteArray>{"http://b/", "http://d/"}));
    results()->view()->selectRow(1);
    QAction* remove = results()->command(Command::ListRemove);
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->text(), QStringLiteral("删除"));
    EXPECT_TRUE(results()->listMenu()->actions().contains(remove));
    // The list menu's delete command removes the selected row the same way.
    remove->trigger();
    EXPECT_EQ(captions(mainList()), QList<QByteArray>{"http://b/"});
}

} // namespace

#include "fastsearchpage_test.moc"
