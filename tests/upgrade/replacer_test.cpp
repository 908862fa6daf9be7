// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/tempdir.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs the built Upgrader3 program as a child process against a temporary folder. SetUp plants a
// shell script as the program "vantorin" that records its arguments when started, and downloads
// are placed as name plus ".uTMP" files. run passes options, the program path, a "+" argument of
// restart parameters followed by a method digit, and optional download paths. Tests then check
// which files were moved over their targets, the modes they got, what was started with which
// arguments, and the exit code: 0 when done, 1 when the watched process outlived --timeout, and 2
// for wrong usage.
const QString replacer = QStringLiteral(VANTORIN_BIN_DIR "/Upgrader3");

QByteArray recorder(const char* tag, const char* file)
{
    // The script writes its tag and "$*" into the named file beside itself, replacing what was
    // there; with no arguments the line is the tag and a blank, as in "v1 \n".
    return QByteArray("#!/bin/sh\necho \"") + tag + " $*\" > \"$(dirname \"$0\")/" + file + "\"\n";
}

// Octal mode bits become Qt flags. Owner bits set both the Owner and User flags, so the result
// compares equal to what QFileInfo::permissions() reports for a file the test user owns.
QFile::Permissions mode(int bits)
{
    QFile::Permissions p;
    if (bits & 0400)
        p |= QFile::ReadOwner | QFile::ReadUser;
    if (bits & 0200)
        p |= QFile::WriteOwner | QFile::WriteUser;
    if (bits & 0100)
        p |= QFile::ExeOwner | QFile::ExeUser;
    if (bits & 0040)
        p |= QFile::ReadGroup;
    if (bits & 0010)
        p |= QFile::ExeGroup;
    if (bits & 0004)
        p |= QFile::ReadOther;
    if (bits & 0001)
        p |= QFile::ExeOther;
    return p;
}

class Replacer : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The old program is v1 with mode 0755, so later checks can tell whether the new file took
        // over that mode.
        m_program = m_dir.createFile("vantorin", recorder("v1", "started.txt"));
        QFile::setPermissions(m_program, mode(0755));
        m_dir.createFile("data.dat", "old data");
    }

    QString download(const QString& name, const QByteArray& contents)
    {
        // Downloads get mode 0600, so any other mode seen after the replacer ran was given by it.
        const QString path = m_dir.createFile(name + QStringLiteral(".uTMP"), contents);
        QFile::setPermissions(path, mode(0600));
        return path;
    }

    int run(const QStringList& args)
    {
        QProcess p;
        // The replacer's error output goes to the test log. A time-out or crash returns -1, which
        // no exit code of the replacer uses.
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(replacer, args);
        if (!p.waitForFinished(10000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QStringList leftovers() const
    {
        // Any .uTMP still in the folder means a download was not moved into place.
        return QDir(m_dir.path()).entryList({QStringLiteral("*.uTMP")}, QDir::Files);
    }

    TestDir m_dir;
    QString m_program;
};

TEST_F(Replacer, ReplacesListedFilesAndRestarts)
{
    const QString program = download("vantorin", recorder("v2", "started.txt"));
    const QString data = download("data.dat", "new data");
    const QString added = download("added.txt", "added");
    // The trailing 0 of "+/afterupgrade0" is the method digit, and the rest is passed to the
    // restarted program.
    ASSERT_EQ(run({m_program, "+/afterupgrade0", program, data, added}), 0);
    EXPECT_EQ(m_dir.readFile("started.txt"), "v2 /afterupgrade\n");
    EXPECT_EQ(m_dir.readFile("data.dat"), "new data");
    EXPECT_EQ(m_dir.readFile("added.txt"), "added");
    // The new files take over the modes of the files they replace.
    EXPECT_EQ(QFileInfo(m_program).permissions(), mode(0755));
    // A file with nothing to replace gets mode 0644, not the download's 0600.
    EXPECT_EQ(QFileInfo(m_dir.filePath("added.txt")).permissions(), mode(0644));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(Replacer, WithoutListTakesEveryDownloadInTheFolder)
{
    download("data.dat", "new data");
    download("vantorin", recorder("v2", "started.txt"));
    // With no download paths given, every .uTMP in the program's folder is moved into place.
    ASSERT_EQ(run({m_program, "+/afterupgrade0"}), 0);
    EXPECT_EQ(m_dir.readFile("data.dat"), "new data");
    EXPECT_EQ(m_dir.readFile("started.txt"), "v2 /afterupgrade\n");
}

TEST_F(Replacer, EmptyRestartParameterPassesNone)
{
    // "+0" leaves only the method digit, so the program restarts with no arguments.
    ASSERT_EQ(run({m_program, "+0"}), 0);
    EXPECT_EQ(m_dir.readFile("started.txt"), "v1 \n");
}

TEST_F(Replacer, LeavesFilesOutsideTheFolderAndFailedMovesAlone)
{
    TestDir elsewhere;
    // The foreign download lies outside the program's folder and notes.txt has no .uTMP suffix;
    // both are ignored, and the replacer still ends with 0 and restarts v1.
    const QString foreign = elsewhere.createFile("victim.uTMP", "x");
    const QString notDownload = m_dir.createFile("notes.txt", "notes");
    // A folder in the way: the move fails and both stay as they were.
    m_dir.createFile("blocked/inside.txt", "keep");
    const QString blocked = download("blocked", "new");
    ASSERT_EQ(run({m_program, "+/afterupgrade0", foreign, notDownload, blocked}), 0);
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("victim")));
    EXPECT_EQ(m_dir.readFile("notes.txt"), "notes");
    EXPECT_EQ(m_dir.readFile("blocked/inside.txt"), "keep");
    EXPECT_EQ(m_dir.readFile("blocked.uTMP"), "new");
    EXPECT_EQ(m_dir.readFile("started.txt"), "v1 /afterupgrade\n");
}

TEST_F(Replacer, SetupMethodRunsAndRemovesTheSetupProgram)
{
    const QString setup = download("setup.sh", recorder("setup", "setup.txt"));
    // Method digit 1 runs the downloaded setup script with the restart parameters and removes it
    // afterwards, and the old program is still restarted.
    ASSERT_EQ(run({m_program, "+/afterupgrade1", setup}), 0);
    EXPECT_EQ(m_dir.readFile("setup.txt"), "setup /afterupgrade\n");
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("setup.sh")));
    EXPECT_EQ(m_dir.readFile("started.txt"), "v1 /afterupgrade\n");
}

