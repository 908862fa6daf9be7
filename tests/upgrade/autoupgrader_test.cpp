// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/closedport.h"
#include "common/readonlyfolder.h"
#include "common/releasekey.h"
#include "common/tempdir.h"
#include "common/testserver.h"
#include "common/wait.h"
#include "upgrade/autoupgrader.h"
#include "upgrade/upgradesignature.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

// Lets googletest print a QString as quoted text in failure messages; QString is a global type, so
// the printer finds this global overload by argument-dependent lookup.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using Kind = UpgradePrompt::Kind;
using State = AutoUpgrader::State;

namespace {

// A mirror on 127.0.0.1 serving fixed bodies, plus a few special routes.
class Mirror
{
  public:
    // Every route is registered before start(). cpp-httplib tries handlers in the order they were
    // added, so the fixed routes must come before the catch-all pattern at the end, or it would
    // answer for them too.
    Mirror()
    {
        auto& s = m_server.server();
        // Announces a 10000-byte body. The provider's first call (offset 0) writes 5000 bytes. The
        // next call (offset 5000) returns false, which ends the response early, so the client sees
        // a transfer cut off halfway.
        s.Get("/short.dat", [](const httplib::Request&, httplib::Response& res) {
            // Announces 10000 bytes and drops the connection after 5000.
            res.set_content_provider(10000, "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset >= 5000)
                                             return false;
                                         const std::string half(5000, 'x');
                                         sink.write(half.data(), half.size());
                                         return true;
                                     });
        });
        // Announces 1 MiB and writes 4096 bytes every 20 ms: 1048576 / 4096 = 256 writes, about
        // five seconds in all. That is long enough for a test to pause, abort or destroy the
        // upgrader mid-transfer.
        s.Get("/slow.dat", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1 << 20, "application/octet-stream",
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                         const std::string block(4096, 'y');
                                         sink.write(block.data(), block.size());
                                         return true;
                                     });
        });
        // A mirror sending the upgrade elsewhere than to HTTP.
        s.Get("/redirect/file", [](const httplib::Request&, httplib::Response& res) {
            // Redirects to a non-HTTP scheme. The redirect tests expect this to be refused as an
            // unreachable host.
            res.set_redirect("file:///etc/passwd");
        });
        s.Get("/redirect/ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1:1/vantorin");
        });
        // Answers 401 with a Basic challenge unless the expected Authorization header is present.
        // The challenge is what makes the upgrader emit credentialsWanted.
        s.Get("/secret.dat", [](const httplib::Request& req, httplib::Response& res) {
            // user:pw
            if (req.get_header_value("Authorization") != "Basic dXNlcjpwdw==") {
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"upgrade\"");
                return;
            }
            res.set_content("protected", "application/octet-stream");
        });
        // Catch-all for every other path. Only this handler appends to m_hits, so requests to the
        // fixed routes above are never counted by hits().
        s.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads while the test thread calls put() and hits(),
            // so both maps are touched only under m_mutex.
            std::lock_guard lock(m_mutex);
            m_hits.push_back(req.path);
            const auto it = m_files.find(req.path);
            if (it == m_files.end()) {
                // An unknown path gets 404. This is how a missing info file or a missing release
                // file looks to the upgrader.
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        // Started last, so no request can arrive before every route is in place.
        m_server.start();
    }

    // Adds or replaces a body. It may be called while the server is running, for example to tamper
    // with a file after the info file was signed.
    void put(const std::string& path, const std::string& body)
    {
        std::lock_guard lock(m_mutex);
        m_files[path] = body;
    }
    // Returns a copy taken under the lock, so the caller can inspect it while requests keep
    // arriving.
    std::vector<std::string> hits()
    {
        std::lock_guard lock(m_mutex);
        return m_hits;
    }
    // The bodies served, by file name, for signing an info file that lists them.
    std::map<std::string, std::string> bodies()
    {
        std::lock_guard lock(m_mutex);
        std::map<std::string, std::string> byName{{"slow.dat", std::string(1 << 20, 'y')},
                                                  {"short.dat", std::string(10000, 'x')},
                                                  {"secret.dat", "protected"}};
        // For "/bin/a.dat", rfind('/') is 4, so substr(5) yields "a.dat".
        for (const auto& [path, body] : m_files)
            byName[path.substr(path.rfind('/') + 1)] = body;
        return byName;
    }
    std::string url(const std::string& path) const { return m_server.url(path); }
    QByteArray infoUrl() const { return QByteArray::fromStdString(url("/update/vantorin3.inf")); }

  private:
    TestServer m_server;
    // Guards m_files and m_hits, which the server threads and the test thread share.
    std::mutex m_mutex;
    // Keyed by the full request path, for example "/bin/a.dat".
    std::map<std::string, std::string> m_files;
    // Request paths in arrival order, as seen by the catch-all route only.
    std::vector<std::string> m_hits;
};

class AutoUpgraderTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        Wait::ensureApp();
        // The program folder is m_dir. Downloads appear there as "<name>.uTMP", and the program
        // file is a stand-alone shell script.
        m_program = m_dir.createFile("vantorin", "#!/bin/sh\n");
        // The replacer binary has to sit beside the program. NewerVersionAsksDownloadsAndVerifies
        // checks that the copy actually launched lives outside this folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANTORIN_BIN_DIR "/Upgrader3"),
                                m_dir.filePath(QStringLiteral("Upgrader3"))))
            << "Upgrader3 must be built beside the tests";
        m_up = std::make_unique<AutoUpgrader>();
        m_up->setProgramPath(m_program);
        m_up->setApplicationTitle(QStringLiteral("Vantorin"));
        m_up->setInfoFileUrl(m_mirror.infoUrl());
        m_up->setLanguage(UpgradeTexts::Language::English);
        // Only the test key is trusted, so info files signed through ReleaseKey::sign with its
        // default key pass, and any other key fails.
        m_up->setTrustedKeys({ReleaseKey::testKey().publicKey});
        // Questions are answered at once, from inside the signal, as a window may too.
        QObject::connect(m_up.get(), &AutoUpgrader::questionAsked, [this](const UpgradePrompt& p) {
            m_prompts.push_back(p);
            const auto it = m_answers.find(p.kind);
            m_up->answer(it != m_answers.end() && it->second);
        });
        QObject::connect(m_up.get(), &AutoUpgrader::credentialsWanted,
                         [this](const CredentialsPrompt& p) {
                             m_credentialPrompts.push_back(p);
                             m_events << QStringLiteral("credentialsWanted");
                             // An empty user name stands for the user cancelling the dialog;
                             // CancelledCredentialsAbort expects this to end in NoCredentials.
                             if (m_credentials.first.isEmpty())
                                 m_up->answer(false);
                             else
                                 m_up->giveCredentials(m_credentials.first, m_credentials.second);
                         });
        // Records the address instead of starting a browser, and reports success.
        m_up->setUrlOpener([this](const QString& url) {
            m_opened << url;
            return true;
        });
        // Records the program and its arguments and reports success without starting anything.
        // FullSelfUpgradeRestartsTheNewProgram clears this to get a real start.
        m_up->setLauncher([this](const QString& program, const QStringList& args) {
            m_launched << program;
            m_launchArgs = args;
            return true;
        });
        auto* up = m_up.get();
        QObject::connect(up, &AutoUpgrader::noUpdateAvailable,
                         [this] { m_events << QStringLiteral("noUpdateAvailable"); });
        QObject::connect(up, &AutoUpgrader::downloadStarted, [this](const UpgradeOffer& o) {
            m_offer = o;
            m_events << QStringLiteral("downloadStarted");
        });
        QObject::connect(up, &AutoUpgrader::laterUpgrade,
                         [this] { m_events << QStringLiteral("laterUpgrade"); });
        // The index counts from zero. The first of one file is logged as "fileStarted 0/1 a.dat",
        // with only the last path section of the address.
        QObject::connect(up, &AutoUpgrader::fileStarted, [this](int i, int n, const QString& u) {
            m_events
                << QStringLiteral("fileStarted %1/%2 %3").arg(i).arg(n).arg(u.section('/', -1));
        });
        QObject::connect(up, &AutoUpgrader::progress,
                         [this](const UpgradeProgress& p) { m_progress.push_back(p); });
        // Logs the local file name, such as "a.dat.uTMP", not the source address.
        QObject::connect(up, &AutoUpgrader::fileDone, [this](const QString&, const QString& l) {
            m_events << QStringLiteral("fileDone ") + QFileInfo(l).fileName();
        });
        QObject::connect(up, &AutoUpgrader::filesComplete,
                         [this] { m_events << QStringLiteral("filesComplete"); });
        // Keeps only the latest failure; each test inspects it after the run.
        QObject::connect(up, &AutoUpgrader::aborted, [this](const UpgradeFailure& f) {
            m_failure = f;
            m_events << QStringLiteral("aborted");
        });
        QObject::connect(up, &AutoUpgrader::readOnlyInstall, [this](const QByteArray& v) {
            m_events << QStringLiteral("readOnlyInstall ") + QString::fromLatin1(v);
        });
        QObject::connect(up, &AutoUpgrader::restartRequested,
                         [this] { m_events << QStringLiteral("restartRequested"); });
        QObject::connect(up, &AutoUpgrader::browserOpened,
                         [this] { m_events << QStringLiteral("browserOpened"); });
    }

    // The upgrader is destroyed before the sweep. As the replacer-copy test shows, a temporary
    // folder that an instance still holds locked is skipped by removeStaleReplacers.
    void TearDown() override
    {
        m_up.reset();
        AutoUpgrader::removeStaleReplacers();
    }

    // The info file with the digests of the files the mirror serves, signed with the test key.
    std::string signedInfo(const std::string& info)
    {
        // The digests come from Mirror::bodies() at this moment. A body put after this call is not
        // covered by the signature, which is how the tampering cases work.
        return ReleaseKey::sign(info, m_mirror.bodies());
    }
    // Signs and serves the info file, and runs the check until the component is idle again
    // or waits.
    void check(const std::string& info) { checkAsServed(signedInfo(info)); }
    // Puts the info file unchanged, then waits for one of the three states in which a run stops
    // without further calls: Idle, WaitingForFinish or Restarting.
    void checkAsServed(const std::string& info)
    {
        m_mirror.put("/update/vantorin3.inf", info);
        m_up->checkUpdate();
        ASSERT_TRUE(Wait::until([this] {
            const State s = m_up->state();
            return s == State::Idle || s == State::WaitingForFinish || s == State::Restarting;
        })) << "still in state "
            << int(m_up->state());
    }

    std::string fileUrl(const std::string& name) const { return m_mirror.url("/bin/" + name); }
    // Lists files only, so a folder named like a download (as in the unstorable case) is not
    // counted.
    QStringList uTmpFiles() const
    {
        return QDir(m_dir.path()).entryList({QStringLiteral("*.uTMP")}, QDir::Files);
    }
    bool prompted(Kind kind) const
    {
        return std::any_of(m_prompts.begin(), m_prompts.end(),
                           [kind](const UpgradePrompt& p) { return p.kind == kind; });
    }

    // Declared before m_up, so the mirror is built first and destroyed last, after the upgrader.
    Mirror m_mirror;
    TestDir m_dir;
    QString m_program;
    std::unique_ptr<AutoUpgrader> m_up;
    // By default, only the question whether to upgrade is answered yes.
    std::map<Kind, bool> m_answers{{Kind::AskUpgrade, true}};
    // Stays empty unless a test sets it; empty means the credentials prompt is cancelled.
    std::pair<QString, QString> m_credentials;
    std::vector<UpgradePrompt> m_prompts;
    std::vector<CredentialsPrompt> m_credentialPrompts;
    std::vector<UpgradeProgress> m_progress;
    QStringList m_events;
    QStringList m_opened;
    QStringList m_launched;
    QStringList m_launchArgs;
    UpgradeOffer m_offer;
    UpgradeFailure m_failure;
};

// Info files that offer nothing to install: only the info file is fetched, nothing is asked.
struct NoUpgradeCase
{
    const char* name;
    // The version the upgrader is told it is running.
    const char* running;
    // The first line of the info file, carrying the offered version.
    const char* versionLine;
    // Whether a "#url=" line for a.dat follows the version line.
    bool listsFile;
};

void PrintTo(const NoUpgradeCase& c, std::ostream* os)
{
    *os << c.name;
}

class AutoUpgraderNoUpgrade : public AutoUpgraderTest,
                              public testing::WithParamInterface<NoUpgradeCase>
{
};

