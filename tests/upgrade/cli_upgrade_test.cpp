// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// vantorin-cli upgrade, upgrade-sign and upgrade-keygen, run as a user would: the tool lies in
// a program folder of its own beside Upgrader3, the data files and the program, and upgrades
// from a mirror on 127.0.0.1 that serves a release folder from disk.
#include "common/closedport.h"
#include "common/readonlyfolder.h"
#include "common/releasekey.h"
#include "common/tempdir.h"
#include "common/testserver.h"
#include "common/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Outcome of one run of the tool. exitCode stays -1 only if it is never assigned, and out and err
// hold the whole stdout and stderr, read once the process has finished.
struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Places a built program in the folder: a hard link where possible, so that the program
// finds its folder as the one it was started from.
bool placeProgram(const QString& name, const QString& folder)
{
    // VANTORIN_BIN_DIR is a string literal joined at compile time, so from names the built program
    // in the build's output folder.
    const QString from = QStringLiteral(VANTORIN_BIN_DIR "/") + name;
    const QString to = folder + QLatin1Char('/') + name;
    // A hard link fails when, for example, the two folders lie on different file systems or the
    // target already exists; the copy is the fallback, and QFile::copy also refuses an existing
    // target.
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ||
           QFile::copy(from, to);
}

// The slow release file, built once on the first call: 1 << 20 = 1048576 bytes of 'y'. publishSlow
// signs these same bytes and the /slow route serves them, so a download that completes would match
// its signature.
const std::string& slowBody()
{
    static const std::string body(1 << 20, 'y');
    return body;
}

const QByteArray programV1 = "#!/bin/sh\necho \"v1 $*\" > \"$(dirname \"$0\")/started.txt\"\n";
const QByteArray programV2 = "#!/bin/sh\necho \"v2 $*\" > \"$(dirname \"$0\")/started.txt\"\n";

