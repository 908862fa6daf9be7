// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/tempdir.h"
#include "platform/appdir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Points the executable folder and the user data folder at two fresh temporary folders, and
// TearDown clears both overrides with empty strings. The data subfolder does not exist at first.
class AppDirTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        AppDir::setExeDir(m_exe.path());
        AppDir::setUserDataDir(m_user.filePath("data"));
    }
    void TearDown() override
    {
        AppDir::setExeDir({});
        AppDir::setUserDataDir({});
    }
    TestDir m_exe;
    TestDir m_user;
};

TEST(AppDir, ExecutableFolderWithTrailingSeparator)
{
    // Without an override, exeDir is the build's binary folder as an absolute path ending in '/'.
    EXPECT_EQ(AppDir::exeDir(),
              QFileInfo(QStringLiteral(VANTORIN_BIN_DIR)).absoluteFilePath() + QLatin1Char('/'));
    EXPECT_EQ(AppDir::filePath(QStringLiteral("blank.htm")), AppDir::exeDir() + "blank.htm");
}

TEST_F(AppDirTest, WritableExecutableFolderKeepsFilesBesideIt)
{
    EXPECT_EQ(AppDir::exeDir(), m_exe.dirWithSlash());
    m_exe.createFile("Quorvane.ini", "[s]\n");
    // A writable executable folder makes both the write path and the read path point beside the
    // executable.
    EXPECT_EQ(AppDir::writablePath("Quorvane.ini"), m_exe.filePath("Quorvane.ini"));
    EXPECT_EQ(AppDir::readPath("Quorvane.ini"), m_exe.filePath("Quorvane.ini"));
}

TEST_F(AppDirTest, UsersCopyWinsForReadingAndWriting)
{
    m_exe.createFile("fastsetup.dat", "shipped");
    m_user.createFile("data/fastsetup.dat", "mine");
    // Once the user has a copy, that copy wins for both reading and writing over the shipped file.
    EXPECT_EQ(AppDir::writablePath("fastsetup.dat"), m_user.filePath("data/fastsetup.dat"));
    EXPECT_EQ(AppDir::readPath("fastsetup.dat"), m_user.filePath("data/fastsetup.dat"));
}

TEST_F(AppDirTest, ReadOnlyExecutableFolderCopiesShippedFileToUserFolder)
{
    // Nothing can be created in /proc/self, not even by root.
    AppDir::setExeDir(QStringLiteral("/proc/self"));
    // writablePath copies the shipped file into the user folder, and the copy gets no read
    // permission for others.
    const QString path = AppDir::writablePath("cmdline");
    EXPECT_EQ(path, m_user.filePath("data/cmdline"));
    EXPECT_FALSE(m_user.readFile("data/cmdline").isEmpty());
    EXPECT_EQ(AppDir::readPath("cmdline"), path);
    EXPECT_FALSE(QFileInfo(path).permissions() & QFileDevice::ReadOther);

    // A name with no shipped file gets a user path but no file.
    EXPECT_EQ(AppDir::writablePath("new.ini"), m_user.filePath("data/new.ini"));
    EXPECT_FALSE(QFileInfo::exists(m_user.filePath("data/new.ini")));
    // A missing file still reads from the executable folder.
    EXPECT_EQ(AppDir::readPath("absent.ini"), QStringLiteral("/proc/self/absent.ini"));
}

TEST_F(AppDirTest, PackageManagedFolderIsNeverWrittenEvenWhenItCouldBe)
{
    m_exe.createFile("fastsetup.dat", "shipped");
    EXPECT_TRUE(AppDir::exeDirWritable());
    // The package-managed marker makes a writable folder count as not writable. writablePath then
    // copies the shipped file to the user folder and leaves the original unchanged.
    m_exe.createFile("package-managed", "");
    EXPECT_FALSE(AppDir::exeDirWritable());
    EXPECT_EQ(AppDir::writablePath("fastsetup.dat"), m_user.filePath("data/fastsetup.dat"));
    EXPECT_EQ(m_user.readFile("data/fastsetup.dat"), "shipped");
    EXPECT_EQ(AppDir::writablePath("Quorvane.ini"), m_user.filePath("data/Quorvane.ini"));
    EXPECT_EQ(m_exe.readFile("fastsetup.dat"), "shipped");
}

} // namespace
