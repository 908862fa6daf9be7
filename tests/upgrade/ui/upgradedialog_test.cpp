// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "app/mainwindow.h"
#include "common/closedport.h"
#include "common/readonlyfolder.h"
#include "common/releasekey.h"
#include "common/tempdir.h"
#include "common/testserver.h"
#include "common/ui/mainwindowfixture.h"
#include "common/wait.h"
#include "platform/appdir.h"
#include "platform/registry.h"
#include "upgrade/autoupgrader.h"
#include "upgrade/ui/upgradedialog.h"
#include "upgrade/ui/upgradeprompt.h"
#include "upgrade/ui/upgradewizard.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>

// UI tests of the upgrade window against a local HTTP mirror. ModalAnswerer polls for modal
// windows every 5 ms, records each one and answers it by object name. Mirror serves signed info
// files and file bodies from a server thread, guarding its state with a mutex. The UpgradeWindow
// fixture builds a program folder and creates the dialog on first use, with a launcher that
// records the call instead of starting anything. Tests start an upgrade, wait until the upgrader
// is Idle or WaitingForFinish, then check the boxes seen, the wizard, the .uTMP files and the
// launched command. The wizard alone, afterUpgradeStart and the main window commands are tested as
// well.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

QPushButton* namedButton(QWidget* dialog, const char* name)
{
    // The lookup is by object name and returns null when nothing matches; callers click the result
    // without a check, so a wrong name crashes the test.
    return dialog->findChild<QPushButton*>(QLatin1String(name));
}

// Watches for modal windows while a test runs, records each one and answers it with the
// action registered for its object name (closing it when there is none).
class ModalAnswerer
{
  public:
    // Only name, caption and onTop are filled for every window; text, icon and buttons only for a
    // QMessageBox.
    struct Seen
    {
        QString name;
        QString caption;
        QString text;
        // The QMessageBox::Icon value stored as an int, so tests compare it with the enum
        // directly.
        int icon = 0;
        QStringList buttons;
        bool onTop = false;
    };
    using Action = std::function<void(QWidget*)>;

    ModalAnswerer()
    {
        // The timer only fires while an event loop runs, which a modal exec or Wait::until
        // provides.
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    // Registering the same name again replaces the answer, so a test can answer the same window
    // differently later on.
    void on(const QString& name, Action action) { m_actions[name] = std::move(action); }
    // Clicks the named button of the modal window.
    void click(const QString& name, const char* button)
    {
        // The button is looked up only when the window appears, so the name is checked against the
        // real window.
        on(name, [button](QWidget* w) { namedButton(w, button)->click(); });
    }
    const std::vector<Seen>& seen() const { return m_seen; }
    QStringList names() const
    {
        QStringList list;
        for (const Seen& s : m_seen)
            list << s.name;
        return list;
    }

  private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // m_last keeps one window from being recorded on every tick. As a QPointer it turns null
        // when that window is deleted, so a later window is seen even at the same address.
        if (!modal || modal == m_last)
            return;
        m_last = modal;
        Seen seen;
        seen.name = modal->objectName();
        seen.caption = modal->windowTitle();
        seen.onTop = modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.text = box->text();
            seen.icon = box->icon();
            for (QAbstractButton* b : box->buttons())
                seen.buttons << b->text();
        }
        m_seen.push_back(seen);
        // Answered from the event loop, not from inside this timer, so that a window the
        // answer opens is seen too.
        const Action action = m_actions.count(seen.name) ? m_actions[seen.name] : Action();
        QPointer<QWidget> target(modal);
        // With the modal as context, the call is dropped if the window is destroyed first, and the
        // QPointer covers the same case inside the lambda.
        QTimer::singleShot(0, modal, [target, action] {
            if (!target)
                return;
            if (action)
                action(target);
            else
                target->close();
        });
    }

    QTimer m_timer;
    QPointer<QWidget> m_last;
    std::map<QString, Action> m_actions;
    std::vector<Seen> m_seen;
};