class CliUpgrade : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_server.server().set_mount_point("/update", m_release.path().toStdString());
        // A release file that takes its time: 1 MiB in blocks of 4 KiB, 20 ms apart.
        m_server.server().Get("/slow/vantorin", [](const httplib::Request&,
                                                   httplib::Response& res) {
            // httplib calls the provider again with a growing offset until the declared size has
            // been sent. At 4096 bytes per call that is 1048576 / 4096 = 256 calls, each 20 ms
            // apart, so about 5 s in all. This leaves time to signal or race a running upgrade.
            res.set_content_provider(slowBody().size(), "application/octet-stream",
                                     [](size_t offset, size_t, httplib::DataSink& sink) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                         // min keeps the last block inside the body. The size is a
                                         // multiple of 4096, so here every block is full.
                                         const size_t n =
                                             std::min<size_t>(4096, slowBody().size() - offset);
                                         sink.write(slowBody().data() + offset, n);
                                         // Returning true keeps the transfer going; false would
                                         // make httplib drop the connection.
                                         return true;
                                     });
        });
        // The mount point and the route are registered before the server starts.
        m_server.start();
        // An ASSERT failing in SetUp ends the test before its body runs.
        ASSERT_TRUE(placeProgram(QStringLiteral("vantorin-cli"), m_program.path()));
        ASSERT_TRUE(placeProgram(QStringLiteral("Upgrader3"), m_program.path()));
        // Version 1 of the program is a script that writes "v1" and its arguments into started.txt
        // beside itself. The permissions are owner-only read, write and execute.
        const QString program = m_program.createFile(QStringLiteral("vantorin"), programV1);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The installed data file carries number 300. Published versions are compared with it: 300
        // and 299 count as not newer, 301 as newer.
        m_program.createFile(QStringLiteral("fastsearch.dat"), "[autoup]\r\nnumber=300\r\n");
        // Trusts the test release key, so releases made by publish() check as signed.
        writeUpgradeIni(ReleaseKey::publicKeyText());
    }

    void writeUpgradeIni(const std::string& key)
    {
        // The [link4] address is the mirror folder's URL and [keys] mirror is the trusted key
        // text. The maintainer test calls this again to trust a freshly made key instead.
        m_program.createFile(
            QStringLiteral("upgrade.ini"),
            QByteArray::fromStdString("[link4]\naddress=" + m_server.url("/update/") +
                                      "\n[keys]\nmirror=" + key + "\n"));
    }

    // The release: files in the mirror's folder and an info file listing them, signed with the
    // test key.
    void publish(const std::string& version)
    {
        // The release's data file carries the published version as its number, so installing it
        // makes the installed version equal to the one announced.
        m_release.createFile(QStringLiteral("vantorin"), programV2);
        m_release.createFile(QStringLiteral("fastsearch.dat"),
                             "[autoup]\r\nnumber=" + QByteArray::fromStdString(version) + "\r\n");
        // The info file lines end in CRLF. #url and #url2 name the two release files on the
        // mirror.
        const std::string info = "#version=" + version +
                                 "\r\n#url=" + m_server.url("/update/vantorin") +
                                 "\r\n#url2=" + m_server.url("/update/fastsearch.dat") + "\r\n";
        // ReleaseKey::sign gets the info text and the name and content of each file. What it
        // returns is stored as the info file, which ends in a "#signature=" part that the unsigned
        // case cuts off.
        m_release.createFile(
            QStringLiteral("vantorin3.inf"),
            QByteArray::fromStdString(ReleaseKey::sign(
                info, {{"vantorin", programV2.toStdString()},
                       {"fastsearch.dat", "[autoup]\r\nnumber=" + version + "\r\n"}})));
    }

    // A release whose program file comes slowly, so that an upgrade can be caught midway.
    void publishSlow()
    {
        Wait::ensureApp();
        // Version 301 with a single file, served from the slow route. No data file is published.
        const std::string info = "#version=301\r\n#url=" + m_server.url("/slow/vantorin") + "\r\n";
        m_release.createFile(
            QStringLiteral("vantorin3.inf"),
            QByteArray::fromStdString(ReleaseKey::sign(info, {{"vantorin", slowBody()}})));
    }

    // Starts an upgrade and returns once its download lies in the program folder.
    bool startUpgradeUntilDownloading(QProcess& p)
    {
        // Starts "upgrade", then polls for up to 30000 ms until a *.uTMP file shows up in the
        // program folder. It returns false if the process never started or no download appeared in
        // time.
        p.start(m_program.filePath(QStringLiteral("vantorin-cli")), {"upgrade"});
        // The short-circuit && polls only once the process has started.
        return p.waitForStarted() && Wait::until([this] { return !leftovers().isEmpty(); }, 30000);
    }

    CliRun cli(const QStringList& args)
    {
        QProcess p;
        p.start(m_program.filePath(QStringLiteral("vantorin-cli")), args);
        CliRun r;
        // The timeout is 60 s. EXPECT rather than ASSERT lets a hung run be recorded while its
        // output is still read and returned.
        EXPECT_TRUE(p.waitForFinished(60000));
        r.exitCode = p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

    QStringList leftovers() const
    {
        // In-progress downloads are the files matching *.uTMP in the program folder; folders are
        // not counted.
        return QDir(m_program.path()).entryList({QStringLiteral("*.uTMP")}, QDir::Files);
    }

    TestServer m_server;
    TestDir m_release;
    TestDir m_program;
};