TEST_F(Replacer, WaitsWhileTheProgramRuns)
{
    QProcess running;
    // sleep stands for the program still running, and --timeout=0.3 makes the replacer give up
    // with 1 instead of waiting its ten minutes.
    running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());
    const QString data = download("data.dat", "new data");
    EXPECT_EQ(run({QStringLiteral("--pid=%1").arg(running.processId()), "--timeout=0.3", m_program,
                   "+/afterupgrade0", data}),
              1);
    EXPECT_EQ(m_dir.readFile("data.dat"), "old data");
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("started.txt")));
    // The sleeping process is killed so it does not outlive the test.
    running.kill();
    running.waitForFinished();
}

TEST_F(Replacer, GoesOnOnceTheProgramEnded)
{
    // The program runs until its input is closed: certainly alive when the replacer starts.
    QProcess running;
    // cat keeps running until its standard input is closed, so the test decides when the watched
    // process ends.
    running.start(QStringLiteral("cat"), QStringList{});
    ASSERT_TRUE(running.waitForStarted());
    const QString data = download("data.dat", "new data");
    QProcess replacing;
    replacing.start(replacer, {QStringLiteral("--pid=%1").arg(running.processId()), m_program,
                               "+/afterupgrade0", data});
    ASSERT_TRUE(replacing.waitForStarted());
    // Waiting for the program, it replaces nothing (its own time-out is ten minutes).
    EXPECT_FALSE(replacing.waitForFinished(500));
    EXPECT_EQ(m_dir.readFile("data.dat"), "old data");
    // Closing cat's input ends it; the replacer then has 30 s to notice and finish.
    running.closeWriteChannel();
    ASSERT_TRUE(running.waitForFinished(10000));
    ASSERT_TRUE(replacing.waitForFinished(30000));
    EXPECT_EQ(replacing.exitCode(), 0);
    EXPECT_EQ(m_dir.readFile("data.dat"), "new data");
}

TEST_F(Replacer, RejectsWrongUsage)
{
    // Exit 2 covers no arguments, a program without the "+" argument, a bare name instead of the
    // program's path, a restart argument without "+", and an unknown option; none of them starts
    // the program.
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({m_program}), 2);
    EXPECT_EQ(run({"vantorin", "+/afterupgrade0"}), 2);
    EXPECT_EQ(run({m_program, "/afterupgrade0"}), 2);
    EXPECT_EQ(run({"--bogus", m_program, "+/afterupgrade0"}), 2);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("started.txt")));
}

} // namespace
