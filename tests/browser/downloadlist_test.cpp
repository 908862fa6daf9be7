// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/downloadjournal.h"
#include "browser/downloadlist.h"
#include "common/tempdir.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// temporaryPath adds .part to the final name; once that name is taken it puts a number before the
// suffix, so a.zip.part existing gives a.zip.1.part.
TEST(DownloadFiles, TemporaryNameIsFreeAndBesideTheFinalOne)
{
    TestDir dir;
    const QString final = dir.filePath("a.zip");
    EXPECT_EQ(DownloadFiles::temporaryPath(final), final + ".part");
    dir.createFile("a.zip.part", "old");
    EXPECT_EQ(DownloadFiles::temporaryPath(final), final + ".1.part");
}

// finish() renames the temporary file over the final name; when that fails it returns false with
// an error text, and the temporary file is gone either way.
TEST(DownloadFiles, FinishReplacesTheOldFileOrRemovesTheTemporaryOne)
{
    TestDir dir;
    const QString temp = dir.createFile("a.zip.part", "new");
    dir.createFile("a.zip", "old");
    QString error;
    ASSERT_TRUE(DownloadFiles::finish(temp, dir.filePath("a.zip"), &error));
    EXPECT_EQ(dir.readFile("a.zip"), "new");
    EXPECT_FALSE(QFileInfo::exists(temp));

    // A final name inside a folder that is not there: nothing stays behind.
    const QString temp2 = dir.createFile("b.zip.part", "new");
    EXPECT_FALSE(DownloadFiles::finish(temp2, dir.filePath("gone/b.zip"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(temp2));
}

TEST(DownloadFiles, Texts)
{
    // -1 stands for an unknown size and is shown as "-".
    EXPECT_EQ(DownloadFiles::sizeText(-1), "-");
    EXPECT_EQ(DownloadFiles::sizeText(512), "512 B");
    // 1536 bytes is 1.5 times 1024, so it shows one decimal in KB, while 300 MB shows none.
    EXPECT_EQ(DownloadFiles::sizeText(1536), "1.5 KB");
    EXPECT_EQ(DownloadFiles::sizeText(300 * 1024 * 1024), "300 MB");
    // A speed of zero shows no text at all.
    EXPECT_EQ(DownloadFiles::speedText(0), "");
    EXPECT_EQ(DownloadFiles::speedText(2048), "2.0 KB/秒");
    Download d;
    d.received = 50;
    d.total = 200;
    // 50 of 200 bytes received gives 25%, and a new Download counts as in progress.
    EXPECT_EQ(DownloadFiles::stateText(d), "正在下载 25%");
    d.state = Download::Failed;
    d.error = "磁盘空间不足";
    EXPECT_EQ(DownloadFiles::stateText(d), "失败：磁盘空间不足");
}

TEST(DownloadList, SpeedIsMeasuredOverHalfSecondsAndIdsOutliveClearing)
{
    DownloadList list;
    // add() returns an id that stays with the download, not a row number; the 0 is the start time
    // the speed is measured from.
    const int first = list.add(Download{}, 0);
    const int second = list.add(Download{}, 0);
    list.setProgress(second, 100, 1000, 200);
    // At 200 ms less than half a second has passed, so no speed is given yet.
    EXPECT_EQ(list.at(1).speed, 0); // too soon to say
    list.setProgress(second, 600, 1000, 1000);
    // 600 bytes in the 1000 ms since the start at 0 is 600 bytes per second.
    EXPECT_DOUBLE_EQ(list.at(1).speed, 600.0);
    list.setState(first, Download::Completed);
    // Only the completed first download is cleared, so the second moves to row 0 while its id
    // stays the same.
    list.clearFinished();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.rowOf(second), 0);
    EXPECT_EQ(list.rowOf(first), -1);
    // An id whose row was cleared is ignored, and the row still listed is not touched.
    list.setState(first, Download::Failed); // cleared: nothing happens
    EXPECT_EQ(list.at(0).state, Download::InProgress);
}

// Names the engine took from a Content-Disposition header byte by byte.
TEST(DownloadFiles, FileNamesAreReadAsUtf8ElseAsGbk)
{
    struct Case
    {
        // fromLatin1 below turns each byte into one character, the way the engine hands over a raw
        // header name.
        QByteArray raw; // as the server sent it
        QString expected;
    };
    const Case cases[] = {
        {"\xd6\xd0\xce\xc4\xb1\xa8\xb1\xed.txt", QStringLiteral("中文报表.txt")}, // GBK
        {"\xe4\xb8\xad\xe6\x96\x87.txt", QStringLiteral("中文.txt")},             // UTF-8
        {"report.txt", QStringLiteral("report.txt")},
        // Neither: a Latin-1 name stays as it came.
        {"caf\xe9.txt", QStringLiteral("café.txt")},
    };
    // A name whose bytes are valid UTF-8 is read as UTF-8, other bytes as GBK, and a name that is
    // neither keeps its Latin-1 reading.
    for (const Case& c : cases)
        EXPECT_EQ(DownloadFiles::decodedFileName(QString::fromLatin1(c.raw)), c.expected)
            << c.raw.toStdString();
    // Text the engine already decoded is left alone.
    EXPECT_EQ(DownloadFiles::decodedFileName(QStringLiteral("报表.txt")),
              QStringLiteral("报表.txt"));
}

TEST(DownloadFiles, RoomIsAskedOfTheFileSystem)
{
    TestDir dir;
    // A path that does not exist gives -1 instead of a size.
    EXPECT_GT(DownloadFiles::freeBytes(dir.path()), 0);
    EXPECT_EQ(DownloadFiles::freeBytes(dir.filePath("missing")), -1);
    EXPECT_TRUE(DownloadFiles::folderProblem(dir.path(), 1).isEmpty());
    // A request for 2^60 bytes is more room than any disk has, so the message about too little
    // space is expected.
    EXPECT_TRUE(
        DownloadFiles::folderProblem(dir.path(), qint64(1) << 60).startsWith("磁盘空间不足"));
}

// A run killed while it downloads leaves its temporary files listed; the next start removes
// them, but never those of a run that is still going.
TEST(DownloadJournal, TheNextStartRemovesTheFilesOfAKilledRun)
{
    TestDir dir;
    const QString folder = dir.filePath("journal");
    const QString killedPart = dir.createFile("killed.bin.part", "half");
    dir.createFile("killed.bin.part.download", "half");
    // The child lists its file and then kills itself with SIGKILL, so no destructor or clean-up
    // runs and the listing stays behind as it would after a crash.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DownloadJournal journal(folder);
        journal.add(killedPart);
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WIFSIGNALED shows that the child died from the signal and did not exit normally.
    ASSERT_TRUE(WIFSIGNALED(status));

    // A journal that is still open in this process lists a file of its own in the same folder.
    DownloadJournal running(folder);
    const QString runningPart = dir.createFile("running.bin.part", "coming");
    running.add(runningPart);
    const QStringList removed = DownloadJournal::sweep(folder);
    // sweep() deletes the killed run's file and its .download companion, returns their paths in
    // that order, and leaves the live run's file alone.
    EXPECT_EQ(removed, (QStringList{killedPart, killedPart + ".download"}));
    EXPECT_TRUE(QFileInfo::exists(runningPart));
    running.remove(runningPart);
    // Once the live journal has removed its entry, nothing is left to sweep.
    EXPECT_TRUE(DownloadJournal::sweep(folder).isEmpty());
}

} // namespace