TEST_F(CliUpgrade, CheckSaysTheVersionAndThatItIsNewerAndSigned)
{
    publish("301");
    const CliRun r = cli({"upgrade", "--check"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // --check prints one tab-separated line each for version, newer and signed, in that order.
    EXPECT_EQ(r.out, "version\t301\nnewer\tyes\nsigned\tyes\n");
    // A check replaces nothing and leaves no download behind.
    EXPECT_EQ(m_program.readFile(QStringLiteral("vantorin")), programV1);
    EXPECT_TRUE(leftovers().isEmpty());
}

// One --check scenario: which version to publish, how to spoil the signed info file, and the
// expected results.
struct CheckCase
{
    const char* name;
    const char* version;
    // Changes the published info file; cleared, it is removed.
    std::function<void(QByteArray&)> change;
    int exitCode;
    // Compared exactly with stdout.
    const char* out;
    // Matched with contains, so the empty string of the first two cases accepts any stderr.
    const char* err; // a part of stderr
};

// Lets gtest print a parameter by its case name instead of dumping its bytes.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliUpgradeCheck : public CliUpgrade, public testing::WithParamInterface<CheckCase>
{
};

TEST_P(CliUpgradeCheck, Outcome)
{
    const CheckCase& c = GetParam();
    publish(c.version);
    // Reads back the signed file that publish() wrote, so that change() edits it after signing.
    QByteArray info = m_release.readFile(QStringLiteral("vantorin3.inf"));
    c.change(info);
    // A change that leaves the text empty, as noInfoFile does, stands for a mirror with no info
    // file at all.
    if (info.isEmpty())
        QFile::remove(m_release.filePath(QStringLiteral("vantorin3.inf")));
    else
        m_release.createFile(QStringLiteral("vantorin3.inf"), info);
    const CliRun r = cli({"upgrade", "--check"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    EXPECT_EQ(r.out, c.out);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.err))) << r.err.toStdString();
}

// tampered edits the version after signing, so the signature no longer matches; the tool still
// reports the edited 399 but exits 1. unsigned cuts the text from "#signature=" on. noInfoFile
// prints nothing to stdout.
INSTANTIATE_TEST_SUITE_P(
    Mirror, CliUpgradeCheck,
    testing::Values(
        CheckCase{"sameVersion", "300", [](QByteArray&) {}, 0,
                  "version\t300\nnewer\tno\nsigned\tyes\n", ""},
        CheckCase{"olderReplayed", "299", [](QByteArray&) {}, 0,
                  "version\t299\nnewer\tno\nsigned\tyes\n", ""},
        CheckCase{"tampered", "301",
                  [](QByteArray& info) { info.replace("#version=301", "#version=399"); }, 1,
                  "version\t399\nnewer\tyes\nsigned\tno\n", "升级数据校验失败，已取消升级"},
        CheckCase{"unsigned", "301",
                  [](QByteArray& info) { info.truncate(info.indexOf("#signature=")); }, 1,
                  "version\t301\nnewer\tyes\nsigned\tno\n", "升级数据校验失败，已取消升级"},
        CheckCase{"noInfoFile", "301", [](QByteArray& info) { info.clear(); }, 1, "",
                  "升级站点上没有升级信息文件"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliUpgrade, MirrorOptionAndUnreachableMirror)
{
    publish("301");
    // --mirror may name the info file's own URL instead of the folder that upgrade.ini gives.
    CliRun r = cli({"upgrade", "--check", "--mirror",
                    QString::fromStdString(m_server.url("/update/vantorin3.inf"))});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "version\t301\nnewer\tyes\nsigned\tyes\n");

    const ClosedPort gone;
    // ClosedPort gives a URL that the test expects nobody to answer on.
    r = cli({"upgrade", "--mirror", QString::fromStdString(gone.url("/update/"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.startsWith("vantorin-cli: 无法连接升级站点：")) << r.err.toStdString();
    // Sizes are UTF-8 bytes. stderr must be longer than the prefix and a newline, so some reason
    // follows the colon.
    EXPECT_GT(r.err.size(), QByteArray("vantorin-cli: 无法连接升级站点：\n").size());
}

TEST_F(CliUpgrade, WrongUsage)
{
    // An unknown option, --mirror with no value, an extra argument, upgrade-sign with one argument
    // and upgrade-keygen with none. Each must exit with 2 and print a usage line that names its
    // subcommand.
    for (const QStringList& args :
         {QStringList{"upgrade", "--bogus"}, QStringList{"upgrade", "--mirror"},
          QStringList{"upgrade", "extra"}, QStringList{"upgrade-sign", "k"},
          QStringList{"upgrade-keygen"}}) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("usage: vantorin-cli " + args[0].toUtf8()))
            << r.err.toStdString();
    }
}

TEST_F(CliUpgrade, UpgradeReplacesTheFilesThroughTheReplacer)
{
    publish("301");
    const CliRun r = cli({"upgrade"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // A real upgrade prints the check's three lines and then "upgraded" with the version now
    // installed.
    EXPECT_EQ(r.out, "version\t301\nnewer\tyes\nsigned\tyes\nupgraded\t301\n");
    EXPECT_EQ(m_program.readFile(QStringLiteral("vantorin")), programV2);
    // The replaced program must still be executable.
    EXPECT_TRUE(QFileInfo(m_program.filePath(QStringLiteral("vantorin"))).isExecutable());
    EXPECT_EQ(m_program.readFile(QStringLiteral("fastsearch.dat")), "[autoup]\r\nnumber=301\r\n");
    EXPECT_TRUE(leftovers().isEmpty());
    // Version 2 writes started.txt whenever it runs, so the file's absence shows that the program
    // was never launched.
    EXPECT_FALSE(QFileInfo::exists(m_program.filePath(QStringLiteral("started.txt"))))
        << "a scripted upgrade does not start the program";

    // Now installed, the same release is nothing newer.
    const CliRun again = cli({"upgrade"});
    // The data file now says 301, so the same release counts as not newer and no "upgraded" line
    // follows.
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, "version\t301\nnewer\tno\nsigned\tyes\n");
}

TEST_F(CliUpgrade, TamperedReleaseFileReplacesNothing)
{
    publish("301");
    // Replaced after signing, the data file no longer matches what the info file signed for.
    m_release.createFile(QStringLiteral("fastsearch.dat"), "[autoup]\r\nnumber=666\r\n");
    const CliRun r = cli({"upgrade"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("升级数据校验失败，已取消升级")))
        << r.err.toStdString();
    EXPECT_EQ(m_program.readFile(QStringLiteral("vantorin")), programV1);
    EXPECT_EQ(m_program.readFile(QStringLiteral("fastsearch.dat")), "[autoup]\r\nnumber=300\r\n");
    // Besides replacing nothing, a failed verification removes its downloads.
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(CliUpgrade, ReadOnlyProgramFolderPointsToThePackageManager)
{
    // A dotted version, checked verbatim in the message.
    publish("301.1");
    const ReadOnlyFolder readOnly(m_program.path());
    // Skips where ReadOnlyFolder cannot hold the folder read-only.
    if (!readOnly.held())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    const CliRun r = cli({"upgrade"});
    EXPECT_EQ(r.exitCode, 1);
    // The whole of stderr is compared, so it is a single line.
    EXPECT_EQ(r.err, "vantorin-cli: 新版本 301.1 已发布，请用系统的软件包管理器升级\n");
    EXPECT_EQ(m_program.readFile(QStringLiteral("vantorin")), programV1);
}

// Stopped midway, an upgrade leaves no download behind: a signal it can catch removes it at
// once, and after one it cannot catch (kill -9) the next run sweeps it first.
struct KillCase
{
    const char* name;
    int signal;
    // True only where the download survives the signal and the next run reports sweeping it.
    bool leftUntilNextRun;
};

class CliUpgradeKilled : public CliUpgrade, public testing::WithParamInterface<KillCase>
{
};

TEST_P(CliUpgradeKilled, LeavesNoDownload)
{
    const KillCase& c = GetParam();
    publishSlow();
    QProcess p;
    ASSERT_TRUE(startUpgradeUntilDownloading(p));
    ::kill(pid_t(p.processId()), c.signal);
    ASSERT_TRUE(p.waitForFinished(30000));
    // Every case expects a crash exit: even after catching SIGINT or SIGTERM and removing its
    // download, the tool must end by the signal rather than by a normal exit.
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(leftovers().isEmpty(), !c.leftUntilNextRun) << leftovers().join(' ').toStdString();
    EXPECT_EQ(m_program.readFile(QStringLiteral("vantorin")), programV1);

    // The release is still 301, signed and newer than 300, so the check exits with 0 and sweeps
    // any stale download first.
    const CliRun next = cli({"upgrade", "--check"});
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    // The sweep notice appears on stderr only after SIGKILL.
    EXPECT_EQ(next.err.contains("removed the downloads of an upgrade that was stopped: "
                                "vantorin.uTMP"),
              c.leftUntilNextRun)
        << next.err.toStdString();
    EXPECT_TRUE(leftovers().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Signals, CliUpgradeKilled,
                         testing::Values(KillCase{"interrupt", SIGINT, false},
                                         KillCase{"terminate", SIGTERM, false},
                                         KillCase{"kill", SIGKILL, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliUpgrade, SecondUpgradeWhileOneRunsIsRefused)
{
    // The second run is started while the first is still downloading the slow file.
    publishSlow();
    QProcess first;
    ASSERT_TRUE(startUpgradeUntilDownloading(first));
    const CliRun second = cli({"upgrade"});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(second.err).contains(QStringLiteral("升级正在进行")))
        << second.err.toStdString();
    // Its downloads are the first one's and stay.
    EXPECT_EQ(leftovers(), QStringList{"vantorin.uTMP"});
    // Ends the first run so that it does not outlive the test's folders.
    first.kill();
    first.waitForFinished();
}

// What a mirror's maintainer does: a key pair once, then per release the info file signed
// beside its files; the program trusting that key upgrades from the folder.
TEST_F(CliUpgrade, MaintainerMakesAKeyAndSignsARelease)
{
    // The keys are kept away from both the program folder and the release folder.
    TestDir keys;
    const QString key = keys.filePath(QStringLiteral("mirror.key"));
    const CliRun made = cli({"upgrade-keygen", key});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // The private key file must be readable by neither its group nor others.
    EXPECT_EQ(QFileInfo(key).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    // The public key goes to key + ".pub" and is also printed on stdout.
    EXPECT_EQ(keys.readFile(QStringLiteral("mirror.key.pub")), made.out);
    EXPECT_EQ(cli({"upgrade-keygen", key}).exitCode, 1) << "a key is never overwritten";

    m_release.createFile(QStringLiteral("vantorin"), programV2);
    // This info file uses LF line ends and the keys #message, #url and #url0.
    const QByteArray unsignedInfo = QByteArray::fromStdString(
        "#version=302\n#message={新的版本}\n#url=" + m_server.url("/update/vantorin") +
        "\n#url0=" + m_server.url("/update/fastsearch.dat") + "\n");
    // createFile returns the path, which is then passed to upgrade-sign.
    const QString info = m_release.createFile(QStringLiteral("vantorin3.inf"), unsignedInfo);
    // A release that would not install the version it announces is not signed: the same
    // upgrade would be offered for ever.
    for (const QByteArray& carried : {QByteArray("[autoup]\nnumber=300\n"), QByteArray()}) {
        if (carried.isEmpty())
            QFile::remove(m_release.filePath(QStringLiteral("fastsearch.dat")));
        else
            m_release.createFile(QStringLiteral("fastsearch.dat"), carried);
        const CliRun refused = cli({"upgrade-sign", key, info});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains("fastsearch.dat")) << refused.err.toStdString();
        EXPECT_EQ(m_release.readFile(QStringLiteral("vantorin3.inf")), unsignedInfo);
    }
    // Number 302 now matches the announced version, so signing succeeds.
    m_release.createFile(QStringLiteral("fastsearch.dat"), "[autoup]\nnumber=302\n");
    const CliRun signedRun = cli({"upgrade-sign", key, info});
    ASSERT_EQ(signedRun.exitCode, 0) << signedRun.err.toStdString();
    EXPECT_TRUE(m_release.readFile(QStringLiteral("vantorin3.inf")).contains("\n#signature="));

    // Not yet trusted: refused.
    CliRun r = cli({"upgrade", "--check"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "version\t302\nnewer\tyes\nsigned\tno\n");

    // trimmed drops the public key's trailing newline before it is written as the trusted key.
    writeUpgradeIni(made.out.trimmed().toStdString());
    r = cli({"upgrade"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith("upgraded\t302\n")) << r.out.toStdString();
    EXPECT_EQ(m_program.readFile(QStringLiteral("vantorin")), programV2);

    // A file missing beside the info file is not signed for.
    m_release.createFile(QStringLiteral("vantorin3.inf"), "#version=303\n#url=http://m/gone.dat\n");
    r = cli({"upgrade-sign", key, info});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("gone.dat")) << r.err.toStdString();
    EXPECT_EQ(m_release.readFile(QStringLiteral("vantorin3.inf")),
              "#version=303\n#url=http://m/gone.dat\n");
}

} // namespace