// A mirror on 127.0.0.1: the info file under /update/ and /secret/ (user:pw), the files
// under /files/, and a file that comes in slowly.
class Mirror
{
  public:
    // Every route is registered before start, so no request can arrive before its handler exists.
    Mirror()
    {
        auto& s = m_server.server();
        s.Get("/update/vantorin3.inf",
              [this](const httplib::Request& req, httplib::Response& res) { serveInfo(req, res); });
        s.Get("/secret/vantorin3.inf", [this](const httplib::Request& req, httplib::Response& res) {
            // A 401 with WWW-Authenticate makes the client ask for credentials and try again.
            if (req.get_header_value("Authorization") != "Basic dXNlcjpwdw==") { // user:pw
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"upgrade\"");
                return;
            }
            serveInfo(req, res);
        });
        s.Get("/files/a.exe", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(8192, 'a'), "application/octet-stream");
        });
        s.Get("/files/b.dat", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2048, 'b'), "application/octet-stream");
        });
        s.Get("/files/slow.dat", [](const httplib::Request&, httplib::Response& res) {
            // 1 MiB is announced but sent in 4096-byte blocks with a 20 ms pause each, which is
            // 256 blocks and about five seconds. That leaves time to act during the transfer. The
            // offset is ignored, and the provider's result follows whether the write succeeded.
            res.set_content_provider(1 << 20, "application/octet-stream",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                         const std::string block(4096, 's');
                                         return sink.write(block.data(), block.size());
                                     });
        });
        // The captured name after /release/ selects a body set by putRelease; an unknown name gets
        // 404.
        s.Get(R"(/release/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            const auto it = m_release.find(req.matches[1]);
            if (it == m_release.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        m_server.start();
    }

    void putRelease(const std::string& name, const std::string& body)
    {
        std::lock_guard lock(m_mutex);
        m_release[name] = body;
    }
    // Serves the info file signed with the test key, with the digests of the files served.
    void setInfo(const std::string& info)
    {
        // The digests are made from the same bodies the routes serve, plus the release bodies
        // known now. A release body changed after setInfo therefore no longer matches its signed
        // digest.
        std::map<std::string, std::string> bodies{{"a.exe", std::string(8192, 'a')},
                                                  {"b.dat", std::string(2048, 'b')},
                                                  {"slow.dat", std::string(1 << 20, 's')}};
        {
            std::lock_guard lock(m_mutex);
            bodies.insert(m_release.begin(), m_release.end());
        }
        setRawInfo(ReleaseKey::sign(info, bodies));
    }
    // Serves the info file as given.
    void setRawInfo(const std::string& info)
    {
        std::lock_guard lock(m_mutex);
        m_info = info;
    }
    // A copy is returned under the lock, because the server thread appends while the test reads.
    std::vector<std::string> hits()
    {
        std::lock_guard lock(m_mutex);
        return m_hits;
    }
    std::string url(const std::string& path) const { return m_server.url(path); }

  private:
    void serveInfo(const httplib::Request& req, httplib::Response& res)
    {
        std::lock_guard lock(m_mutex);
        // Each info request is logged as its path and Authorization header, even the ones answered
        // with 404 below.
        m_hits.push_back(req.path + " " + req.get_header_value("Authorization"));
        if (m_info.empty()) {
            res.status = 404;
            return;
        }
        res.set_content(m_info, "text/plain");
    }

    TestServer m_server;
    std::mutex m_mutex;
    std::string m_info;
    std::map<std::string, std::string> m_release;
    std::vector<std::string> m_hits;
};

// A program folder with fastsearch.dat (version 310), upgrade.ini pointing link4 at the
// mirror's /update/ and link1 at /secret/ and trusting the test key, and a stand-in for the
// file replacer.
class UpgradeWindow : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The installed version is 310, so an info file with 311 announces an upgrade and one with
        // 310 does not.
        m_dir.createFile("fastsearch.dat", "[autoup]\nnumber=310\n");
        m_dir.createFile("upgrade.ini",
                         QByteArray::fromStdString("[link4]\naddress=" + m_mirror.url("/update/") +
                                                   "\n[link1]\ncaption=本地镜像\n"
                                                   "address=" +
                                                   m_mirror.url("/secret/") + "\n[keys]\ntest=" +
                                                   ReleaseKey::publicKeyText() + "\n"));
        const QString replacer = m_dir.createFile("Upgrader3", "#!/bin/sh\n");
        QFile::setPermissions(replacer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The dialog reads the files set up here through AppDir, and the applicationTitle property
        // supplies the caption of its message boxes.
        AppDir::setExeDir(m_dir.dirWithSlash());
        qApp->setProperty("applicationTitle", QStringLiteral("Vantorin(Vantorin)"));
    }
    void TearDown() override
    {
        // The window goes first, and pending events run, while AppDir still points here. Only then
        // is the shared state restored and the copied replacers removed.
        m_window.reset();
        QApplication::processEvents();
        qApp->setProperty("applicationTitle", QVariant());
        AppDir::setExeDir({});
        AutoUpgrader::removeStaleReplacers();
    }

    UpgradeDialog& window()
    {
        // The dialog is made on first use, so a test can set the mirror and its answers before it.
        // The language is set to English, and the launcher stub records the program and arguments
        // and reports success without starting anything.
        if (!m_window) {
            m_window = std::make_unique<UpgradeDialog>();
            m_window->upgrader()->setLanguage(UpgradeTexts::Language::English);
            m_window->upgrader()->setLauncher(
                [this](const QString& program, const QStringList& args) {
                    m_launched = program;
                    m_launchArgs = args;
                    return true;
                });
            m_window->show();
        }
        return *m_window;
    }
    // Starts the upgrade from the mirror of the given button.
    void start(const char* mirror = "link4")
    {
        // Each mirror's radio button carries its mirror key as object name.
        window().findChild<QRadioButton*>(QLatin1String(mirror))->setChecked(true);
        window().startButton()->click();
    }
    // Waits until the window is idle again or waits for the wizard's finish button.
    void waitUntilSettled()
    {
        using State = AutoUpgrader::State;
        ASSERT_TRUE(Wait::until([this] {
            const State s = m_window->upgrader()->state();
            return s == State::Idle || s == State::WaitingForFinish;
        }));
        // Running the queued events lets answers that ModalAnswerer posted with singleShot take
        // effect before the checks.
        QApplication::processEvents();
    }
    std::string fileUrl(const char* name) const { return m_mirror.url("/files/") + name; }

    Mirror m_mirror;
    TestDir m_dir;
    ModalAnswerer m_modals;
    std::unique_ptr<UpgradeDialog> m_window;
    QString m_launched;
    QStringList m_launchArgs;
};

