// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// The upgrade's transfers against misbehaving mirrors, for the info file (in memory) and for a
// release file (on disk): each ends on its own with the outcome the upgrade turns into its
// message (a trickle, never silent for long, is ended by the user once bytes came in), a
// failed file download leaves no partial file, and memory stays bounded. A case that hangs
// fails as hung.
#include "common/hostileserver.h"
#include "common/releasekey.h"
#include "common/tempdir.h"
#include "common/wait.h"
#include "upgrade/autoupgrader.h"
#include "upgrade/upgradesignature.h"
#include "upgrade/upgradetransfer.h"

#include <QDir>
#include <QFile>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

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

// A transfer with a one-second stall limit. The user cancels a trickle once three bytes are
// in; anything still running after ten seconds is stopped and marked as hung.
TransferResult fetch(const std::string& url, const QString& localPath, bool* hung)
{
    TransferRequest request;
    request.url = QByteArray::fromStdString(url);
    request.localPath = localPath;
    request.agent = "Vantorin";
    request.maxFileBytes = 4 << 20;
    request.stallSeconds = 1;
    request.cancel = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> timedOut{false};
    Hostile::Watchdog watchdog(10000, [cancel = request.cancel, &timedOut] {
        timedOut = true;
        *cancel = true;
    });
    const bool trickle = url.find("/trickle") != std::string::npos;
    TransferResult result =
        UpgradeTransfer::perform(request, [&request, trickle](qint64 read, qint64, qint64) {
            if (trickle && read >= 3)
                *request.cancel = true;
        });
    *hung = timedOut;
    return result;
}

TEST_P(UpgradeHostile, EndsWithItsOutcome)
{
    const UpgradeCase param = GetParam();
    const Hostile::Scene scene(param.which, "#version=3.1\r\n");
    TestDir dir;

    // Both at once: the info file of a sound mirror comes in while the hostile one misbehaves.
    const std::string tail = param.which == Case::Trickle ? "/trickle" : "";
    bool infoHung = false, fileHung = false, soundHung = false;
    auto info = std::async(std::launch::async, [&] {
        return fetch(scene.hostile->url(tail + "/v.inf"), {}, &infoHung);
    });
    const TransferResult sound = fetch(scene.good->url("/v.inf"), {}, &soundHung);
    EXPECT_EQ(sound.outcome, Outcome::Ok);
    EXPECT_EQ(sound.data, "#version=3.1\r\n");

    const TransferResult inMemory = info.get();
    const QString local = dir.filePath(QStringLiteral("vantorin.exe.uTMP"));
    const TransferResult toFile =
        fetch(scene.hostile->url(tail + "/vantorin.exe"), local, &fileHung);
    EXPECT_FALSE(infoHung || fileHung || soundHung) << "hung";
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
    ::testing::Values(UpgradeCase{Case::Silent, Outcome::Short, Outcome::Short},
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
// its own failure, whose reason names the file, and removes every file it downloaded, or
// completes where the answer was still whole. (An endless file is left to the transfer test
// above: the upgrade's own limit is 256 MiB.)
struct SelfUpgradeCase
{
    Case which;
    std::optional<UpgradeFailure::Kind> failure; // none: every file arrived
};

const char* kindName(UpgradeFailure::Kind kind)
{
    static const char* const names[] = {
        "Failed",         "Cancelled",   "HostUnreachable", "NoInfoFile", "LostFile",
        "ConnectionLost", "CannotStore", "NoCredentials",   "Unverified", "Busy"};
    return names[int(kind)];
}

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
    info = ReleaseKey::signAsIs(
        "#version=9.9\r\n#url=" + mirror.url("/a.dat") + "\r\n#sha256=" + digest("file a") +
        "\r\n#url0=" + hostile->url("/b.dat") + "\r\n#sha2560=" + digest("ok") + "\r\n");
    TestDir dir;
    const QString program = dir.createFile(QStringLiteral("vantorin"), "#!/bin/sh\n");

    auto owned = std::make_unique<AutoUpgrader>();
    AutoUpgrader& up = *owned;
    up.setProgramPath(program);
    up.setInfoFileUrl(QByteArray::fromStdString(mirror.url("/vantorin3.inf")));
    up.setVersionNumber("3.0");
    up.setTrustedKeys({ReleaseKey::testKey().publicKey});
    up.setWaitPid(0);
    up.setShowMessages(AutoUpgrader::AskUpgrade);
    up.setStallSeconds(1);
    QObject::connect(&up, &AutoUpgrader::questionAsked, &up, [&up](const UpgradePrompt& p) {
        up.answer(p.kind == UpgradePrompt::Kind::AskUpgrade);
    });
    std::optional<UpgradeFailure> failure;
    QObject::connect(&up, &AutoUpgrader::aborted, [&](const UpgradeFailure& f) { failure = f; });
    // A trickle never stalls: the user cancels once bytes of it came in.
    QObject::connect(&up, &AutoUpgrader::progress, &up, [&up, &param](const UpgradeProgress& p) {
        if (param.which == Case::Trickle && p.fileIndex == 1 && p.bytesRead >= 3)
            up.abort();
    });

    up.checkUpdate();
    // The wizard then waits for its finish button with every file in.
    ASSERT_TRUE(Wait::until(
        [&] { return !up.isBusy() || up.state() == AutoUpgrader::State::WaitingForFinish; }, 10000))
        << "hung in state " << int(up.state());
    if (!param.failure) {
        EXPECT_FALSE(failure.has_value()) << kindName(failure->kind);
        EXPECT_EQ(up.state(), AutoUpgrader::State::WaitingForFinish);
        return;
    }
    ASSERT_TRUE(failure.has_value()) << "no failure";
    std::cout << "outcome: " << kindName(failure->kind) << ": " << failure->detail.toStdString()
              << std::endl;
    EXPECT_EQ(kindName(failure->kind), kindName(*param.failure));
    EXPECT_FALSE(failure->detail.isEmpty());
    if (failure->kind != UpgradeFailure::Kind::Cancelled &&
        failure->kind != UpgradeFailure::Kind::HostUnreachable) {
        EXPECT_TRUE(failure->detail.contains(QStringLiteral("/b.dat")))
            << failure->detail.toStdString();
    }
    // A transfer still running stops with its owner and takes its partial file with it.
    owned.reset();
    const QStringList left = QDir(dir.path()).entryList({QStringLiteral("*.uTMP")}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

using Kind = UpgradeFailure::Kind;
INSTANTIATE_TEST_SUITE_P(
    Cases, SelfUpgradeHostile,
    ::testing::Values(SelfUpgradeCase{Case::Silent, Kind::ConnectionLost},
                      SelfUpgradeCase{Case::Trickle, Kind::Cancelled},
                      SelfUpgradeCase{Case::ShortOfAnnounced, Kind::ConnectionLost},
                      SelfUpgradeCase{Case::BadStatusLine, Kind::HostUnreachable},
                      SelfUpgradeCase{Case::BadHeaders, Kind::ConnectionLost},
                      SelfUpgradeCase{Case::ManyHeaders, std::nullopt},
                      SelfUpgradeCase{Case::RedirectLoop, Kind::HostUnreachable},
                      SelfUpgradeCase{Case::RedirectToFile, Kind::HostUnreachable},
                      SelfUpgradeCase{Case::BadChunked, Kind::ConnectionLost},
                      SelfUpgradeCase{Case::ResetMidBody, Kind::ConnectionLost}),
    Hostile::CaseName());

} // namespace