// A single hit means the mirror saw only the info file, so a.dat was never requested.
TEST_P(AutoUpgraderNoUpgrade, FetchesOnlyTheInfoFile)
{
    const NoUpgradeCase& c = GetParam();
    m_mirror.put("/bin/a.dat", "new contents");
    m_up->setVersionNumber(c.running);
    // For the "equal" case this builds "#version=300\r\n#url=<mirror>/bin/a.dat\r\n" before
    // signing.
    check(std::string(c.versionLine) + "\r\n" +
          (c.listsFile ? "#url=" + fileUrl("a.dat") + "\r\n" : std::string()));
    EXPECT_EQ(m_events, QStringList{QStringLiteral("noUpdateAvailable")});
    EXPECT_TRUE(m_prompts.empty());
    EXPECT_EQ(m_mirror.hits().size(), 1u);
    EXPECT_TRUE(uTmpFiles().isEmpty());
}

// Versions are compared part by part: "3.2" against "3.2.0" is the same, and 2.9.9 is older than
// 3.2. A newer version with no file listed offers nothing, and the key is matched regardless of
// case and trailing blanks.
INSTANTIATE_TEST_SUITE_P(
    Versions, AutoUpgraderNoUpgrade,
    testing::Values(NoUpgradeCase{"equal", "300", "#version=300", true},
                    NoUpgradeCase{"newerWithoutFiles", "300", "#version=301", false},
                    NoUpgradeCase{"capitalKeyTrailingBlank", "300", "#VERSION=300 ", true},
                    // A release signed long ago, still correctly signed, offered again.
                    NoUpgradeCase{"older", "3.2", "#version=3.1", true},
                    NoUpgradeCase{"olderThreeParts", "3.2", "#version=2.9.9", true},
                    NoUpgradeCase{"sameWithZeroPart", "3.2", "#version=3.2.0", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoUpgraderTest, NewerVersionAsksDownloadsAndVerifies)
{
    m_mirror.put("/bin/a.dat", "new contents");
    // The message in braces spans two lines. The offer carries it without the braces, with the
    // inner CRLF kept.
    check("#VERSION=301 \r\n#message={Fixes\r\nmany things}\r\n#url=" + fileUrl("a.dat") + "\r\n");
    ASSERT_EQ(m_up->state(), State::WaitingForFinish) << m_events.join(';').toStdString();
    // Downloads run straight through after the yes answer, and the run stops in WaitingForFinish
    // without restarting.
    EXPECT_EQ(m_events, (QStringList{"downloadStarted", "fileStarted 0/1 a.dat",
                                     "fileDone a.dat.uTMP", "filesComplete"}));
    EXPECT_EQ(m_offer.version, "301");
    EXPECT_EQ(m_offer.message, QStringLiteral("Fixes\r\nmany things"));

    ASSERT_TRUE(prompted(Kind::AskUpgrade));
    const UpgradePrompt& ask = m_prompts.front();
    EXPECT_EQ(ask.caption, QStringLiteral("Application update wizard"));
    EXPECT_TRUE(ask.text.startsWith(
        QStringLiteral("A newer version of Vantorin was released.\n\nFixes\r\nmany things\n\n")));
    EXPECT_EQ(ask.yesText, QStringLiteral("&Yes"));
    EXPECT_EQ(ask.noText, QStringLiteral("&Later"));
    EXPECT_TRUE(ask.stayOnTop);

    EXPECT_EQ(m_dir.readFile("a.dat.uTMP"), "new contents");
    // The download is readable and writable by its owner only.
    EXPECT_EQ(QFileInfo(m_dir.filePath("a.dat.uTMP")).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    ASSERT_FALSE(m_progress.empty());
    EXPECT_EQ(m_progress.back().figures.percent, 100);
    EXPECT_EQ(m_progress.back().figures.overallPercent, 100);
    // 12 is the length of "new contents", the only file's body.
    EXPECT_EQ(m_progress.back().total, 12);

    // The wizard's finish button hands over to the replacer.
    m_up->finish();
    EXPECT_EQ(m_up->state(), State::Restarting);
    // The four events before finish() are unchanged; finish adds only restartRequested.
    EXPECT_EQ(m_events.mid(4), (QStringList{"restartRequested"}));
    ASSERT_EQ(m_launched.size(), 1);
    EXPECT_TRUE(QFileInfo(m_launched[0]).isExecutable());
    EXPECT_NE(QFileInfo(m_launched[0]).absolutePath(), m_dir.path());
    // The launch arguments are "--pid=…", "--lock-fd=…", the program, "+/afterupgrade0", then one
    // path per download. That gives four fixed arguments plus the files, which AutoUpgraderList
    // relies on.
    EXPECT_EQ(m_launchArgs.mid(2),
              (QStringList{m_program, "+/afterupgrade0", m_dir.filePath("a.dat.uTMP")}));
    EXPECT_TRUE(m_launchArgs[0].startsWith("--pid="));
    // The replacer holds the folder's upgrade lock until the files are in place.
    EXPECT_TRUE(m_launchArgs[1].startsWith("--lock-fd="));
}

// The second checkUpdate comes while the first is still fetching. Only one request for the info
// file reaches the mirror.
TEST_F(AutoUpgraderTest, AnotherCheckWhileBusyIsIgnored)
{
    m_mirror.put("/update/vantorin3.inf", signedInfo("#version=300\r\n#url=x\r\n"));
    m_up->checkUpdate();
    m_up->checkUpdate();
    ASSERT_TRUE(Wait::until([this] { return !m_up->isBusy(); }));
    EXPECT_EQ(m_mirror.hits().size(), 1u);
}

struct ListCase
{
    const char* name;
    // Pairs of characters: the key suffix ('-' for plain "url") and the file letter.
    std::string keys;
    QStringList expectedFiles;
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

class AutoUpgraderList : public AutoUpgraderTest, public testing::WithParamInterface<ListCase>
{
};

TEST_P(AutoUpgraderList, DownloadsListedFiles)
{
    for (const char* f : {"a.dat", "b.dat", "c.dat"})
        m_mirror.put(std::string("/bin/") + f, f);
    std::string info = "#version=301\n";
    const std::string keys = GetParam().keys;
    // "-a1b2c" gives "#url=…/a.dat", "#url1=…/b.dat" and "#url2=…/c.dat". The first case expects
    // only a and c to be downloaded from these lines.
    for (size_t i = 0; i < keys.size(); i += 2) {
        const std::string key = keys[i] == '-' ? "url" : "url" + std::string(1, keys[i]);
        info += "#" + key + "=" + fileUrl(std::string(1, keys[i + 1]) + ".dat") + "\n";
    }
    // With the wizard off, nothing waits for finish(), so the run is expected to reach Restarting
    // by itself.
    m_up->setWizardEnabled(false);
    check(info);
    EXPECT_EQ(m_up->state(), State::Restarting) << m_events.join(';').toStdString();
    EXPECT_EQ(uTmpFiles(), GetParam().expectedFiles);
    // Four fixed launch arguments plus one per download.
    EXPECT_EQ(m_launchArgs.size(), 4 + GetParam().expectedFiles.size());
}

// keys: pairs of (url suffix, '-' for plain url) and file letter.
INSTANTIATE_TEST_SUITE_P(
    Mirror, AutoUpgraderList,
    testing::Values(ListCase{"urlUrl1Url2", "-a1b2c", {"a.dat.uTMP", "c.dat.uTMP"}},
                    ListCase{"url1ToUrl3", "1a2b3c", {"a.dat.uTMP", "b.dat.uTMP", "c.dat.uTMP"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoUpgraderTest, MethodTwoOpensTheFirstAddressInTheBrowser)
{
    const std::string page = m_mirror.url("/release.htm").substr(7); // without "http://"
    check("#version=301\r\n#method=\r\n#redirect=Yes\r\n#url=" + page + "\r\n");
    EXPECT_EQ(m_opened, QStringList{QString::fromStdString("http://" + page)});
    EXPECT_EQ(m_events, (QStringList{"browserOpened"}));
    // The page itself is never fetched; it is only opened.
    EXPECT_EQ(m_mirror.hits().size(), 1u); // only the info file
}

TEST_F(AutoUpgraderTest, LaterLeavesEverythingAlone)
{
    // Answering no to the upgrade question ends the run with laterUpgrade and no download.
    m_answers[Kind::AskUpgrade] = false;
    check("#version=301\r\n#url=" + fileUrl("a.dat") + "\r\n");
    EXPECT_EQ(m_events, (QStringList{"laterUpgrade"}));
    EXPECT_EQ(m_mirror.hits().size(), 1u);
}

TEST_F(AutoUpgraderTest, MissingInfoFileIsSaid)
{
    // No info file was put, so the catch-all route answers 404.
    m_up->checkUpdate();
    ASSERT_TRUE(Wait::until([this] { return !m_up->isBusy(); }));
    EXPECT_EQ(m_events, (QStringList{"aborted"}));
    EXPECT_EQ(m_failure.kind, UpgradeFailure::Kind::NoInfoFile);
    EXPECT_EQ(m_failure.message(), QStringLiteral("升级站点上没有升级信息文件"));
    EXPECT_TRUE(m_prompts.empty());
}

TEST_F(AutoUpgraderTest, UnreachableMirrorIsSaid)
{
    // Provides an address where nothing accepts connections.
    const ClosedPort gone;
    m_up->setInfoFileUrl(QByteArray::fromStdString(gone.url("/vantorin3.inf")));
    m_up->checkUpdate();
    ASSERT_TRUE(Wait::until([this] { return !m_up->isBusy(); }));
    EXPECT_EQ(m_events, (QStringList{"aborted"}));
    EXPECT_EQ(m_failure.kind, UpgradeFailure::Kind::HostUnreachable);
    // The reason follows the fixed text.
    EXPECT_TRUE(m_failure.message().startsWith(QStringLiteral("无法连接升级站点：")));
    // Strictly longer than the fixed prefix, so some reason text follows it.
    EXPECT_GT(m_failure.message().size(), QStringLiteral("无法连接升级站点：").size());
    EXPECT_TRUE(m_prompts.empty());
}

class AutoUpgraderLostFile : public AutoUpgraderTest, public testing::WithParamInterface<bool>
{
};

TEST_P(AutoUpgraderLostFile, AsksToSkip)
{
    // true answers "skip" to the lost-file question, false answers "abort".
    const bool skip = GetParam();
    m_answers[Kind::SkipLostFile] = skip;
    m_mirror.put("/bin/a.dat", "a");
    m_mirror.put("/bin/c.dat", "c");
    // Files 1 and 3 exist and file 2 gets a 404. When aborting, the hits are the info file, a.dat
    // and missing.dat; c.dat is never requested.
    check("#version=301\n#url1=" + fileUrl("a.dat") + "\n#url2=" + fileUrl("missing.dat") +
          "\n#url3=" + fileUrl("c.dat") + "\n");
    ASSERT_TRUE(prompted(Kind::SkipLostFile));
    const UpgradePrompt& p = m_prompts.back();
    EXPECT_EQ(p.caption, QStringLiteral("Error #404"));
    EXPECT_EQ(p.text, QStringLiteral("File missing.dat not found or inaccessible.\n\nTry to skip "
                                     "this file and continue upgrade?"));
    if (skip) {
        EXPECT_EQ(m_up->state(), State::WaitingForFinish);
        EXPECT_EQ(uTmpFiles(), (QStringList{"a.dat.uTMP", "c.dat.uTMP"}));
    } else {
        EXPECT_EQ(m_events.back(), QStringLiteral("aborted"));
        EXPECT_TRUE(uTmpFiles().isEmpty()); // the first file is not left behind
        EXPECT_EQ(m_mirror.hits().size(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Answer, AutoUpgraderLostFile, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Skip" : "Abort"; });

TEST_F(AutoUpgraderTest, ShortFileIsConnectionLost)
{
    m_mirror.put("/bin/a.dat", "a");
    // a.dat arrives in full, and then short.dat is cut off. The whole run aborts and the finished
    // a.dat download is removed too.
    check("#version=301\n#url1=" + fileUrl("a.dat") + "\n#url2=" + m_mirror.url("/short.dat") +
          "\n");
    EXPECT_EQ(m_events.back(), QStringLiteral("aborted"));
    EXPECT_EQ(m_failure.kind, UpgradeFailure::Kind::ConnectionLost);
    EXPECT_EQ(m_failure.noticeCaption, QStringLiteral("Application update wizard"));
    EXPECT_TRUE(
        m_failure.noticeText.startsWith(QStringLiteral("Connection with remote server lost.")));
    EXPECT_TRUE(uTmpFiles().isEmpty());
    EXPECT_TRUE(m_launched.isEmpty());
}

TEST_F(AutoUpgraderTest, CancelWhileDownloadingRemovesFiles)
{
    m_mirror.put("/bin/a.dat", "a");
    m_mirror.put("/update/vantorin3.inf", signedInfo("#version=301\n#url=" + fileUrl("a.dat") +
                                                     "\n#url2=" + m_mirror.url("/slow.dat")));
    m_up->checkUpdate();
    // fileIndex 1 is slow.dat, the second file, so the abort lands in the middle of its transfer.
    ASSERT_TRUE(
        Wait::until([this] { return !m_progress.empty() && m_progress.back().fileIndex == 1; }));
    EXPECT_EQ(m_up->abortQuestion().text,
              QStringLiteral("The update is not completed.\nWould you like to abort upgrading?"));
    // abort() returns with the state already Idle and the aborted signal already sent. Only the
    // removal of the partial file happens later.
    m_up->abort();
    EXPECT_EQ(m_up->state(), State::Idle);
    EXPECT_EQ(m_events.back(), QStringLiteral("aborted"));
    // The stopped transfer removes its partial file on the worker thread.
    EXPECT_TRUE(Wait::until([this] { return uTmpFiles().isEmpty(); }));
}

class AutoUpgraderUnstorable : public AutoUpgraderTest, public testing::WithParamInterface<bool>
{
};

TEST_P(AutoUpgraderUnstorable, AsksWhetherToGoOn)
{
    const bool goOn = GetParam();
    m_answers[Kind::ContinueUnstorable] = goOn;
    m_mirror.put("/bin/a.dat", "a");
    m_mirror.put("/bin/b.dat", "b");
    // A folder in the way of the download's name cannot be replaced by a file.
    m_dir.createFile("a.dat.uTMP/keep", "keep");
    check("#version=301\n#url1=" + fileUrl("a.dat") + "\n#url2=" + fileUrl("b.dat") + "\n");
    ASSERT_TRUE(prompted(Kind::ContinueUnstorable));
    EXPECT_EQ(m_prompts.back().caption, QStringLiteral("Error"));
    EXPECT_EQ(m_prompts.back().text, QStringLiteral("Can't store downloaded file to hard disk.\n"
                                                    "Continue application upgrade?"));
    EXPECT_EQ(m_dir.readFile("a.dat.uTMP/keep"), "keep");
    if (goOn) {
        EXPECT_EQ(m_up->state(), State::WaitingForFinish);
        // Answering yes skips a and still downloads b.
        EXPECT_EQ(m_dir.readFile("b.dat.uTMP"), "b");
    } else {
        EXPECT_EQ(m_events.back(), QStringLiteral("aborted"));
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("b.dat.uTMP")));
    }
}

INSTANTIATE_TEST_SUITE_P(Answer, AutoUpgraderUnstorable, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "GoOn" : "Abort"; });

// One upgrade of a program folder at a time; the downloads an upgrade left when it was killed
// are swept, but never those of an upgrade that runs.
TEST_F(AutoUpgraderTest, OneUpgradeOfAFolderAtATime)
{
    m_mirror.put("/update/vantorin3.inf",
                 signedInfo("#version=301\n#url=" + m_mirror.url("/slow.dat")));
    // Keeps slow.dat streaming, so the first upgrader holds the program folder for the rest of the
    // test.
    m_up->checkUpdate();
    ASSERT_TRUE(Wait::until([this] { return !m_progress.empty(); }));

    AutoUpgrader second;
    second.setProgramPath(m_program);
    second.setInfoFileUrl(m_mirror.infoUrl());
    std::optional<UpgradeFailure> refused;
    QObject::connect(&second, &AutoUpgrader::aborted,
                     [&](const UpgradeFailure& f) { refused = f; });
    // The refusal arrives before checkUpdate returns, since refused is checked without waiting.
    second.checkUpdate();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->kind, UpgradeFailure::Kind::Busy);
    EXPECT_EQ(refused->message(), QStringLiteral("升级正在进行"));
    EXPECT_EQ(second.state(), State::Idle);
    // While an upgrade runs, its download is not treated as left over and stays in place.
    EXPECT_TRUE(AutoUpgrader::removeLeftDownloads(m_dir.path()).isEmpty());
    EXPECT_EQ(uTmpFiles(), QStringList{"slow.dat.uTMP"});

    // Paused, the transfer takes nothing more; resumed, it goes on.
    m_up->pause();
    EXPECT_TRUE(m_up->isPaused());
    m_up->resume();
    // Records how many reports exist so far; a further report shows the transfer moved on after
    // resume().
    const size_t before = m_progress.size();
    ASSERT_TRUE(Wait::until([&] { return m_progress.size() > before; }));

    m_up->abort();
    ASSERT_TRUE(Wait::until([this] { return uTmpFiles().isEmpty(); }));
    m_dir.createFile("left.dat.uTMP", "from a killed upgrade");
    // Once the first upgrade is over, a stray download counts as left behind, and
    // removeLeftDownloads returns the names it removed.
    EXPECT_EQ(AutoUpgrader::removeLeftDownloads(m_dir.path()), QStringList{"left.dat.uTMP"});
    refused.reset();
    second.checkUpdate();
    EXPECT_FALSE(refused.has_value());
    // The folder is free again, so the second instance starts fetching at once.
    EXPECT_EQ(second.state(), State::FetchingInfo);
}

TEST_F(AutoUpgraderTest, DestroyedWhileDownloading)
{
    m_mirror.put("/update/vantorin3.inf",
                 signedInfo("#version=301\n#url=" + m_mirror.url("/slow.dat")));
    m_up->checkUpdate();
    ASSERT_TRUE(Wait::until([this] { return !m_progress.empty(); }));
    // The partial file is already gone when reset() returns, with no wait needed.
    m_up.reset(); // stops the transfer and joins the worker
    EXPECT_TRUE(uTmpFiles().isEmpty());
}

struct UnsafeCase
{
    const char* name;
    // The request path of the second file; each one ends in a name that cannot be used as a local
    // file name.
    const char* path;
};

void PrintTo(const UnsafeCase& c, std::ostream* os)
{
    *os << c.name;
}

class AutoUpgraderUnsafe : public AutoUpgraderTest, public testing::WithParamInterface<UnsafeCase>
{
};

TEST_P(AutoUpgraderUnsafe, RefusesFileName)
{
    // Signed as it stands: the signing tool itself refuses such names.
    const std::string digest(64, '0');
    m_mirror.put("/bin/a.dat", "a");
    checkAsServed(ReleaseKey::signAsIs(
        "#version=301\n#url=" + fileUrl("a.dat") + "\n#sha256=" + digest +
        "\n#url0=" + m_mirror.url(GetParam().path) + "\n#sha2560=" + digest + "\n"));
    EXPECT_EQ(m_events, QStringList{QStringLiteral("aborted")});
    EXPECT_EQ(m_failure.kind, UpgradeFailure::Kind::Unverified);
    EXPECT_TRUE(m_prompts.empty());
    // Only the info file is fetched: even the harmless a.dat is not requested once the list holds
    // one bad name.
    EXPECT_EQ(m_mirror.hits().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Names, AutoUpgraderUnsafe,
                         testing::Values(UnsafeCase{"empty", "/bin/"}, UnsafeCase{"dot", "/bin/."},
                                         UnsafeCase{"dotDot", "/bin/.."},
                                         UnsafeCase{"backslash", "/bin/..\\..\\x"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoUpgraderTest, ProtectedFileAsksForCredentials)
{
    m_credentials = {QStringLiteral("user"), QStringLiteral("pw")};
    // The prompt is prefilled with this user name. After the answer, the upgrader keeps the name
    // that was given.
    m_up->setHttpUsername(QStringLiteral("old"));
    check("#version=301\n#url=" + m_mirror.url("/secret.dat") + "\n");
    EXPECT_EQ(m_up->state(), State::WaitingForFinish) << m_events.join(';').toStdString();
    // Exactly one prompt: the credentials given are used for the retry and accepted.
    ASSERT_EQ(m_credentialPrompts.size(), 1u);
    EXPECT_EQ(m_credentialPrompts[0].caption, QStringLiteral("Enter password"));
    EXPECT_EQ(m_credentialPrompts[0].user, QStringLiteral("old"));
    EXPECT_EQ(m_up->httpUsername(), QStringLiteral("user"));
    EXPECT_EQ(m_dir.readFile("secret.dat.uTMP"), "protected");
}

TEST_F(AutoUpgraderTest, CancelledCredentialsAbort)
{
    check("#version=301\n#url=" + m_mirror.url("/secret.dat") + "\n");
    // The file is started, the prompt is cancelled, and the run aborts without a download.
    EXPECT_EQ(m_events, (QStringList{"downloadStarted", "fileStarted 0/1 secret.dat",
                                     "credentialsWanted", "aborted"}));
    EXPECT_EQ(m_failure.kind, UpgradeFailure::Kind::NoCredentials);
    EXPECT_TRUE(uTmpFiles().isEmpty());
}

TEST_F(AutoUpgraderTest, AfterRestartParameter)
{
    // The first element is the program's own name and is not looked at. "/afterupgrade" counts
    // only as a later argument.
    EXPECT_FALSE(m_up->handleAfterRestart({"vantorin"}));
    EXPECT_FALSE(m_up->handleAfterRestart({"/afterupgrade"}));
    EXPECT_TRUE(m_up->handleAfterRestart({"vantorin", "/afterupgrade"}));
}

} // namespace

namespace {

TEST_F(AutoUpgraderTest, FullSelfUpgradeRestartsTheNewProgram)
{
    // Each script version writes its tag and its arguments to started.txt beside itself, so the
    // test can tell which program was started and how.
    const QByteArray v1 = "#!/bin/sh\necho \"v1 $*\" > \"$(dirname \"$0\")/started.txt\"\n";
    const QByteArray v2 = "#!/bin/sh\necho \"v2 $*\" > \"$(dirname \"$0\")/started.txt\"\n";
    m_dir.createFile("vantorin", v1);
    // The program has to be executable; the check at the end shows that the replaced file still
    // is.
    QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    m_dir.createFile("fastsearch.dat", "[autoup]\nnumber=300\n");
    m_mirror.put("/bin/vantorin", v2.toStdString());
    m_mirror.put("/bin/fastsearch.dat", "[autoup]\nnumber=301\n");

    // An empty launcher means the replacer is really started, detached.
    m_up->setLauncher({}); // the real detached start
    // Zero tells the replacer to wait for no process, since the test process is not the program
    // being replaced.
    m_up->setWaitPid(0);   // this test process is not the program that has to end
    check("#version=301\r\n#url=" + fileUrl("vantorin") + "\r\n#url2=" + fileUrl("fastsearch.dat") +
          "\r\n");
    ASSERT_EQ(m_up->state(), State::WaitingForFinish) << m_events.join(';').toStdString();
    m_up->finish();
    ASSERT_TRUE(m_events.contains(QStringLiteral("restartRequested")))
        << m_events.join(';').toStdString();

    const QString started = m_dir.filePath(QStringLiteral("started.txt"));
    // The replacer runs on its own, so the test polls until the new program has written its file.
    ASSERT_TRUE(Wait::until([&] { return QFileInfo(started).size() > 0; }));
    // The new script ran and received "/afterupgrade", not the "+/afterupgrade0" that the replacer
    // itself was given.
    EXPECT_EQ(m_dir.readFile("started.txt"), "v2 /afterupgrade\n");
    EXPECT_EQ(m_dir.readFile("vantorin"), v2);
    EXPECT_TRUE(QFileInfo(m_program).isExecutable());
    EXPECT_EQ(m_dir.readFile("fastsearch.dat"), "[autoup]\nnumber=301\n");
    // Every download was moved into place, so none is left.
    EXPECT_TRUE(uTmpFiles().isEmpty());
}

// Every new upgrader cleared the replacer copies of the temporary folder, so one created
// while another instance was between copying its replacer and starting it broke that
// instance's upgrade (seen as parallel test processes failing "finish"). The instance holds
// its folder locked until the replacer runs.
TEST(AutoUpgraderReplacerCopies, ACopyAboutToBeStartedStays)
{
    // mkdtemp fills in the XXXXXX in place, and the folder then matches the name the sweep looks
    // for.
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/vantorin-upgrade-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder.data()));
    const QString dir = QFile::decodeName(folder);
    QFile copy(dir + QStringLiteral("/Upgrader3"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();

    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // An exclusive flock on the folder marks it as belonging to an instance that has not started
    // its replacer yet.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    AutoUpgrader::removeStaleReplacers();
    EXPECT_TRUE(QFile::exists(copy.fileName()));

    ::close(fd); // started: the copy is stale from now on
    AutoUpgrader::removeStaleReplacers();
    EXPECT_FALSE(QDir(dir).exists());
    // Cleans up in case the sweep left the folder behind.
    QDir(dir).removeRecursively();
}

} // namespace

namespace {

// Bad input on the mirror: each is refused with the verification message before the
// replacer could start, no download is left, and the program stays as it was.
class AutoUpgraderRefuses;

struct RefusedCase
{
    const char* name;
    // Lays out the mirror (info file and files) for the fixture.
    std::function<void(AutoUpgraderRefuses&)> serve;
    // Requests seen by the catch-all route: 1 means only the info file was fetched, 3 means the
    // info file plus both releases.
    size_t expectedHits; // requests the mirror sees, the info file included
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

// The helpers are made public so the case lambdas, which are defined outside the class, can reach
// them.
class AutoUpgraderRefuses : public AutoUpgraderTest, public testing::WithParamInterface<RefusedCase>
{
  public:
    using AutoUpgraderTest::fileUrl;
    using AutoUpgraderTest::signedInfo;
    Mirror& mirror() { return m_mirror; }
    std::string goodInfo()
    {
        // Two releases: a.dat under "#url", b.dat under "#url0".
        return "#version=301\r\n#url=" + fileUrl("a.dat") + "\r\n#url0=" + fileUrl("b.dat") +
               "\r\n";
    }
    void serveInfo(const std::string& info) { m_mirror.put("/update/vantorin3.inf", info); }
    void serveFile(const std::string& name, const std::string& body)
    {
        m_mirror.put("/bin/" + name, body);
    }
};

TEST_P(AutoUpgraderRefuses, WithTheVerificationMessage)
{
    // Kept so the test can check that no refusal touches the installed program.
    const QByteArray programBefore = m_dir.readFile("vantorin");
    serveFile("a.dat", "release a");
    serveFile("b.dat", "release b");
    GetParam().serve(*this);
    m_up->checkUpdate();
    ASSERT_TRUE(Wait::until([this] { return !m_up->isBusy(); }));

    ASSERT_EQ(m_events.back(), QStringLiteral("aborted")) << m_events.join(';').toStdString();
    EXPECT_EQ(m_failure.kind, UpgradeFailure::Kind::Unverified) << m_failure.detail.toStdString();
    EXPECT_EQ(m_failure.message(), QStringLiteral("升级数据校验失败，已取消升级"));
    EXPECT_FALSE(m_events.contains(QStringLiteral("filesComplete")));
    EXPECT_TRUE(m_launched.isEmpty());
    EXPECT_TRUE(uTmpFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("a.dat")));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("b.dat")));
    EXPECT_EQ(m_dir.readFile("vantorin"), programBefore);
    // Tells whether a case was refused from the info file alone or only after the downloads.
    EXPECT_EQ(m_mirror.hits().size(), GetParam().expectedHits);
}

using Fixture = AutoUpgraderRefuses;

INSTANTIATE_TEST_SUITE_P(
    Mirror, AutoUpgraderRefuses,
    testing::Values(
        RefusedCase{"tamperedFile",
                    [](Fixture& f) {
                        // Signed while b.dat still holds "release b". The replacement body has the
                        // same nine bytes in length, so only its digest gives it away.
                        f.serveInfo(f.signedInfo(f.goodInfo()));
                        f.serveFile("b.dat", "evil    b"); // same size, other bytes
                    },
                    3},
        RefusedCase{"tamperedInfoFile",
                    [](Fixture& f) {
                        std::string info = f.signedInfo(f.goodInfo());
                        // "#version=301" is 12 characters; it is changed to 302 after signing, so
                        // the signature no longer matches.
                        info.replace(info.find("#version=301"), 12, "#version=302");
                        f.serveInfo(info);
                    },
                    1},
        RefusedCase{"signedByAnotherKey",
                    [](Fixture& f) {
                        // A fresh key pair that is not among the trusted keys.
                        const QByteArray other = UpgradeSignature::generateKeyPair().privateKeyPem;
                        f.serveInfo(ReleaseKey::sign(f.goodInfo(), f.mirror().bodies(), other));
                    },
                    1},
        RefusedCase{"truncatedSignature",
                    [](Fixture& f) {
                        const std::string info = f.signedInfo(f.goodInfo());
                        // Cuts the last 20 characters, which fall inside the signature.
                        f.serveInfo(info.substr(0, info.size() - 20));
                    },
                    1},
        RefusedCase{"noSignature",
                    [](Fixture& f) {
                        const std::string info = f.signedInfo(f.goodInfo());
                        // Drops the signature line and everything after it.
                        f.serveInfo(info.substr(0, info.find("#signature=")));
                    },
                    1},
        RefusedCase{"keysAfterTheSignature",
                    [](Fixture& f) {
                        // A correctly signed info file with one more key appended after the
                        // signature is refused as a whole.
                        f.serveInfo(f.signedInfo(f.goodInfo()) + "#url2=" + f.fileUrl("c.dat") +
                                    "\r\n");
                    },
                    1},
        RefusedCase{"fileListedTwice",
                    [](Fixture& f) {
                        // The same name, a.dat, is listed from two different paths, both with its
                        // correct digest. signAsIs is used because the signing tool itself refuses
                        // such a list.
                        const std::string a =
                            UpgradeSignature::sha256("release a").toHex().toStdString();
                        f.serveInfo(ReleaseKey::signAsIs(
                            "#version=301\n#url=" + f.fileUrl("a.dat") + "\n#sha256=" + a +
                            "\n#url0=" + f.mirror().url("/other/a.dat") + "\n#sha2560=" + a +
                            "\n"));
                    },
                    1},
        RefusedCase{"fileWithoutDigest",
                    [](Fixture& f) {
                        // A file listed with no "#sha256" line.
                        f.serveInfo(ReleaseKey::signAsIs(
                            "#version=301\n#url=" + f.fileUrl("a.dat") + "\n"));
                    },
                    1},
        RefusedCase{"sizeOverTheLimit",
                    [](Fixture& f) {
                        // The declared size alone gets the list refused, before the download
                        // starts.
                        f.serveInfo(ReleaseKey::signAsIs(
                            "#version=301\n#url=" + f.fileUrl("a.dat") +
                            "\n#sha256=" + std::string(64, 'a') + "\n#size=268435457\n"));
                    },
                    1},
        RefusedCase{"fileLargerThanSigned",
                    [](Fixture& f) {
                        // Signed for the nine-byte "release b", then served as 100000 bytes, so
                        // the length no longer matches.
                        f.serveInfo(f.signedInfo(f.goodInfo()));
                        f.serveFile("b.dat", std::string(100000, 'b'));
                    },
                    3},
        RefusedCase{"fileShorterThanSigned",
                    [](Fixture& f) {
                        f.serveInfo(f.signedInfo(f.goodInfo()));
                        // Seven bytes where nine were signed.
                        f.serveFile("b.dat", "release");
                    },
                    3}),
    [](const auto& info) { return std::string(info.param.name); });

struct RedirectCase
{
    const char* name;
    const char* path;
    // true points the info file address at the redirect; false lists the redirect as a release
    // file.
    bool infoFile; // the info file redirects, or the release file does
};

void PrintTo(const RedirectCase& c, std::ostream* os)
{
    *os << c.name;
}

class AutoUpgraderRedirect : public AutoUpgraderTest,
                             public testing::WithParamInterface<RedirectCase>
{
};

TEST_P(AutoUpgraderRedirect, ToAnotherProtocolIsRefused)
{
    const RedirectCase& c = GetParam();
    // The info file address itself redirects, so the run has no signed info file to check, and no
    // "check" call is used.
    if (c.infoFile) {
        m_up->setInfoFileUrl(QByteArray::fromStdString(m_mirror.url(c.path)));
        m_up->checkUpdate();
        ASSERT_TRUE(Wait::until([this] { return !m_up->isBusy(); }));
    } else {
        check("#version=301\r\n#url=" + m_mirror.url(c.path) + "\r\n");
    }
    ASSERT_EQ(m_events.back(), QStringLiteral("aborted")) << m_events.join(';').toStdString();
    EXPECT_EQ(m_failure.kind, UpgradeFailure::Kind::HostUnreachable);
    EXPECT_TRUE(m_failure.message().startsWith(QStringLiteral("无法连接升级站点：")));
    EXPECT_FALSE(m_failure.detail.isEmpty());
    // A refused redirect aborts the whole run instead of being offered as a file to skip.
    EXPECT_FALSE(prompted(Kind::SkipLostFile)) << "nothing to skip to";
    EXPECT_TRUE(uTmpFiles().isEmpty());
    // "file" and "ftp" are the last components of the redirect targets; a download under either
    // name must not appear.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("file"))));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("ftp"))));
    EXPECT_TRUE(m_launched.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Mirror, AutoUpgraderRedirect,
                         testing::Values(RedirectCase{"infoFileToFile", "/redirect/file", true},
                                         RedirectCase{"infoFileToFtp", "/redirect/ftp", true},
                                         RedirectCase{"releaseFileToFile", "/redirect/file", false},
                                         RedirectCase{"releaseFileToFtp", "/redirect/ftp", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoUpgraderTest, ReadOnlyProgramFolderLeavesTheUpgradeToThePackageManager)
{
    m_mirror.put("/bin/a.dat", "release a");
    const ReadOnlyFolder readOnly(m_dir.path());
    // Some environments cannot make the folder read-only, so the test is skipped rather than
    // failed.
    if (!readOnly.held())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    check("#version=301.2\r\n#url=" + fileUrl("a.dat") + "\r\n");
    EXPECT_EQ(m_up->state(), State::Idle);
    // The offered version is passed through unchanged, "301.2" included.
    EXPECT_EQ(m_events, QStringList{QStringLiteral("readOnlyInstall 301.2")});
    EXPECT_TRUE(m_prompts.empty()) << "no question about an upgrade that cannot happen";
    EXPECT_EQ(m_mirror.hits().size(), 1u);
    EXPECT_TRUE(m_launched.isEmpty());
    // The notice text is built from the version by a free function that needs no upgrader.
    EXPECT_EQ(packageManagerNotice("301.2"),
              QStringLiteral("新版本 301.2 已发布，请用系统的软件包管理器升级"));
}

TEST_F(AutoUpgraderTest, PackageManagedFolderIsLeftToThePackageManager)
{
    // Root could write there, but the files belong to the system's package.
    m_dir.createFile("package-managed", "");
    m_mirror.put("/bin/a.dat", "release a");
    check("#version=302\r\n#url=" + fileUrl("a.dat") + "\r\n");
    EXPECT_EQ(m_events, QStringList{QStringLiteral("readOnlyInstall 302")});
    EXPECT_EQ(m_mirror.hits().size(), 1u);
    EXPECT_TRUE(uTmpFiles().isEmpty());
}

TEST_F(AutoUpgraderTest, ReadOnlyProgramFolderWithNothingNewer)
{
    const ReadOnlyFolder readOnly(m_dir.path());
    if (!readOnly.held())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    // Nothing newer is offered, so the read-only folder never comes into it.
    check("#version=300\r\n#url=" + fileUrl("a.dat") + "\r\n");
    EXPECT_EQ(m_events, QStringList{QStringLiteral("noUpdateAvailable")});
}

TEST_F(AutoUpgraderTest, CheckOnlyJudgesWithoutDownloading)
{
    std::vector<UpgradeCheck> checks;
    QObject::connect(m_up.get(), &AutoUpgrader::checked,
                     [&](const UpgradeCheck& c) { checks.push_back(c); });
    m_up->setCheckOnly(true);
    m_mirror.put("/bin/a.dat", "release a");
    check("#version=301\r\n#url=" + fileUrl("a.dat") + "\r\n");
    // A check-only run reports once through checked and emits none of the events the fixture logs.
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].version, "301");
    EXPECT_TRUE(checks[0].newer);
    EXPECT_TRUE(checks[0].signatureValid);
    EXPECT_TRUE(m_events.isEmpty()) << m_events.join(';').toStdString();
    EXPECT_EQ(m_up->state(), State::Idle);
    EXPECT_EQ(m_mirror.hits().size(), 1u);
}

TEST_F(AutoUpgraderTest, TheProjectKeyIsTrustedByDefault)
{
    // Built without the fixture's setTrustedKeys call, so it shows the defaults.
    const AutoUpgrader fresh;
    EXPECT_EQ(fresh.trustedKeys(), UpgradeSignature::builtInKeys());
    EXPECT_FALSE(fresh.trustedKeys().contains(ReleaseKey::testKey().publicKey));
}

} // namespace