TEST_F(UpgradeWindow, OffersTheFourMirrorsWithTheFirstChosen)
{
    UpgradeDialog& w = window();
    EXPECT_EQ(w.windowTitle(), "Vantorin在线升级程序");
    EXPECT_EQ(w.size(), QSize(415, 323));
    EXPECT_EQ(w.findChild<QLabel*>("titleLabel")->text(), "Vantorin在线升级程序");
    EXPECT_TRUE(w.findChild<QLabel*>("titleLabel")->font().bold());
    EXPECT_EQ(w.findChild<QLabel*>("mirrorPrompt")->text(), "请选择升级站点:");
    EXPECT_EQ(w.startButton()->text(), "开始升级");
    EXPECT_EQ(w.closeButton()->text(), "关闭");

    QStringList names, captions;
    int lastTop = -1;
    for (QRadioButton* b : w.mirrorButtons()) {
        names << b->objectName();
        captions << b->text();
        // The buttons must be laid out top to bottom in list order.
        EXPECT_GT(b->y(), lastTop);
        lastTop = b->y();
    }
    EXPECT_EQ(names, (QStringList{"link4", "link1", "link2", "link3"}));
    // link4 has no caption in the file: its address stands for it; link2 and link3 are
    // not in the file and keep the shipped mirrors.
    EXPECT_EQ(captions, (QStringList{QString::fromStdString(m_mirror.url("/update/")), "本地镜像",
                                     "163/169 中国电信", "mirror3.vantorin.org"}));
    EXPECT_TRUE(w.mirrorButtons().first()->isChecked());
    EXPECT_EQ(w.selectedMirror().infoFileUrl(),
              QByteArray::fromStdString(m_mirror.url("/update/vantorin3.inf")));
    // The version comes from fastsearch.dat. programPath is the program folder plus this test
    // binary's file name.
    EXPECT_EQ(w.upgrader()->versionNumber(), "310");
    EXPECT_EQ(w.upgrader()->restartParams(), "/afterupgrade");
    EXPECT_EQ(w.upgrader()->programPath(),
              m_dir.dirWithSlash() + QFileInfo(QApplication::applicationFilePath()).fileName());

    w.findChild<QRadioButton*>("link1")->setChecked(true);
    EXPECT_EQ(w.selectedMirror().infoFileUrl(),
              QByteArray::fromStdString(m_mirror.url("/secret/vantorin3.inf")));
    w.closeButton()->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(UpgradeWindow, SameVersionSaysNoUpgradeIsNeeded)
{
    // The mirror announces 310, the installed version, so only the no-upgrade box may appear and
    // nothing is downloaded.
    m_mirror.setInfo("#version=310\r\n#url=" + fileUrl("a.exe") + "\r\n");
    window();
    start();
    waitUntilSettled();
    ASSERT_EQ(m_modals.names(), QStringList{"autoNoUpdateAvailable"});
    const auto& box = m_modals.seen().front();
    EXPECT_EQ(box.caption, "Vantorin(Vantorin)");
    EXPECT_EQ(box.text, "没有发现最新的升级数据包,您现在的软件版本无须升级!!");
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(window().wizard(), nullptr);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("a.exe.uTMP")));
    EXPECT_TRUE(window().startButton()->isEnabled());
}

