// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/ui/mainwindowfixture.h"
#include "net/httpclient.h"
#include "platform/appdir.h"
#include "platform/ini.h"
#include "platform/registry.h"
#include "settings/settingsstore.h"
#include "settings/ui/optionsdialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Display names for seven engine sections, written as fastsearch.dat; sections of other categories
// are left out so that their lines show empty.
const QByteArray Names = "[Yahoo]\nname=雅虎\n[Sina]\nname=新浪\n[Sohu]\nname=搜狐\n"
                         "[Sohu2]\nname=搜狐网页\n[YahooWeb]\nname=雅虎网页\n[china]\n"
                         "name=中华网\n[163]\nname=网易\n";

// A program folder with the engine files, a registry store of its own, and the main window.
class OptionsTest : public MainWindowFixture
{
  protected:
    // The fixture's folder plays the program folder: the engine files go there, and a Quorvane.ini
    // written there is the file beside the executable.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        m_dir.createFile("fastsearch.dat", Names);
        // Only Yahoo and Sina have flags, both 1; a missing flag counts as on, so every engine
        // starts ticked.
        m_dir.createFile("fastsetup.dat", "[Yahoo]\nnum=1\n[Sina]\nnum=1\n");
    }
    void TearDown() override
    {
        // The dialog is a child of the main window; deleting it here, before the fixture removes
        // the window, keeps the window from deleting it first and leaving m_form dangling.
        m_form.reset();
        MainWindowFixture::TearDown();
    }
    // The window on the main window, with the message box recorded instead of shown.
    OptionsDialog& form()
    {
        // Made on first use, so a test can write Quorvane.ini or set the registry command before
        // the dialog loads them.
        if (!m_form) {
            m_form = std::make_unique<OptionsDialog>(&window());
            // Records each message so that tests can count them without a modal box blocking the
            // run.
            m_form->setMessageBox([this](const QString& text, QWidget*) { m_messages << text; });
        }
        return *m_form;
    }
    template <class T> T* control(const char* name)
    {
        // Found by object name; a missing widget is reported together with the name that was asked
        // for.
        T* widget = form().findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    void click(const char* name) { control<QPushButton>(name)->click(); }
    void pickCategory(const char* radio) { control<QRadioButton>(radio)->click(); }
    QListWidget* list() { return control<QListWidget>("engineList"); }
    QList<bool> ticks()
    {
        QList<bool> result;
        // Check states in list order, true for Checked.
        for (int i = 0; i < list()->count(); ++i)
            result.append(list()->item(i)->checkState() == Qt::Checked);
        return result;
    }
    void setTick(int line, bool on)
    {
        list()->item(line)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // The user's settings file, where the window writes.
    QString settingsPath() const { return m_userData.filePath("Quorvane.ini"); }
    bool settingsExist() const { return QFile::exists(settingsPath()); }

    std::unique_ptr<OptionsDialog> m_form;
    QStringList m_messages;
};

TEST_F(OptionsTest, OpensOnTheEnginesPageWithTheFirstCategory)
{
    OptionsDialog& f = form();
    EXPECT_EQ(f.windowTitle(), "Vantorin设置");
    // The window size and the stays-on-top flag are checked as fixed values.
    EXPECT_EQ(f.size(), QSize(594, 349));
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    auto* pages = control<QTabWidget>("optionPages");
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions << pages->tabText(i);
    EXPECT_EQ(captions, (QStringList{"字体设置", "网络设置", "快速搜索引擎", "其它设置"}));
    EXPECT_EQ(pages->currentWidget()->objectName(), "enginesPage");
    EXPECT_TRUE(control<QRadioButton>("websearch2")->isChecked());
    EXPECT_EQ(control<QPushButton>("saveEnginesButton")->text(), "保存 网站搜索[中文] 设置");
    QStringList names;
    for (int i = 0; i < list()->count(); ++i)
        names << list()->item(i)->text();
    // The first category lists Yahoo, Sina, Sohu and Sohu2, by their names from Names.
    EXPECT_EQ(names, (QStringList{"雅虎", "新浪", "搜狐", "搜狐网页"}));
    EXPECT_EQ(control<QCheckBox>("askOnExitBox")->text(), "关闭\" Vantorin\"时总是提示");
    EXPECT_FALSE(control<QCheckBox>("useBrowserBox")->isChecked());
    EXPECT_TRUE(control<QLineEdit>("browserCommandEdit")->text().isEmpty());
    // The password is masked, and the window says where it is kept.
    EXPECT_EQ(control<QLineEdit>("proxyPassword")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(control<QLabel>("passwordPlace")->text().contains("设置文件"));
}

TEST_F(OptionsTest, OpenAndConfirmWritesBackTheSameValues)
{
    // Bytes that the character set cannot show must survive too.
    m_dir.createFile("Quorvane.ini",
                     "[hintform]\ncloseapp=0\ncloseall=1\n[formstate]\nmax=0\n"
                     "[Font]\nFontName=Courier\nFontSize=14\nFontItalic=1\nFontName2=Arial\n"
                     "FontSize2=10\n"
                     "Font2_Color=255\n[URL]\nURL_Color=-2147483643\n[Mainpan]\n"
                     "Mainpan_Color=12632256\n[netproxy]\nUse_Proxy=1\nProxyServer=10.0.0.1\n"
                     "ProxyUsername=\xe7\x94\xa8\xe6\x88\xb7\nProxyPassword=p\xff\xfe\n"
                     "ProxyPort=8080\n");
    // A registry command that must reach OldSet and must itself stay unchanged, since the box is
    // not ticked.
    Registry::SetHttpOpenCommand("\"/usr/bin/web\" %1");
    // The values as loaded, including the 0xff 0xfe password bytes, which an untouched field must
    // write back as loaded.
    const Settings::Values before = Settings::Store().readAll();

    click("confirmButton");

    EXPECT_EQ(form().result(), QDialog::Accepted);
    Settings::Values expected = before;
    // Confirm copies the current registry command into OldSet; that is the only field expected to
    // change.
    expected.oldSet = "\"/usr/bin/web\" %1";
    EXPECT_EQ(Settings::Store().readAll(), expected);
    EXPECT_EQ(Registry::GetHttpOpenCommand(), "\"/usr/bin/web\" %1");
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(OptionsTest, WithoutAFileConfirmWritesTheDefaults)
{
    // Defaults go to the user's settings file, and no file is created in the program folder.
    click("confirmButton");
    Settings::Values expected = Settings::Values::defaults();
    EXPECT_EQ(Settings::Store().readAll(), expected);
    EXPECT_EQ(IniFile(settingsPath()).readString("Font", "FontSize"), "9");
    EXPECT_FALSE(QFile::exists(m_dir.filePath("Quorvane.ini")));
}

TEST_F(OptionsTest, ExitWritesNothing)
{
    // Changes made in the window are dropped when it is left with the quit button.
    control<QCheckBox>("maximizedBox")->setChecked(false);
    control<QCheckBox>("useBrowserBox")->setChecked(true);
    click("quitButton");
    EXPECT_EQ(form().result(), QDialog::Rejected);
    EXPECT_FALSE(settingsExist());
    // Ticking the box writes no registry key until confirm.
    EXPECT_FALSE(Registry::keyExists(Registry::HttpOpenCommandKey));
}

TEST_F(OptionsTest, CategorySwitchingLosesUnsavedTicks)
{
    EXPECT_EQ(ticks(), (QList<bool>{true, true, true, true}));
    setTick(0, false);
    setTick(3, false);
    // Switching category reloads the list from the files, so the two unticks that were not saved
    // are lost.
    pickCategory("weben");
    EXPECT_EQ(control<QPushButton>("saveEnginesButton")->text(), "保存 网站搜索[英文] 设置");
    // GoogleEn, YahooEn, Excite, GoCom have no name in this folder: empty lines.
    ASSERT_EQ(list()->count(), 4);
    EXPECT_TRUE(list()->item(0)->text().isEmpty());
    pickCategory("websearch2");
    EXPECT_EQ(ticks(), (QList<bool>{true, true, true, true}));
    // The flags file still has Yahoo at 1: only the save button writes it.
    EXPECT_EQ(IniFile(m_dir.filePath("fastsetup.dat")).readString("Yahoo", "num"), "1");
}

TEST_F(OptionsTest, UntickingSinaInOneCategoryUnticksItInTheOther)
{
    pickCategory("websearch"); // YahooWeb, Sohu2, Sina, china, 163
    ASSERT_EQ(list()->item(2)->text(), "新浪");
    // Sina is a section shared by both categories.
    setTick(2, false);
    // The save writes the flags file at once, before any confirm.
    click("saveEnginesButton");
    pickCategory("websearch2"); // Yahoo, Sina, Sohu, Sohu2
    // The second line, Sina, now shows unticked here too.
    EXPECT_EQ(ticks(), (QList<bool>{true, false, true, true}));
    // The save stands even when the window is left with "退出".
    click("quitButton");
    const IniFile flags(m_dir.filePath("fastsetup.dat"));
    EXPECT_EQ(flags.readString("Sina", "num"), "0");
    EXPECT_EQ(flags.readString("YahooWeb", "num"), "1");
    EXPECT_EQ(flags.readString("163", "num"), "1");
}

TEST_F(OptionsTest, ProxyGoesToSixClientsWhenTicked)
{
    control<QCheckBox>("proxyBox")->setChecked(true);
    control<QLineEdit>("proxyHost")->setText("127.0.0.1");
    control<QLineEdit>("proxyPort")->setText("3128");
    control<QLineEdit>("proxyUser")->setText("用户");
    control<QLineEdit>("proxyPassword")->setText("secret");
    click("confirmButton");
    // Confirm with the box ticked copies the proxy to clients 1 to 6; Quiet is left without one.
    HttpClients* clients = window().clients();
    for (int n = 1; n <= 6; ++n) {
        const ProxySettings proxy = clients->client(HttpClientId(n))->proxy();
        EXPECT_EQ(proxy.server, "127.0.0.1") << n;
        EXPECT_EQ(proxy.port, 3128) << n;
        EXPECT_EQ(proxy.user, "用户") << n;
        EXPECT_EQ(proxy.password, "secret") << n;
    }
    EXPECT_TRUE(clients->client(HttpClientId::Quiet)->proxy().server.isEmpty());
    const Settings::Store store;
    EXPECT_TRUE(store.read(Settings::UseProxy));
    EXPECT_EQ(store.read(Settings::ProxyPort), 3128);
}

TEST_F(OptionsTest, UntickedProxyLeavesTheClientsAsTheyAre)
{
    // The settings file turns the proxy on, so the main window starts with it on its clients.
    m_dir.createFile("Quorvane.ini", "[netproxy]\nUse_Proxy=1\nProxyServer=127.0.0.2\n");
    HttpClients* clients = window().clients();
    ASSERT_EQ(clients->client(HttpClientId::FollowA)->proxy().server,
              "127.0.0.2"); // from the start
    control<QCheckBox>("proxyBox")->setChecked(false);
    control<QLineEdit>("proxyHost")->setText("127.0.0.3");
    // With the box unticked, the new host is not applied and the old proxy is not cleared from the
    // clients; only the file records the proxy as off.
    click("confirmButton");
    EXPECT_EQ(clients->client(HttpClientId::FollowA)->proxy().server, "127.0.0.2");
    // NoFollowA still shows no proxy.
    EXPECT_TRUE(clients->client(HttpClientId::NoFollowA)->proxy().server.isEmpty());
    EXPECT_EQ(IniFile(settingsPath()).readString("netproxy", "Use_Proxy"), "0");
}

TEST_F(OptionsTest, ChosenBrowserIsWrittenAsQuotedPathWithNoHome)
{
    Registry::SetHttpOpenCommand("/usr/bin/old-web %1");
    // The file dialog's path goes into the edit as it is, with no quoting.
    form().setFileDialog([](QWidget*) { return QStringLiteral("C:\\Web\\b.exe"); });
    // The label shows the registry command as it stands when the window opens.
    EXPECT_EQ(control<QLabel>("browserCommandLabel")->text(), "/usr/bin/old-web %1");
    click("chooseBrowserButton");
    EXPECT_EQ(control<QLineEdit>("browserCommandEdit")->text(), "C:\\Web\\b.exe");
    control<QCheckBox>("useBrowserBox")->setChecked(true);
    click("confirmButton");
    // Written quoted with -nohome appended, in the form forBrowser builds.
    EXPECT_EQ(Registry::GetHttpOpenCommand(), "\"C:\\Web\\b.exe\"-nohome");
    // The command shown before is kept for the restore.
    EXPECT_EQ(Settings::Store().read(Settings::OldSet), "/usr/bin/old-web %1");
}

TEST_F(OptionsTest, ConfirmWithBoxTickedAndNoBrowserWritesNothing)
{
    Registry::SetHttpOpenCommand("/usr/bin/web");
    control<QCheckBox>("useBrowserBox")->setChecked(true);
    // Ticked with an empty edit, confirm shows one message, leaves the window open and writes
    // neither the settings file nor the registry.
    click("confirmButton");
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_NE(form().result(), QDialog::Accepted);
    EXPECT_FALSE(settingsExist());
    EXPECT_EQ(Registry::GetHttpOpenCommand(), "/usr/bin/web");
}

TEST_F(OptionsTest, RestoreWithNothingSavedWritesNothing)
{
    Registry::SetHttpOpenCommand("/usr/bin/web");
    // The registry file's bytes are compared afterwards to prove it was not rewritten at all.
    const QByteArray registryBefore = m_userData.readFile("registry.ini");
    click("restoreBrowserButton");
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_userData.readFile("registry.ini"), registryBefore);
    EXPECT_FALSE(settingsExist());
}

TEST_F(OptionsTest, RestoreWritesTheSavedCommandBack)
{
    // OldSet is read from the empty-named section of the file beside the executable.
    m_dir.createFile("Quorvane.ini", "[]\nOldSet=\"/usr/bin/saved\"-nohome\n");
    Registry::SetHttpOpenCommand("\"/opt/other\"-nohome");
    control<QCheckBox>("useBrowserBox")->setChecked(true);
    // Restore writes the saved command to the registry, shows it in the label and unticks the box.
    click("restoreBrowserButton");
    EXPECT_EQ(Registry::GetHttpOpenCommand(), "\"/usr/bin/saved\"-nohome");
    EXPECT_EQ(control<QLabel>("browserCommandLabel")->text(), "\"/usr/bin/saved\"-nohome");
    EXPECT_FALSE(control<QCheckBox>("useBrowserBox")->isChecked());
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(OptionsTest, DialogsFillThePreviewsAndConfirmAppliesThemToTheList)
{
    // The dialogs are replaced so that each one returns the given value at once.
    form().setFontDialog([](QFont& font, QWidget*) {
        font = QFont(QStringLiteral("DejaVu Serif"), 14);
        font.setBold(true);
        return true;
    });
    form().setColorDialog([](QColor& color, QWidget*) {
        color = QColor(10, 20, 30);
        return true;
    });
    click("listFontButton");
    EXPECT_EQ(control<QLabel>("listFontPreview")->font().family(), "DejaVu Serif");
    EXPECT_EQ(control<QLabel>("listFontPreview")->font().pointSize(), 14);
    // Each preview changes as soon as its dialog returns; the main window's list changes only on
    // confirm.
    click("urlColorButton");
    EXPECT_EQ(control<QLabel>("urlColorPreview")->palette().color(QPalette::WindowText),
              QColor(10, 20, 30));
    click("backgroundButton");
    EXPECT_EQ(control<QLabel>("backgroundPreview")->palette().color(QPalette::Window),
              QColor(10, 20, 30));
    // A cancelled dialog keeps its value, and the preview shows it again.
    form().setColorDialog([](QColor& color, QWidget*) {
        color = Qt::green;
        return false;
    });
    click("detailColorButton");
    EXPECT_EQ(control<QLabel>("detailColorPreview")->palette().color(QPalette::WindowText),
              colorFromBgr(8388736));

    click("confirmButton");
    const ListAppearance& look = window().listAppearance();
    EXPECT_EQ(look.font.family(), "DejaVu Serif");
    EXPECT_EQ(look.font.pointSize(), 14);
    EXPECT_TRUE(look.font.bold());
    EXPECT_EQ(look.urlColor, QColor(10, 20, 30));
    EXPECT_EQ(look.background, QColor(10, 20, 30));
    EXPECT_EQ(look.detailColor, colorFromBgr(8388736));
    const Settings::Store store;
    EXPECT_EQ(store.read(Settings::FontName), "DejaVu Serif");
    EXPECT_EQ(store.read(Settings::FontSize), 14);
    EXPECT_TRUE(store.read(Settings::FontBold));
    // Colours are stored with red in the low byte: 10 | 20 << 8 | 30 << 16 = 10 + 5120 + 1966080 =
    // 1971210.
    EXPECT_EQ(store.read(Settings::UrlColor), 10 | 20 << 8 | 30 << 16);
    EXPECT_EQ(store.read(Settings::Font2Color), 8388736);
}

struct RefusedCase
{
    const char* name;
    bool useProxy;
    const char* server;
    const char* port;
    // Its text must contain the reason.
    const char* problemLabel; // the label beside the refused field
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedValues : public OptionsTest, public testing::WithParamInterface<RefusedCase>
{
};

// A refused value keeps the dialog open on the network page, shows the reason beside the field and
// writes no settings file.
TEST_P(RefusedValues, StayOpenWithTheReasonBesideTheFieldAndWriteNothing)
{
    const RefusedCase& c = GetParam();
    control<QCheckBox>("proxyBox")->setChecked(c.useProxy);
    control<QLineEdit>("proxyHost")->setText(QString::fromUtf8(c.server));
    control<QLineEdit>("proxyPort")->setText(QString::fromUtf8(c.port));
    click("confirmButton");
    EXPECT_NE(form().result(), QDialog::Accepted);
    EXPECT_FALSE(settingsExist());
    EXPECT_EQ(control<QTabWidget>("optionPages")->currentWidget()->objectName(), "networkPage");
    QLabel* problem = control<QLabel>(c.problemLabel);
    EXPECT_FALSE(problem->isHidden());
    EXPECT_TRUE(problem->text().contains(QString::fromUtf8(c.reason)))
        << problem->text().toStdString();

    // Mended, the same window confirms and the reasons go.
    control<QLineEdit>("proxyHost")->setText("proxy.example");
    control<QLineEdit>("proxyPort")->setText("8080");
    click("confirmButton");
    EXPECT_EQ(form().result(), QDialog::Accepted);
    // A successful confirm hides the reason label again.
    EXPECT_TRUE(problem->isHidden());
    EXPECT_EQ(Settings::Store().read(Settings::ProxyPort), 8080);
}

// The port is checked even when the proxy is off, as PortZero shows; values of 0, over 65535 or
// not a number are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedValues,
    testing::Values(
        RefusedCase{"NoAddressWhileOn", true, "", "80", "proxyHostProblem", "必须填写地址"},
        RefusedCase{"AddressWithSpaces", true, "proxy host", "80", "proxyHostProblem",
                    "不能有空格"},
        RefusedCase{"PortTooLarge", true, "p", "99999999", "proxyPortProblem", "1-65535"},
        RefusedCase{"PortZero", false, "", "0", "proxyPortProblem", "1-65535"},
        RefusedCase{"PortOfLetters", true, "p", "eighty", "proxyPortProblem", "1-65535"}));

TEST_F(OptionsTest, FontSizesOutsideSixToSeventyTwoAreRefusedAndItalicIsKept)
{
    // An older file's size no list can show reads as the default.
    m_dir.createFile("Quorvane.ini", "[Font]\nFontSize=400\n");
    // A stored size of 400 reads as the default, 9.
    EXPECT_EQ(control<QLabel>("listFontPreview")->font().pointSize(), 9);
    int size = 400;
    form().setFontDialog([&size](QFont& font, QWidget*) {
        font = QFont(QStringLiteral("DejaVu Serif"), size);
        font.setItalic(true);
        return true;
    });
    click("listFontButton");
    QLabel* problem = control<QLabel>("fontProblem");
    EXPECT_FALSE(problem->isHidden());
    EXPECT_TRUE(problem->text().contains("6 到 72"));
    // The refused size leaves the list font at 9.
    EXPECT_EQ(form().listFont().pointSize(), 9);

    // 72 is the top of the accepted range and clears the reason.
    size = 72;
    click("listFontButton");
    EXPECT_TRUE(problem->isHidden());
    click("confirmButton");
    ASSERT_EQ(form().result(), QDialog::Accepted);
    const Settings::Values stored = Settings::Store().readAll();
    EXPECT_EQ(stored.fontSize, 72);
    // Italic is stored along with the size.
    EXPECT_TRUE(stored.fontItalic);
    EXPECT_TRUE(window().listAppearance().font.italic());
}

// Each command shows the window modally; after OK the prompt flags reach the main window.
class OptionsCommandTest : public OptionsTest, public ::testing::WithParamInterface<Command>
{
};

TEST_P(OptionsCommandTest, ConfirmCopiesThePromptFlags)
{
    MainWindow& w = window();
    // The close-all prompt starts on, so the change to off is visible.
    ASSERT_TRUE(w.askOnCloseAll());
    bool seen = false;
    // trigger() runs the dialog modally and returns only when it closes, so the lambda is queued
    // first and runs inside the dialog's event loop.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        seen = true;
        form->findChild<QCheckBox*>("askOnExitBox")->setChecked(false);
        form->findChild<QCheckBox*>("askOnCloseAllBox")->setChecked(false);
        form->findChild<QPushButton*>("confirmButton")->click();
    });
    w.command(GetParam())->trigger();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(w.askOnExit());
    EXPECT_FALSE(w.askOnCloseAll());
    // The flag is also stored in the settings file.
    EXPECT_FALSE(Settings::Store().read(Settings::CloseAll));
}

TEST_P(OptionsCommandTest, ExitLeavesThePromptFlags)
{
    MainWindow& w = window();
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        form->findChild<QCheckBox*>("askOnCloseAllBox")->setChecked(false);
        // Closing from the title bar acts like the quit button: the flags stay and nothing is
        // written.
        form->close(); // the title-bar button
    });
    w.command(GetParam())->trigger();
    EXPECT_TRUE(w.askOnCloseAll());
    EXPECT_FALSE(settingsExist());
}

// Each of these three commands opens the same dialog.
INSTANTIATE_TEST_SUITE_P(Commands, OptionsCommandTest,
                         ::testing::Values(Command::ToolbarOptions, Command::Options,
                                           Command::ResultsOptions));

} // namespace
