// The upgrade's transfers against misbehaving mirrors, for the info file (in memory) and for a
// release file (on disk): each ends with the outcome the upgrade turns into its message, a
// failed file download leaves no partial file, and memory stays bounded.
#include "common/tempdir.h"
#include "hostileserver.h"
#include "upgrade/upgradetransfer.h"

#include <QFile>
#include <future>
#include <gtest/gtest.h>
#include <iostream>

using Hostile::Case;
using Outcome = TransferResult::Outcome;

namespace {

struct UpgradeCase
{
    Case which;
    Outcome inMemory;
    Outcome toFile;
};

const char* outcomeName(Outcome o)
{
    static const char* const names[] = {"Ok",          "HostUnreachable", "BadStatus", "Short",
                                        "CannotStore", "Cancelled",       "TooLarge"};
    return names[int(o)];
}

class UpgradeHostile : public ::testing::TestWithParam<UpgradeCase>
{
};

TransferResult fetch(const std::string& url, const QString& localPath)
{
    TransferRequest request;
    request.url = QByteArray::fromStdString(url);
    request.localPath = localPath;
    request.agent = "Vantorin";
    request.maxFileBytes = 4 << 20;
    request.cancel = std::make_shared<std::atomic<bool>>(false);
    // No setting shortens the upgrade's one-minute stall limit; the user's cancel ends a
    // transfer that hangs.
    Hostile::Watchdog watchdog(2500, [cancel = request.cancel] { *cancel = true; });
    return UpgradeTransfer::perform(request, {});
}

TEST_P(UpgradeHostile, EndsWithItsOutcome)
{
    const UpgradeCase param = GetParam();
    auto hostile = Hostile::server(param.which);
    auto good = Hostile::goodServer("#version=3.1\r\n");
    TestDir dir;
    const qint64 memoryBefore = Hostile::residentBytes();

    // Both at once: the info file of a sound mirror comes in while the hostile one hangs.
    auto info = std::async(std::launch::async, [&] { return fetch(hostile->url("/v.inf"), {}); });
    const TransferResult sound = fetch(good->url("/v.inf"), {});
    EXPECT_EQ(sound.outcome, Outcome::Ok);
    EXPECT_EQ(sound.data, "#version=3.1\r\n");

    const TransferResult inMemory = info.get();
    const QString local = dir.filePath(QStringLiteral("vantorin.exe.uTMP"));
    const TransferResult toFile = fetch(hostile->url("/vantorin.exe"), local);
    std::cout << "outcome: info file " << outcomeName(inMemory.outcome) << " (status "
              << inMemory.status << "), release file " << outcomeName(toFile.outcome) << " ("
              << toFile.bytesRead << " bytes)" << std::endl;
    EXPECT_EQ(inMemory.outcome, param.inMemory) << outcomeName(inMemory.outcome);
    EXPECT_EQ(toFile.outcome, param.toFile) << outcomeName(toFile.outcome);
    EXPECT_LE(inMemory.data.size(), UpgradeTransfer::MaxMemoryBytes);
    if (toFile.outcome != Outcome::Ok)
        EXPECT_FALSE(QFile::exists(local));
    EXPECT_LT(Hostile::residentBytes() - memoryBefore, Hostile::MemoryAllowance);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeHostile,
    ::testing::Values(UpgradeCase{Case::Silent, Outcome::Cancelled, Outcome::Cancelled},
                      UpgradeCase{Case::Trickle, Outcome::Cancelled, Outcome::Cancelled},
                      UpgradeCase{Case::EndlessBody, Outcome::TooLarge, Outcome::TooLarge},
                      UpgradeCase{Case::ShortOfAnnounced, Outcome::Short, Outcome::Short},
                      UpgradeCase{Case::BadStatusLine, Outcome::HostUnreachable,
                                  Outcome::HostUnreachable},
                      UpgradeCase{Case::BadHeaders, Outcome::Short, Outcome::Short},
                      UpgradeCase{Case::ManyHeaders, Outcome::Ok, Outcome::Ok},
                      UpgradeCase{Case::RedirectLoop, Outcome::BadStatus, Outcome::BadStatus},
                      UpgradeCase{Case::RedirectToFile, Outcome::BadStatus, Outcome::BadStatus},
                      UpgradeCase{Case::BadChunked, Outcome::Short, Outcome::Short},
                      UpgradeCase{Case::ResetMidBody, Outcome::Short, Outcome::Short}),
    Hostile::CaseName());

} // namespace