// Every failure is said in a message box of the window, and nothing is left behind.
struct EndCase
{
    const char* name;
    std::function<void(Mirror&, TestDir&)> serve;
    QStringList boxes;
    // The text is compared as a prefix, because the unreachable case adds details after its colon.
    const char* text; // the start of the last box's text
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpgradeWindowEnds : public UpgradeWindow, public testing::WithParamInterface<EndCase>
{
};

TEST_P(UpgradeWindowEnds, WithItsMessage)
{
    const EndCase& c = GetParam();
    // serve runs before the dialog is created and before the upgrade starts, so a rewritten
    // upgrade.ini or info file is in place in time.
    c.serve(m_mirror, m_dir);
    // Rows that get as far as the question answer yes, so their failure comes later.
    m_modals.click("askUpgrade", "yesButton");
    window();
    start();
    waitUntilSettled();
    ASSERT_EQ(m_modals.names(), c.boxes);
    const auto& box = m_modals.seen().back();
    EXPECT_EQ(box.caption, "Vantorin(Vantorin)");
    EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(c.text))) << box.text.toStdString();
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(window().startButton()->isEnabled());
    EXPECT_EQ(window().wizard(), nullptr);
    EXPECT_TRUE(m_launched.isEmpty());
    // No partial download may be left in the folder after any failure.
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"*.uTMP"}, QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Mirror, UpgradeWindowEnds,
    testing::Values(
        EndCase{
            "noInfoFile", [](Mirror&, TestDir&) {}, {"autoAborted"}, "升级站点上没有升级信息文件"},
        EndCase{"unreachable",
                [](Mirror&, TestDir& dir) {
                    // Refuses connections until the test program ends.
                    static const ClosedPort gone;
                    // The static ClosedPort lives until the program ends, so the port stays
                    // refused for this row.
                    dir.createFile("upgrade.ini", "[link4]\naddress=" + gone.base() + "/update/\n");
                },
                {"autoAborted"},
                "无法连接升级站点："},
        EndCase{"unsigned",
                [](Mirror& m, TestDir&) { m.setRawInfo("#version=311\n#url=x\n"); },
                {"autoAborted"},
                "升级数据校验失败，已取消升级"},
        EndCase{"tamperedFile",
                [](Mirror& m, TestDir&) {
                    // The info file is signed over "signed bytes", then the served body changes.
                    // The question still appears, and the check after the download fails.
                    m.putRelease("x.dat", "signed bytes");
                    m.setInfo("#version=311\n#url=" + m.url("/release/x.dat") + "\n");
                    m.putRelease("x.dat", "served bytes");
                },
                {"askUpgrade", "autoAborted"},
                "升级数据校验失败，已取消升级"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeWindow, ReadOnlyProgramFolderPointsToThePackageManager)
{
    m_mirror.setInfo("#version=311\n#url=" + fileUrl("a.exe") + "\n");
    const ReadOnlyFolder readOnly(m_dir.path());
    // ReadOnlyFolder keeps the folder read-only while it lives; when that cannot be done here, the
    // test is skipped.
    if (!readOnly.held())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    window();
    start();
    waitUntilSettled();
    ASSERT_EQ(m_modals.names(), QStringList{"readOnlyInstall"});
    const auto& box = m_modals.seen().front();
    EXPECT_EQ(box.caption, "Vantorin(Vantorin)");
    EXPECT_EQ(box.text, "新版本 311 已发布，请用系统的软件包管理器升级");
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(window().wizard(), nullptr);
    EXPECT_TRUE(m_launched.isEmpty());
    // Only info requests are logged, so one hit shows the info file was fetched once and not
    // again.
    EXPECT_EQ(m_mirror.hits().size(), 1u) << "no file is downloaded";
    EXPECT_TRUE(window().startButton()->isEnabled());
}

TEST_F(UpgradeWindow, NewerVersionAsksThenDownloadsInTheWizardAndRestarts)
{
    m_mirror.setInfo("#version=311\n#message={修正了若干错误}\n#url=" + fileUrl("a.exe") +
                     "\n#url0=" + fileUrl("b.dat") + "\n");
    // The answer is registered before the question can appear.
    m_modals.click("askUpgrade", "yesButton");
    window();
    start();
    waitUntilSettled();

    ASSERT_EQ(m_modals.names(), QStringList{"askUpgrade"});
    const auto& question = m_modals.seen().front();
    EXPECT_EQ(question.caption, "Application update wizard");
    EXPECT_EQ(question.text, "A newer version of Vantorin(Vantorin) was released.\n\n"
                             "修正了若干错误\n\nDo you want to update your version with the "
                             "latest one?");
    EXPECT_EQ(question.buttons, (QStringList{"&Yes", "&Later"}));
    // The question carries the stays-on-top flag.
    EXPECT_TRUE(question.onTop);

    UpgradeWizard* wizard = window().wizard();
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(wizard->isCompleted());
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->windowTitle(), "Application update wizard");
    EXPECT_EQ(wizard->titleLabel()->text(), "Download completed!");
    // Nothing is in place yet: the wizard says the files are downloaded, not installed.
    EXPECT_EQ(wizard->noteLabel()->text(),
              "The new version of Vantorin(Vantorin) has been downloaded.\n\nPress the OK button "
              "to install it and restart the program.");
    EXPECT_FALSE(wizard->currentGroup()->isVisible());
    EXPECT_FALSE(wizard->allGroup()->isVisible());
    EXPECT_FALSE(wizard->cancelButton()->isEnabled());
    EXPECT_EQ(wizard->finishButton()->text(), "&OK");
    EXPECT_TRUE(wizard->finishButton()->isEnabled());
    // The figures of the last file are still in place under the end state.
    EXPECT_EQ(wizard->addressField()->text(), QString::fromStdString(fileUrl("b.dat")));
    EXPECT_EQ(wizard->allLabel()->text(), "Downloading 2 of 2");
    EXPECT_EQ(wizard->currentBar()->value(), 100);
    EXPECT_EQ(wizard->allBar()->value(), 100);
    // 2048 bytes is 2048/1024 = 2.0 Kb, one decimal.
    EXPECT_EQ(wizard->sizeLabel()->text(), "File size: 2.0 Kb");
    EXPECT_EQ(m_dir.readFile("a.exe.uTMP"), QByteArray(8192, 'a'));
    EXPECT_EQ(m_dir.readFile("b.dat.uTMP"), QByteArray(2048, 'b'));
    EXPECT_TRUE(m_launched.isEmpty()) << "nothing is replaced before the user finishes";

    // Finish calls the launcher with the replacer and "+/afterupgrade0", where the trailing 0 is
    // the method digit. The dialog is then accepted and hidden, and its wizard is dropped.
    wizard->finishButton()->click();
    ASSERT_TRUE(Wait::until([this] { return !m_window->isVisible(); }));
    EXPECT_TRUE(window().restartRequested());
    EXPECT_EQ(window().result(), QDialog::Accepted);
    EXPECT_TRUE(m_launched.endsWith("/Upgrader3"));
    EXPECT_TRUE(m_launchArgs.contains("+/afterupgrade0")) << m_launchArgs.join(' ').toStdString();
    EXPECT_EQ(window().wizard(), nullptr);
    EXPECT_EQ(m_modals.names(), QStringList{"askUpgrade"});
}

