// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/fakewebview.h"
#include "browser/tabmanager.h"
#include "category/auxhosts.h"
#include "category/ui/auxsearchpage.h"
#include "category/ui/categorypage.h"
#include "category/ui/domainpage.h"
#include "common/searchtesting.h"
#include "common/tempdir.h"
#include "common/ui/mainwindowfixture.h"
#include "common/wait.h"
#include "platform/appdir.h"
#include "platform/registry.h"
#include "search/ui/fastsearchpage.h"
#include "search/ui/newspage.h"
#include "search/ui/resultlistmodel.h"
#include "search/ui/resultspage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace SearchTesting;

// Readable failures for QString comparisons.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// gtest picks this overload by argument type, so a failed QUrl comparison prints the whole address
// as text.
void PrintTo(const QUrl& url, std::ostream* os)
{
    *os << url.toString().toStdString();
}

namespace {

// A program folder with its own websearch.dat, and engines and news sources on a loopback
// page server; messages and the system's open action are recorded instead of shown.
class CategoryPagesTest : public QObject, public MainWindowFixture
{
    Q_OBJECT
  public slots:
    // The system's open action.
    void open(const QUrl& url) { m_shell.append(url); }

  protected:
    // The base fixture's SetUp runs first; the files below go into m_dir, the program folder the
    // window reads.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Eight engine sections in list order, a.test through h.test; only 163net and sina have a
        // URL2, so only their addresses get a parameter after the keyword, as the tabs test
        // expects.
        m_dir.createFile("websearch.dat", "[163net]\nURL=http://a.test/s?q=\nURL2=&x=1\n"
                                          "[263net]\nURL=http://b.test/?w=\n"
                                          "[sina]\nURL=http://c.test/?k=\nURL2=&c=2\n"
                                          "[Yeah]\nURL=http://d.test/?q=\n"
                                          "[sohu]\nURL=http://e.test/?q=\n"
                                          "[yahoocn]\nURL=http://f.test/?p=\n"
                                          "[yahootw]\nURL=http://g.test/?p=\n"
                                          "[lycoscn]\nURL=http://h.test/?p=\n");
        QByteArray definitions;
        // Two special-search sources and four news sources, each pointed at the loopback page
        // server's base so that their requests reach m_pages and show up in its targets.
        for (const char* section : {"DelphiVCL", "astalavista", "Fastyeahnews", "FastsinaGSDP",
                                    "FastsinaHotnew", "Fastsinaspnew"})
            definitions += loopbackSection(section, m_pages.base());
        m_dir.createFile("fastsearch.dat", definitions);
        // Sends QDesktopServices::openUrl for these schemes to the open slot, so the links are
        // recorded in m_shell instead of reaching the system; the slot name must match the slot
        // declared above.
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // The window is closed first, then the handlers are removed, so QDesktopServices keeps no
    // pointer to this fixture once it is gone.
    void TearDown() override
    {
        closeWindow();
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        MainWindowFixture::TearDown();
    }
    // Runs on the new window: starts its browser and swaps the message dialogs of both pages for a
    // recorder.
    void windowMade(MainWindow& window) override
    {
        window.startBrowser();
        QApplication::processEvents(); // the link commands are connected once all exist
        PageDialogs dialogs;
        // Records each message instead of showing a modal box, so a test can go on and compare
        // m_messages afterwards.
        dialogs.message = [this](QWidget*, const QString& text) { m_messages.append(text); };
        window.auxSearchPage()->setDialogs(dialogs);
        window.domainPage()->setDialogs(dialogs);
    }
    // Finds a window descendant by object name; a missing one records a non-fatal failure that
    // names it and yields nullptr.
    template <typename T> T* child(const char* name)
    {
        T* widget = window().findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    TabManager& tabs() { return *window().tabManager(); }
    // The static_cast relies on every tab holding a FakeWebView, whose navigations the tests read.
    FakeWebView* view(int index) { return static_cast<FakeWebView*>(tabs().view(index)); }
    // What each tab from `first` on was asked to show, percent-escapes decoded.
    QStringList openedFrom(int first)
    {
        QStringList urls;
        for (int i = first; i < tabs().count(); ++i)
            urls.append(QUrl::fromPercentEncoding(view(i)->navigations.value(0).toUtf8()));
        return urls;
    }
    // In these tests 0 is the result list, 1 the browser and 2 the news list.
    int rightPages() { return window().rightPages()->currentIndex(); }
    void click(const char* name) { child<QAbstractButton>(name)->click(); }

    // true selects the news page's model, false the main result list's.
    ResultListModel* list(bool news)
    {
        return news ? window().newsPage()->model() : window().resultsPage()->model();
    }
    // Waits until both pages have no worker running and neither list has anything queued; false if
    // Wait::until gives up first.
    bool waitForWorkers()
    {
        return Wait::until([this] {
            return window().resultsPage()->activeWorkers() == 0 &&
                   window().newsPage()->activeWorkers() == 0 && list(false)->queued() == 0 &&
                   list(true)->queued() == 0;
        });
    }
    // Captions of every row, in row order, for comparing whole lists at once.
    QList<QByteArray> captions(bool news)
    {
        QList<QByteArray> out;
        for (int i = 0; i < list(news)->rowCount(); ++i)
            out.append(list(news)->row(i).caption);
        return out;
    }

    // The schemes whose open action is redirected for the life of each test.
    static constexpr const char* kSchemes[] = {"http", "https", "mailto", "file"};
    PageServer m_pages;
    // Each address handed to the system's open action, in the order they were opened.
    QList<QUrl> m_shell;
    QStringList m_messages;
};

// The file: address of name inside dir, as text, matching what openedFrom decodes.
QString local(const TestDir& dir, const char* name)
{
    return QUrl::fromLocalFile(dir.dirWithSlash() + QLatin1String(name)).toString();
}

// '1' gives true and any other character false, one entry per character; "101" gives {true, false,
// true}.
QList<bool> bits(const char* pattern)
{
    QList<bool> list;
    for (const char* p = pattern; *p; ++p)
        list.append(*p == '1');
    return list;
}

} // namespace

TEST_F(CategoryPagesTest, CategoryPageStartsOnChineseSitesWithEnginesZeroToFiveTicked)
{
    auto* categories = child<QComboBox>("categoryBox");
    // Nineteen categories, and the page starts on index 9.
    EXPECT_EQ(categories->count(), 19);
    EXPECT_EQ(categories->currentIndex(), 9);
    EXPECT_EQ(categories->currentText(), "网站搜索[中文]");
    auto* engines = child<QListWidget>("categoryEngines");
    // ASSERT, so that item(9) below is never read from a shorter list.
    ASSERT_EQ(engines->count(), 20);
    EXPECT_EQ(engines->item(9)->text(), "21CN  [简体]");
    // The start ticks are the first six of the twenty engines.
    EXPECT_EQ(window().categoryPage()->ticks(), bits("11111100000000000000"));
    EXPECT_TRUE(child<QLineEdit>("categoryConvertedKeyword")->isHidden());

    // Choosing a category applies its own ticks.
    categories->setCurrentIndex(16);
    EXPECT_EQ(engines->item(2)->text(), "DelphiPages [VCL控件]");
    // Category 16 has six engines, with ticks on 0, 1, 2 and 5.
    EXPECT_EQ(window().categoryPage()->ticks(), bits("111001"));
    categories->setCurrentIndex(9);
    // Returning to category 9 gives its own four ticks, not the six it started with.
    EXPECT_EQ(window().categoryPage()->ticks(), bits("11110000000000000000"));
}

TEST_F(CategoryPagesTest, SearchOpensOneNewTabPerTickedEngineInListOrder)
{
    CategoryPage* page = window().categoryPage();
    // Ticks engines 0, 2, 4, 5 and 7, that is 163net, sina, sohu, yahoocn and lycoscn, so hosts a,
    // c, e, f and h.
    page->setTicks(bits("10101101"));
    child<QLineEdit>("categoryKeyword")->setText("mp3  下载");
    const int before = tabs().count();
    click("categorySearchButton");

    EXPECT_EQ(rightPages(), 1);
    // Each of the two spaces becomes a '+', so the double space gives "++".
    EXPECT_EQ(child<QLineEdit>("categoryConvertedKeyword")->text(), "mp3++下载");
    // One new tab per ticked engine, five here, and the last one opened becomes current.
    EXPECT_EQ(tabs().count(), before + 5);
    EXPECT_EQ(tabs().currentIndex(), tabs().count() - 1);
    EXPECT_EQ(openedFrom(before),
              (QStringList{"http://a.test/s?q=mp3++下载&x=1", "http://c.test/?k=mp3++下载&c=2",
                           "http://e.test/?q=mp3++下载", "http://f.test/?p=mp3++下载",
                           "http://h.test/?p=mp3++下载"}));
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(CategoryPagesTest, SearchUsesTheSharedKeywordForm)
{
    QMenu* forms = window().fastSearchPage()->keywordFormMenu();
    // The fast search page owns the form menu, and this page's form button shows that same menu.
    EXPECT_EQ(child<QToolButton>("categoryFormButton")->menu(), forms);
    FastSearchPage* fast = window().fastSearchPage();
    EXPECT_TRUE(fast->keywordFormAction(KeywordForm::All)->isChecked());
    window().categoryPage()->setTicks(bits("1"));
    child<QLineEdit>("categoryKeyword")->setText("a b");

    // The form chosen on the fast search page shapes this page's keyword (the forms themselves
    // are the keyword test's table).
    fast->keywordFormAction(KeywordForm::Logic)->trigger();
    const int before = tabs().count();
    click("categorySearchButton");
    EXPECT_EQ(child<QLineEdit>("categoryConvertedKeyword")->text(), "a - b");
    EXPECT_EQ(openedFrom(before), QStringList{"http://a.test/s?q=a - b&x=1"});
    int checked = 0;
    for (QAction* item : forms->actions())
        checked += item->isChecked();
    // Exactly one form stays checked after the switch.
    EXPECT_EQ(checked, 1);
}

TEST_F(CategoryPagesTest, EmptyKeywordOpensNothingAndKeepsThePage)
{
    // Page 2 is shown first, so the check below proves an empty keyword leaves the page alone.
    window().rightPages()->setCurrentIndex(2);
    const int before = tabs().count();
    click("categorySearchButton");
    EXPECT_EQ(tabs().count(), before);
    EXPECT_EQ(rightPages(), 2);
    EXPECT_TRUE(m_messages.isEmpty());

    // With nothing ticked the browser page is shown all the same.
    window().categoryPage()->setTicks({});
    child<QLineEdit>("categoryKeyword")->setText("x");
    click("categorySearchButton");
    EXPECT_EQ(tabs().count(), before);
    // No tab is opened, yet the browser page is still shown.
    EXPECT_EQ(rightPages(), 1);
}

TEST_F(CategoryPagesTest, EmptyFieldsGiveTheirMessages)
{
    const QString keyword = "请填写搜索的关键字段";
    const QString domain = "请填写要注册域名的名称";
    const int before = tabs().count();

    // The five clicks below give, in order, the keyword message twice, the choose-an-engine
    // message while the stock type still reads the prompt, then the domain message twice.
    child<QLineEdit>("specialEdit")->clear();
    click("specialSearchButton");
    child<QComboBox>("stockType")->setEditText(QString());
    click("stockButton");
    EXPECT_EQ(rightPages(), 1); // the stock look-up shows the browser before it checks
    // Back to page 0, so the next check proves the second stock click also shows the browser.
    window().rightPages()->setCurrentIndex(0);
    child<QComboBox>("stockType")->setEditText("请选择...");
    click("stockButton");
    EXPECT_EQ(rightPages(), 1);
    child<QLineEdit>("domainEdit")->clear();
    click("domainCheckButton");
    child<QLineEdit>("commonNameEdit")->clear();
    click("commonNameButton");

    EXPECT_EQ(m_messages, (QStringList{keyword, keyword, "请选择搜索引擎", domain, domain}));
    EXPECT_EQ(tabs().count(), before);
    // None of the refused searches started a worker.
    EXPECT_EQ(window().resultsPage()->activeWorkers(), 0);
}

TEST_F(CategoryPagesTest, StockStartsWithPromptAndOpensItemFourWithCode0005)
{
    auto* stock = child<QComboBox>("stockType");
    EXPECT_EQ(stock->currentText(), "请选择...");
    // The editable box shows the prompt as text while no item is selected.
    EXPECT_EQ(stock->currentIndex(), -1);
    ASSERT_EQ(stock->count(), 7);
    EXPECT_EQ(stock->itemText(4), "香港股市[Sina]");
    EXPECT_EQ(child<QLineEdit>("stockCode")->text(), "99999999");

    stock->setCurrentIndex(4);
    child<QLineEdit>("stockCode")->setText("0005");
    const int before = tabs().count();
    click("stockButton");
    EXPECT_EQ(rightPages(), 1);
    // Item 4 puts the code into its symbol parameter.
    EXPECT_EQ(openedFrom(before),
              QStringList{QString(AuxHosts::SinaStock) +
                          "/cgi-bin/hk/stock/quote/q.cgi?symbol=0005&country=HK&option=1"});

    // An empty code leaves nothing in its place.
    stock->setCurrentIndex(1);
    child<QLineEdit>("stockCode")->clear();
    click("stockButton");
    EXPECT_EQ(openedFrom(before + 1),
              QStringList{QString(AuxHosts::SohuStock) + "/stock_image/realtime_table.php?code="});
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(CategoryPagesTest, DomainCheckNavigatesTheCurrentTabWithTickedDomainsInOrder)
{
    // Prefix shared by both domain-check addresses below; the ticked domains follow it.
    const QString start = QString(AuxHosts::Registrar) +
                          "/whois/mcheck.net?idUser=" + AuxHosts::RegistrarAccount +
                          "&query=example";
    // Two of the twelve domains, .com and .net, are ticked at start.
    EXPECT_EQ(window().domainPage()->domainTicks(), bits("110000000000"));
    child<QLineEdit>("domainEdit")->setText("example");
    const int before = tabs().count();
    window().rightPages()->setCurrentIndex(0);
    click("domainCheckButton");
    EXPECT_EQ(rightPages(), 1);
    // The check loads the current tab and opens no new one.
    EXPECT_EQ(tabs().count(), before);
    EXPECT_EQ(view(tabs().currentIndex())->url, start + "&com=.com&net=.net");

    // Ticks all twelve boxes; their parameters follow one another in a fixed order.
    for (QCheckBox* box : window().domainPage()->findChildren<QCheckBox*>())
        box->setChecked(true);
    click("domainCheckButton");
    EXPECT_EQ(view(tabs().currentIndex())->url,
              start + "&com=.com&net=.net&org=.org&cc=.cc&tv=.tv&sh=.sh&biz=.biz&info=.info"
                      "&netcn=.net.cn&govcn=.gov.cn&orgcn=.org.cn&comcn=.com.cn");
    EXPECT_EQ(tabs().count(), before);

    child<QLineEdit>("commonNameEdit")->setText("通用");
    click("commonNameButton");
    // The common-name check opens a new tab, unlike the domain check.
    EXPECT_EQ(openedFrom(before),
              QStringList{QString(AuxHosts::Registrar) + "/CNAddress/mcheck.jsp?idUser=" +
                          AuxHosts::RegistrarAccount + "&queryt=通用"});
}

TEST_F(CategoryPagesTest, AnonymousVisitWithThePromptOpensThePromptItself)
{
    EXPECT_TRUE(child<QRadioButton>("DelphiVCL")->isChecked());
    EXPECT_TRUE(child<QLineEdit>("specialEdit")->text().isEmpty());
    // Choosing this search fills the field with its prompt text.
    click("MnRB");
    EXPECT_EQ(child<QLineEdit>("specialEdit")->text(), "http://请输入要匿名访问的网址");
    const int before = tabs().count();
    // The prompt is not refused; it is appended to the address as it stands.
    click("specialSearchButton");
    EXPECT_EQ(rightPages(), 1);
    EXPECT_EQ(openedFrom(before),
              QStringList{QString(AuxHosts::AnonymousVisit) +
                          "/taker/cgi-bin/anon-www.cgi/http://请输入要匿名访问的网址"});

    click("Pingg");
    // Each choice puts its own prompt in the field.
    EXPECT_EQ(child<QLineEdit>("specialEdit")->text(), "http://请输入要进行评估的网站网址");
    child<QLineEdit>("specialEdit")->setText("http://example.test/");
    click("specialSearchButton");
    EXPECT_EQ(openedFrom(before + 1),
              QStringList{QString(AuxHosts::SiteEvaluation) +
                          "/bin/go?istate=start&util=page_summary&url=http://example.test/"});
}

TEST_F(CategoryPagesTest, SpecialSearchesFillTheMainListWithTheTypedText)
{
    // DelphiVCL serves two result rows and astalavista one.
    m_pages.serve("DelphiVCL", 2);
    m_pages.serve("astalavista", 1);
    // This choice queries the astalavista source, as the recorded targets show.
    click("Crksoft");
    EXPECT_EQ(child<QLineEdit>("specialEdit")->text(), "请输入要软件名称[英文]");
    child<QLineEdit>("specialEdit")->setText("zip");
    // The browser is shown first, so the check below proves the search switches to the result
    // list.
    window().rightPages()->setCurrentIndex(1);
    click("specialSearchButton");
    EXPECT_EQ(rightPages(), 0);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(captions(false), QList<QByteArray>{"http://astalavista/1"});

    click("DelphiVCL");
    child<QLineEdit>("specialEdit")->setText("grid");
    click("specialSearchButton");
    EXPECT_EQ(list(false)->rowCount(), 0); // cleared at once
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(captions(false), (QList<QByteArray>{"http://DelphiVCL/1", "http://DelphiVCL/2"}));
    // Each request carries the typed text as q and n=1, in the order the searches ran.
    EXPECT_EQ(m_pages.targets(),
              (std::vector<std::string>{"/astalavista?q=zip&n=1", "/DelphiVCL?q=grid&n=1"}));

    // Blanks are not refused.
    child<QLineEdit>("specialEdit")->setText("  ");
    click("specialSearchButton");
    // A worker starts even for a keyword of blanks.
    EXPECT_EQ(window().resultsPage()->activeWorkers(), 1);
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(m_messages.isEmpty());
    // Special searches never touch the news list.
    EXPECT_TRUE(captions(true).isEmpty());
}

TEST_F(CategoryPagesTest, NewsButtonsFillTheNewsListWithTheirDigests)
{
    // Each button and the first news source it reads.
    const struct
    {
        const char* button;
        const char* firstSource;
    } cases[] = {{"newsFlashButton", "Fastyeahnews"},
                 {"stockNewsButton", "FastsinaGSDP"},
                 {"gameNewsButton", "FastsinaHotnew"},
                 {"sportsNewsButton", "Fastsinaspnew"}};
    for (const auto& c : cases) {
        // One row from that source, so its caption is the first in the news list.
        m_pages.serve(c.firstSource, 1);
        window().rightPages()->setCurrentIndex(0);
        click(c.button);
        EXPECT_EQ(rightPages(), 2) << c.button;
        ASSERT_TRUE(waitForWorkers()) << c.button;
        // value(0) yields an empty array when no row came, so the comparison fails instead of
        // reading past the list.
        EXPECT_EQ(captions(true).value(0), QByteArray("http://") + c.firstSource + "/1")
            << c.button;
    }
    // The news buttons never touch the main result list.
    EXPECT_TRUE(captions(false).isEmpty());
}

TEST_F(CategoryPagesTest, LinkCommandsOpenTheirTargets)
{
    const int before = tabs().count();
    // Both home commands open the home page through the system, as the two equal entries below
    // show.
    for (Command link : {Command::BrowserHome, Command::ProductHomePage, Command::BrowserMail})
        window().command(link)->trigger();
    for (const char* name : {"productBanner", "webBanner"}) {
        auto* picture = child<QWidget>(name);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->cursor().shape(), Qt::PointingHandCursor) << name;
        // Releasing the left button on a banner opens its target.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &release);
    }
    const QUrl home(AuxHosts::HomePage);
    EXPECT_EQ(m_shell, (QList<QUrl>{home, home, QUrl(AuxHosts::MakerMail),
                                    QUrl(AuxHosts::SecondSite), QUrl(AuxHosts::OutsideSite)}));
    EXPECT_EQ(m_shell.value(2).scheme(), "mailto");
    // Every link above went to the system and none to a tab.
    EXPECT_EQ(tabs().count(), before);

    window().rightPages()->setCurrentIndex(0);
    // This command shows the browser page.
    window().command(Command::ToolbarTextMessage)->trigger();
    EXPECT_EQ(rightPages(), 1);
    window().command(Command::TextMessage)->trigger();
    window().command(Command::BrowserTextMessage)->trigger();
    EXPECT_TRUE(window().leftPages()->isVisibleTo(&window()));
    window().rightPages()->setCurrentIndex(0);
    window().command(Command::HelpTopics)->trigger();
    // Help hides the left pages that the text-message commands had shown.
    EXPECT_FALSE(window().leftPages()->isVisibleTo(&window()));
    EXPECT_EQ(rightPages(), 1);
    window().command(Command::ToolbarHelp)->trigger();
    EXPECT_FALSE(window().leftPages()->isVisibleTo(&window()));

    const QString phone = local(m_dir, "Mphone.htm");
    const QString help = local(m_dir, "help.htm");
    // The three text-message commands each open the phone page in a new tab, and the two help
    // commands each open the help page.
    EXPECT_EQ(openedFrom(before), (QStringList{phone, phone, phone, help, help}));
    EXPECT_EQ(tabs().currentIndex(), tabs().count() - 1);
}

#include "categorypages_test.moc"
