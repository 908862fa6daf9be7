// Faults found by the sanitizer runs of the whole suite, kept as regression cases.
#include "upgrade/autoupgrader.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Every new upgrader cleared the replacer copies of the temporary folder, so one created
// while another instance was between copying its replacer and starting it broke that
// instance's upgrade (seen as parallel test processes failing "finish"). The instance holds
// its folder locked until the replacer runs.
TEST(AutoUpgraderRegress, ACopyAboutToBeStartedStays)
{
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/vantorin-upgrade-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder.data()));
    const QString dir = QFile::decodeName(folder);
    QFile copy(dir + QStringLiteral("/Upgrader3"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();

    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    AutoUpgrader::removeStaleReplacers();
    EXPECT_TRUE(QFile::exists(copy.fileName()));

    ::close(fd); // started: the copy is stale from now on
    AutoUpgrader::removeStaleReplacers();
    EXPECT_FALSE(QDir(dir).exists());
    QDir(dir).removeRecursively();
}

} // namespace