// The whole road with the real file replacer: the program in the folder (a script standing
// in for it) is replaced and started again with "/afterupgrade".
TEST_F(UpgradeWindow, FinishedUpgradeRestartsTheNewProgram)
{
    const QString replacer = QStringLiteral(VANTORIN_BIN_DIR "/Upgrader3");
    ASSERT_TRUE(QFileInfo(replacer).isExecutable()) << "Upgrader3 is not built";
    QFile::remove(m_dir.filePath("Upgrader3"));
    ASSERT_TRUE(QFile::copy(replacer, m_dir.filePath("Upgrader3")));
    const std::string program =
        QFileInfo(QApplication::applicationFilePath()).fileName().toStdString();
    const QByteArray v1 = "#!/bin/sh\necho \"v1 $*\" > \"$(dirname \"$0\")/started.txt\"\n";
    const QByteArray v2 = "#!/bin/sh\necho \"v2 $*\" > \"$(dirname \"$0\")/started.txt\"\n";
    // The script takes this test binary's file name, because programPath is built from that name.
    const QString installed = m_dir.createFile(QString::fromStdString(program), v1);
    QFile::setPermissions(installed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_mirror.putRelease(program, v2.toStdString());
    m_mirror.setInfo("#version=311\n#url=" + m_mirror.url("/release/") + program + "\n");
    m_modals.click("askUpgrade", "yesButton");
    // An empty launcher starts the replacer for real.
    window().upgrader()->setLauncher({});
    window().upgrader()->setWaitPid(0); // this test is not the program that has to end

    start();
    waitUntilSettled();
    ASSERT_NE(window().wizard(), nullptr);
    window().wizard()->finishButton()->click();
    EXPECT_TRUE(window().restartRequested());
    // The replacer runs on its own, so the test waits for the new script's output file.
    ASSERT_TRUE(Wait::until([this] { return QFile::exists(m_dir.filePath("started.txt")); }));
    EXPECT_EQ(m_dir.readFile("started.txt"), "v2 /afterupgrade\n");
    EXPECT_EQ(m_dir.readFile(QString::fromStdString(program)), v2);
    EXPECT_EQ(m_modals.names(), QStringList{"askUpgrade"});
}

TEST_F(UpgradeWindow, LaterLeavesTheProgramAlone)
{
    m_mirror.setInfo("#version=311\n#url=" + fileUrl("a.exe") + "\n");
    // Later is the box's noButton.
    m_modals.click("askUpgrade", "noButton");
    window();
    start();
    waitUntilSettled();
    EXPECT_EQ(m_modals.names(), QStringList{"askUpgrade"});
    EXPECT_EQ(window().wizard(), nullptr);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("a.exe.uTMP")));
    EXPECT_TRUE(window().startButton()->isEnabled());
}

