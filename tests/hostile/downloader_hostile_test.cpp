// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// The downloader (link checker) against misbehaving servers: each request finishes once with the
// binding code its failure maps to, a request to a sound server finishes normally meanwhile,
// and memory stays bounded.
#include "common/hostileserver.h"
#include "common/wait.h"
#include "net/downloader.h"

#include <gtest/gtest.h>
#include <iostream>

using Hostile::Case;

namespace {

struct DownloadCase
{
    Case which;
    quint32 code;
    const char* body; // what was received; nullptr: not fixed (an endless answer)
};

class DownloaderHostile : public ::testing::TestWithParam<DownloadCase>
{
};

TEST_P(DownloaderHostile, FinishesOnceWithItsCode)
{
    const DownloadCase param = GetParam();
    Wait::ensureApp();
    const Hostile::Scene scene(param.which);

    Downloader download;
    QMap<quint64, QList<DownloadResult>> finished;
    QObject::connect(&download, &Downloader::finished,
                     [&](const DownloadResult& r) { finished[r.id].append(r); });
    DownloadRequest hostileRequest{QString::fromStdString(scene.hostile->url("/h"))};
    // A short time-out only where one is what ends the request; the trickle's gaps of a second
    // stay well inside its 3 s.
    hostileRequest.timeOutMs = param.which == Case::Silent    ? 1500
                               : param.which == Case::Trickle ? 3000
                                                              : 60000;
    hostileRequest.maxBodyBytes = 1 << 20;
    const quint64 hostile = download.download(hostileRequest);
    const quint64 good = download.download({QString::fromStdString(scene.good->url("/g"))});

    ASSERT_TRUE(Wait::until([&] { return finished.contains(good); }, 30000));
    ASSERT_EQ(finished[good].size(), 1);
    EXPECT_EQ(finished[good].first().code, DownloadCode::Ok);
    // A trickle is never silent for the time-out; the user's abort ends it. Its fifth byte
    // comes four seconds in, past the 3 s time-out.
    if (param.which == Case::Trickle) {
        qint64 received = 0;
        QObject::connect(&download, &Downloader::progress, [&](quint64 id, quint32, qint64 bytes) {
            if (id == hostile)
                received = std::max(received, bytes);
        });
        ASSERT_TRUE(Wait::until([&] { return received >= 5; }, 30000));
        EXPECT_FALSE(finished.contains(hostile));
        download.abort(hostile);
    }
    ASSERT_TRUE(Wait::until([&] { return download.runningCount() == 0; }, 30000));
    EXPECT_TRUE(Downloader::waitForWorkers(5000));
    Wait::drain(); // nothing more may arrive
    ASSERT_EQ(finished[hostile].size(), 1);
    const DownloadResult& r = finished[hostile].first();
    std::cout << "outcome: " << BindResultText(r.code).toStdString() << " after " << r.body.size()
              << " bytes" << std::endl;
    EXPECT_EQ(r.code, param.code) << BindResultText(r.code).toStdString();
    if (param.body) {
        EXPECT_EQ(r.body, param.body);
    }
    EXPECT_LE(r.body.size(), 1 << 20);
    scene.expectBoundedMemory();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DownloaderHostile,
    ::testing::Values(DownloadCase{Case::Silent, DownloadCode::TimedOut, ""},
                      DownloadCase{Case::Trickle, DownloadCode::Abort, nullptr},
                      DownloadCase{Case::SlowBody, DownloadCode::Ok, "tttttttttttttttttttt"},
                      DownloadCase{Case::EndlessBody, DownloadCode::OutOfMemory, nullptr},
                      DownloadCase{Case::ShortOfAnnounced, DownloadCode::DownloadFailure, "short"},
                      DownloadCase{Case::BadStatusLine, DownloadCode::DataNotAvailable, ""},
                      DownloadCase{Case::BadHeaders, DownloadCode::DataNotAvailable, ""},
                      DownloadCase{Case::BadLength, DownloadCode::DataNotAvailable, ""},
                      DownloadCase{Case::ManyHeaders, DownloadCode::Ok, "ok"},
                      DownloadCase{Case::RedirectLoop, DownloadCode::RedirectFailed, ""},
                      DownloadCase{Case::RedirectToFile, DownloadCode::RedirectFailed, ""},
                      DownloadCase{Case::BadChunked, DownloadCode::DownloadFailure, "abcd"},
                      DownloadCase{Case::ResetMidBody, DownloadCode::DownloadFailure, nullptr}),
    Hostile::CaseName());

} // namespace
