#include "browser/downloadlist.h"
#include "common/tempdir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(DownloadFiles, TemporaryNameIsFreeAndBesideTheFinalOne)
{
    TestDir dir;
    const QString final = dir.filePath("a.zip");
    EXPECT_EQ(DownloadFiles::temporaryPath(final), final + ".part");
    dir.createFile("a.zip.part", "old");
    EXPECT_EQ(DownloadFiles::temporaryPath(final), final + ".1.part");
}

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
    EXPECT_EQ(DownloadFiles::sizeText(-1), "-");
    EXPECT_EQ(DownloadFiles::sizeText(512), "512 B");
    EXPECT_EQ(DownloadFiles::sizeText(1536), "1.5 KB");
    EXPECT_EQ(DownloadFiles::sizeText(300 * 1024 * 1024), "300 MB");
    EXPECT_EQ(DownloadFiles::speedText(0), "");
    EXPECT_EQ(DownloadFiles::speedText(2048), "2.0 KB/秒");
    Download d;
    d.received = 50;
    d.total = 200;
    EXPECT_EQ(DownloadFiles::stateText(d), "正在下载 25%");
    d.state = Download::Failed;
    d.error = "磁盘空间不足";
    EXPECT_EQ(DownloadFiles::stateText(d), "失败：磁盘空间不足");
}

TEST(DownloadList, SpeedIsMeasuredOverHalfSecondsAndIdsOutliveClearing)
{
    DownloadList list;
    const int first = list.add(Download{}, 0);
    const int second = list.add(Download{}, 0);
    list.setProgress(second, 100, 1000, 200);
    EXPECT_EQ(list.at(1).speed, 0); // too soon to say
    list.setProgress(second, 600, 1000, 1000);
    EXPECT_DOUBLE_EQ(list.at(1).speed, 600.0);
    list.setState(first, Download::Completed);
    list.clearFinished();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.rowOf(second), 0);
    EXPECT_EQ(list.rowOf(first), -1);
    list.setState(first, Download::Failed); // cleared: nothing happens
    EXPECT_EQ(list.at(0).state, Download::InProgress);
}

} // namespace