TEST_F(UpgradeWindow, ProtectedInfoFileAsksForUserNameAndPassword)
{
    m_mirror.setInfo("#version=310\n#url=" + fileUrl("a.exe") + "\n");
    QString dialogText;
    QStringList labels;
    bool hidden = false;
    // The dialog's texts are captured before Cancel, because the dialog is gone once the answer
    // returns.
    m_modals.on("passwordDialog", [&](QWidget* w) {
        auto* dialog = static_cast<UpgradePasswordDialog*>(w);
        dialogText = dialog->textLabel()->text();
        labels = QStringList{dialog->userLabel()->text(), dialog->passwordLabel()->text(),
                             dialog->okButton()->text(), dialog->cancelButton()->text()};
        hidden = dialog->passwordField()->echoMode() == QLineEdit::Password;
        dialog->cancelButton()->click();
    });
    window();
    // link1 points at /secret/, which answers 401 without the header.
    start("link1");
    waitUntilSettled();

    // Cancel gives up the upgrade.
    ASSERT_EQ(m_modals.names(), (QStringList{"passwordDialog", "autoAborted"}));
    EXPECT_EQ(m_modals.seen()[0].caption, "Enter password");
    EXPECT_TRUE(dialogText.contains(QString::fromStdString(m_mirror.url("/secret/vantorin3.inf"))));
    EXPECT_EQ(labels, (QStringList{"User Name", "Password", "&OK", "&Cancel"}));
    EXPECT_TRUE(hidden);
    EXPECT_EQ(m_modals.seen()[1].caption, "Vantorin(Vantorin)");
    EXPECT_EQ(m_modals.seen()[1].text, "软件升级失败!!");
    EXPECT_EQ(m_modals.seen()[1].icon, QMessageBox::Warning);

    // OK repeats the request with the user's name and password.
    m_modals.on("passwordDialog", [](QWidget* w) {
        auto* dialog = static_cast<UpgradePasswordDialog*>(w);
        dialog->userField()->setText("user");
        dialog->passwordField()->setText("pw");
        dialog->okButton()->click();
    });
    start("link1");
    waitUntilSettled();
    EXPECT_EQ(m_modals.names(), (QStringList{"passwordDialog", "autoAborted", "passwordDialog",
                                             "autoNoUpdateAvailable"}));
    // The last info request carried the Basic header for user:pw, and the upgrader keeps the user
    // name for later requests.
    EXPECT_EQ(m_mirror.hits().back(), "/secret/vantorin3.inf Basic dXNlcjpwdw==");
    EXPECT_EQ(window().upgrader()->httpUsername(), "user");
}

TEST_F(UpgradeWindow, MissingFileAsksToSkipAndNoAbortsTheUpgrade)
{
    m_mirror.setInfo("#version=311\n#url=" + fileUrl("a.exe") + "\n#url0=" + fileUrl("gone.exe") +
                     "\n");
    m_modals.click("askUpgrade", "yesButton");
    // Refusing to skip aborts the whole upgrade, and the a.exe already downloaded is removed.
    m_modals.click("skipLostFile", "noButton");
    window();
    start();
    waitUntilSettled();
    ASSERT_EQ(m_modals.names(), (QStringList{"askUpgrade", "skipLostFile", "autoAborted"}));
    const auto& skip = m_modals.seen()[1];
    EXPECT_EQ(skip.caption, "Error #404");
    EXPECT_EQ(skip.text,
              "File gone.exe not found or inaccessible.\n\nTry to skip this file and continue "
              "upgrade?");
    EXPECT_EQ(skip.icon, QMessageBox::Warning);
    EXPECT_EQ(m_modals.seen()[2].text, "软件升级失败!!");
    EXPECT_EQ(window().wizard(), nullptr);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("a.exe.uTMP")))
        << "an aborted upgrade leaves no files";
}

