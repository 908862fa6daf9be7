// Faults found by the sanitizer runs of the whole suite, kept as regression cases.
#include "upgrade/tauautoupgrader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/time.h>

namespace {

// Every new upgrader cleared the replacer copies of the temporary folder, so one created
// while another instance was between copying its replacer and starting it broke that
// instance's upgrade (seen as parallel test processes failing "finish").
TEST(AutoUpgraderRegress, FreshReplacerCopiesOfOthersStay)
{
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/vantorin-upgrade-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder.data()));
    const QString dir = QFile::decodeName(folder);
    QFile copy(dir + QStringLiteral("/Upgrader3"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();

    TauAutoUpgrader::removeStaleReplacers();
    EXPECT_TRUE(QFile::exists(copy.fileName()));

    // Two minutes later it is stale.
    const timeval old[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    ASSERT_EQ(::utimes(folder.constData(), old), 0);
    TauAutoUpgrader::removeStaleReplacers();
    EXPECT_FALSE(QDir(dir).exists());
    QDir(dir).removeRecursively();
}

} // namespace
