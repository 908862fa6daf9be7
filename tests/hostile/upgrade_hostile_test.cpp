// The upgrade's transfers against misbehaving mirrors, for the info file (in memory) and for a
// release file (on disk): each ends with the outcome the upgrade turns into its message, a
// failed file download leaves no partial file, and memory stays bounded.
#include "common/hostileserver.h"
#include "common/releasekey.h"
#include "common/tempdir.h"
#include "common/wait.h"
#include "upgrade/autoupgrader.h"
#include "upgrade/upgradesignature.h"
#include "upgrade/upgradetransfer.h"

#include <QDir>
#include <QFile>
#include <QTimer>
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
    const Hostile::Scene scene(param.which, "#version=3.1\r\n");
    TestDir dir;

    // Both at once: the info file of a sound mirror comes in while the hostile one hangs.
    auto info =
        std::async(std::launch::async, [&] { return fetch(scene.hostile->url("/v.inf"), {}); });
    const TransferResult sound = fetch(scene.good->url("/v.inf"), {});
    EXPECT_EQ(sound.outcome, Outcome::Ok);
    EXPECT_EQ(sound.data, "#version=3.1\r\n");

    const TransferResult inMemory = info.get();
    const QString local = dir.filePath(QStringLiteral("vantorin.exe.uTMP"));
    const TransferResult toFile = fetch(scene.hostile->url("/vantorin.exe"), local);
    std::cout << "outcome: info file " << outcomeName(inMemory.outcome) << " (status "
              << inMemory.status << "), release file " << outcomeName(toFile.outcome) << " ("
              << toFile.bytesRead << " bytes)" << std::endl;
    EXPECT_EQ(inMemory.outcome, param.inMemory) << outcomeName(inMemory.outcome);
    EXPECT_EQ(toFile.outcome, param.toFile) << outcomeName(toFile.outcome);
    EXPECT_LE(inMemory.data.size(), UpgradeTransfer::MaxMemoryBytes);
    if (toFile.outcome != Outcome::Ok) {
        EXPECT_FALSE(QFile::exists(local));
    }
    scene.expectBoundedMemory();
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

// A whole upgrade whose second release file lies on a hostile mirror: the upgrade ends with
// the message of its failure and removes every file it downloaded, or completes where the
// answer was still whole. (An endless file is left to the transfer test above: the upgrade's
// own limit is 256 MiB.)
struct SelfUpgradeCase
{
    Case which;
    const char* lastEvent;
};

class SelfUpgradeHostile : public ::testing::TestWithParam<SelfUpgradeCase>
{
};

TEST_P(SelfUpgradeHostile, EndsWithItsMessageAndLeavesNoPartialFiles)
{
    const SelfUpgradeCase param = GetParam();
    Wait::ensureApp();
    auto hostile = Hostile::server(param.which);
    std::string info;
    RawServer mirror([&info](RawServer& s, int fd, const std::string& head) {
        s.send(fd, RawServer::response(200, "OK",
                                       head.rfind("GET /vantorin3.inf", 0) == 0 ? info : "file a"));
    });
    // Signed with digests but no sizes, so that each answer reaches the transfer as it comes
    // (a size would stop most of them at its limit); the one answer that arrives whole is "ok".
    const auto digest = [](const char* body) {
        return UpgradeSignature::sha256(body).toHex().toStdString();
    };
    info = ReleaseKey::signAsIs("#version=9.9\r\n#url=" + mirror.url("/a.dat") + "\r\n#sha256=" +
                                digest("file a") + "\r\n#url0=" + hostile->url("/b.dat") +
                                "\r\n#sha2560=" + digest("ok") + "\r\n");
    TestDir dir;
    const QString program = dir.createFile(QStringLiteral("vantorin"), "#!/bin/sh\n");

    auto owned = std::make_unique<AutoUpgrader>();
    AutoUpgrader& up = *owned;
    up.setProgramPath(program);
    up.setInfoFileUrl(QByteArray::fromStdString(mirror.url("/vantorin3.inf")));
    up.setVersionNumber("3.0");
    up.setTrustedKeys({ReleaseKey::testKey().publicKey});
    up.setWaitPid(0);
    QStringList events;
    up.setPromptHandler([&](const UpgradePrompt& p) {
        events << QStringLiteral("prompt %1").arg(int(p.kind));
        return p.kind == UpgradePrompt::Kind::AskUpgrade;
    });
    QObject::connect(&up, &AutoUpgrader::connLost, [&] { events << "connLost"; });
    QObject::connect(&up, &AutoUpgrader::hostUnreachable, [&] { events << "hostUnreachable"; });
    QObject::connect(&up, &AutoUpgrader::lostFile, [&] { events << "lostFile"; });
    QObject::connect(&up, &AutoUpgrader::fileDone, [&] { events << "fileDone"; });
    QObject::connect(&up, &AutoUpgrader::aborted, [&] { events << "aborted"; });

    up.checkUpdate();
    // The stall limit of the transfers is a minute: a hanging mirror is the user's to cancel.
    QTimer::singleShot(2500, &up, [&up] { up.abort(); });
    // The wizard then waits for its finish button with every file in.
    ASSERT_TRUE(Wait::until(
        [&] { return !up.isBusy() || up.state() == AutoUpgrader::State::WaitingForFinish; },
        10000));
    std::cout << "outcome: " << events.join(QStringLiteral(", ")).toStdString() << std::endl;
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last().toStdString(), param.lastEvent);
    // A transfer still running stops with its owner and takes its partial file with it.
    const bool aborted = events.last() == QLatin1String("aborted");
    owned.reset();
    if (aborted) {
        const QStringList left =
            QDir(dir.path()).entryList({QStringLiteral("*.uTMP")}, QDir::Files);
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SelfUpgradeHostile,
                         ::testing::Values(SelfUpgradeCase{Case::Silent, "aborted"},
                                           SelfUpgradeCase{Case::Trickle, "aborted"},
                                           SelfUpgradeCase{Case::ShortOfAnnounced, "aborted"},
                                           SelfUpgradeCase{Case::BadStatusLine, "aborted"},
                                           SelfUpgradeCase{Case::BadHeaders, "aborted"},
                                           SelfUpgradeCase{Case::ManyHeaders, "fileDone"},
                                           SelfUpgradeCase{Case::RedirectLoop, "aborted"},
                                           SelfUpgradeCase{Case::RedirectToFile, "aborted"},
                                           SelfUpgradeCase{Case::BadChunked, "aborted"},
                                           SelfUpgradeCase{Case::ResetMidBody, "aborted"}),
                         Hostile::CaseName());

} // namespace