TEST_F(UpgradeWindow, CancellingTheWizardAsksBeforeItAborts)
{
    // slow.dat keeps the transfer running long enough to cancel it. The start button is clicked
    // without choosing, so link4, chosen first, is used.
    m_mirror.setInfo("#version=311\n#url=" + fileUrl("slow.dat") + "\n");
    m_modals.click("askUpgrade", "yesButton");
    window().startButton()->click();
    ASSERT_TRUE(Wait::until(
        [this] { return m_window->wizard() && m_window->wizard()->currentBar()->value() > 0; }));
    UpgradeWizard* wizard = window().wizard();
    // The announced 1 MiB is 1048576/1024 = 1024.0 Kb.
    EXPECT_EQ(wizard->sizeLabel()->text(), "File size: 1024.0 Kb");
    EXPECT_TRUE(wizard->rateLabel()->text().startsWith("Transfer rate: "));
    EXPECT_TRUE(wizard->timeLabel()->text().startsWith("Estimated time left: "));
    EXPECT_EQ(wizard->allLabel()->text(), "Downloading 1 of 1");
    EXPECT_FALSE(window().startButton()->isEnabled());

    // While the question is open the transfer is held; no: the download goes on.
    bool heldWhileAsked = false;
    // isPaused is read while the question is open, before it is answered.
    m_modals.on("askAbort", [&](QWidget* box) {
        heldWhileAsked = window().upgrader()->isPaused();
        namedButton(box, "noButton")->click();
    });
    wizard->cancelButton()->click();
    EXPECT_TRUE(heldWhileAsked);
    EXPECT_FALSE(window().upgrader()->isPaused());
    EXPECT_EQ(window().upgrader()->state(), AutoUpgrader::State::FetchingFiles);
    ASSERT_EQ(window().wizard(), wizard);

    // Yes, this time by the wizard's close box.
    m_modals.click("askAbort", "yesButton");
    // Closing the wizard asks the same question as its cancel button.
    wizard->close();
    waitUntilSettled();
    ASSERT_EQ(m_modals.names(), (QStringList{"askUpgrade", "askAbort", "askAbort", "autoAborted"}));
    EXPECT_EQ(m_modals.seen()[1].caption, "Vantorin(Vantorin)");
    EXPECT_EQ(m_modals.seen()[1].text,
              "The update is not completed.\nWould you like to abort upgrading?");
    EXPECT_EQ(window().wizard(), nullptr);
    // The stopped transfer removes its part of the file on its own thread.
    EXPECT_TRUE(Wait::until([this] { return !QFile::exists(m_dir.filePath("slow.dat.uTMP")); }));
    EXPECT_TRUE(window().startButton()->isEnabled());
}

TEST_F(UpgradeWindow, ClosingTheWindowDuringDownloadAsksFirst)
{
    m_mirror.setInfo("#version=311\n#url=" + fileUrl("slow.dat") + "\n");
    m_modals.click("askUpgrade", "yesButton");
    m_modals.click("askAbort", "noButton");
    window().startButton()->click();
    ASSERT_TRUE(Wait::until([this] { return m_window->wizard() != nullptr; }));
    // Closing during a download asks first; with no as the answer, the window stays and the
    // download goes on.
    window().closeButton()->click();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().upgrader()->state(), AutoUpgrader::State::FetchingFiles);

    m_modals.click("askAbort", "yesButton");
    // Yes aborts: the aborted box follows, the window hides, and the upgrader is Idle again.
    window().closeButton()->click();
    EXPECT_FALSE(window().isVisible());
    EXPECT_EQ(m_modals.names(), (QStringList{"askUpgrade", "askAbort", "askAbort", "autoAborted"}));
    EXPECT_EQ(window().upgrader()->state(), AutoUpgrader::State::Idle);
}

TEST(UpgradeWizardTest, StartsWithTheDownloadTextsOfItsLanguage)
{
    UpgradeWizard english(UpgradeTexts::Language::English);
    EXPECT_EQ(english.windowTitle(), "Application update wizard");
    EXPECT_EQ(english.titleLabel()->text(), "Downloading files...");
    EXPECT_EQ(english.currentGroup()->title(), "Current file");
    EXPECT_EQ(english.allGroup()->title(), "All files");
    EXPECT_EQ(english.fromLabel()->text(), "Downloading file from");
    EXPECT_EQ(english.timeLabel()->text(), "Preparing. . .");
    EXPECT_EQ(english.finishButton()->text(), "&Next >");
    EXPECT_FALSE(english.finishButton()->isEnabled());
    EXPECT_EQ(english.cancelButton()->text(), "&Cancel");
    EXPECT_TRUE(english.addressField()->isReadOnly());
    EXPECT_EQ(english.picture()->size(), QSize(118, 218));

    // startFile takes a zero-based index: index 1 of 4 reads "2 of 4", and the overall bar is
    // 1*100/4 = 25.
    english.startFile(1, 4, "http://127.0.0.1/x/b.dat");
    EXPECT_EQ(english.allLabel()->text(), "Downloading 2 of 4");
    EXPECT_EQ(english.allBar()->value(), 25);
    EXPECT_EQ(english.addressField()->text(), "http://127.0.0.1/x/b.dat");

    UpgradeWizard chinese(UpgradeTexts::Language::TraditionalChinese);
    EXPECT_EQ(chinese.windowTitle(), "軟體升級精靈");
    EXPECT_EQ(chinese.titleLabel()->text(), "檔案下載中...");
    EXPECT_EQ(chinese.finishButton()->text(), "(&N)下一個 >");
    EXPECT_EQ(chinese.cancelButton()->text(), "(&C)取消");
    // showCompleted swaps in the completed title, the note with the program name and the OK label
    // of the finish button.
    chinese.showCompleted("Vantorin");
    EXPECT_EQ(chinese.titleLabel()->text(), "下載完成!");
    EXPECT_EQ(chinese.noteLabel()->text(),
              "Vantorin 的新版本已經下載完成,\n\n請按[確定]鍵安裝並重新啟動程式.");
    EXPECT_EQ(chinese.finishButton()->text(), "(&O)確定");
}

TEST(UpgradeWizardTest, ClosingMeansCancelBeforeTheEndAndFinishAfter)
{
    UpgradeWizard wizard(UpgradeTexts::Language::English);
    wizard.show();
    int cancels = 0, finishes = 0;
    QObject::connect(&wizard, &UpgradeWizard::cancelRequested, [&] { ++cancels; });
    QObject::connect(&wizard, &UpgradeWizard::finishRequested, [&] { ++finishes; });
    // Before completion a close only emits cancelRequested, and clicking the disabled finish
    // button emits nothing.
    wizard.close();
    wizard.finishButton()->click(); // disabled until the end
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(finishes, 0);
    EXPECT_TRUE(wizard.isVisible()) << "the owner decides whether to abort";

    wizard.showCompleted("Vantorin");
    // After completion a close counts as finish and hides the wizard.
    wizard.close();
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(wizard.isVisible());
}

TEST(UpgradeStart, AfterUpgradeIsTheOnlyArgumentRead)
{
    // A folder in the temp folder with an Upgrader3 file inside stands for a replacer copy left
    // from an earlier upgrade.
    const QString leftover = QDir::tempPath() + "/vantorin-upgrade-uitest";
    QDir().mkpath(leftover);
    QFile(leftover + "/Upgrader3").open(QIODevice::WriteOnly);

    // The first argument is the program's name and is never read as an option; only a second
    // argument of "/afterupgrade" counts.
    EXPECT_FALSE(UpgradeDialog::afterUpgradeStart({"vantorin"}));
    EXPECT_FALSE(UpgradeDialog::afterUpgradeStart({"vantorin", "/other"}));
    EXPECT_FALSE(UpgradeDialog::afterUpgradeStart({"/afterupgrade"})) << "the program's own name";
    EXPECT_TRUE(UpgradeDialog::afterUpgradeStart({"vantorin", "/afterupgrade"}));
    EXPECT_FALSE(QFileInfo::exists(leftover)) << "the replacer copy is cleared away";
}

class UpgradeCommands : public MainWindowFixture
{
};

// The main window's toolbar button and menu item each open a new modal upgrade window.
TEST_F(UpgradeCommands, ToolbarAndMenuOpenTheUpgradeWindow)
{
    MainWindow& form = window();
    ModalAnswerer modals;
    QStringList titles;
    // The answer records the title, notes whether the dialog's parent is the main window, and
    // closes it, so each trigger returns.
    modals.on("UpgradeDialog", [&](QWidget* w) {
        titles << w->windowTitle() + (w->parent() == &form ? " on the main window" : "");
        w->close();
    });
    form.command(Command::ToolbarUpgrade)->trigger();
    form.command(Command::Upgrade)->trigger();
    EXPECT_EQ(titles, (QStringList{"Vantorin在线升级程序 on the main window",
                                   "Vantorin在线升级程序 on the main window"}));
    // No upgrade dialog may remain as a child of the main window once both have been closed.
    EXPECT_TRUE(form.findChildren<UpgradeDialog*>().isEmpty());
}

} // namespace
