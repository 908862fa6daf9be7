// The downloader (link checker) against misbehaving servers: each request completes once with
// the binding code its failure maps to, a second request of the same component completes
// normally meanwhile, and memory stays bounded.
#include "common/hostileserver.h"
#include "common/wait.h"
#include "net/downloader.h"

#include <gtest/gtest.h>
#include <iostream>

using Hostile::Case;

namespace {

constexpr quint32 AnyFailure = 0xFFFFFFFF;
constexpr quint32 OkOrFailure = 0xFFFFFFFE;

struct DownloadCase
{
    Case which;
    quint32 expect; // a binding code, AnyFailure or OkOrFailure
};

class IEDownloadHostile : public ::testing::TestWithParam<DownloadCase>
{
};

TEST_P(IEDownloadHostile, CompletesOnceWithItsCode)
{
    const DownloadCase param = GetParam();
    Wait::ensureApp();
    const Hostile::Scene scene(param.which);

    Downloader download;
    download.setTimeOut(1500);
    download.setMaxBodySize(1 << 20);
    QMap<QString, QList<quint32>> completions;
    QMap<QString, qint64> received;
    download.OnComplete = [&](DownloadCallbacks* sender, QBuffer*, quint32 result) {
        completions[sender->url()].append(result);
        received[sender->url()] = sender->bytesReceived();
    };
    const QString hostileUrl = QString::fromStdString(scene.hostile->url("/h"));
    const QString goodUrl = QString::fromStdString(scene.good->url("/g"));
    download.Download(hostileUrl);
    download.Download(goodUrl);

    ASSERT_TRUE(Wait::until([&] { return completions.contains(goodUrl); }, 5000));
    EXPECT_EQ(completions[goodUrl], QList<quint32>{DownloadCode::Ok});
    // A trickle is never silent for the time-out; the user's abort ends it. Its third byte
    // comes two seconds in, past the 1.5 s time-out.
    if (param.which == Case::Trickle) {
        DownloadCallbacks* trickle = nullptr;
        for (DownloadCallbacks* r : download.findChildren<DownloadCallbacks*>())
            if (r->url() == hostileUrl)
                trickle = r;
        ASSERT_NE(trickle, nullptr);
        ASSERT_TRUE(Wait::until([&] { return trickle->bytesReceived() >= 3; }, 8000));
        EXPECT_FALSE(completions.contains(hostileUrl));
        trickle->abort();
    }
    ASSERT_TRUE(Wait::until([&] { return download.runningCount() == 0; }, 8000));
    EXPECT_TRUE(Downloader::waitForWorkers(5000));
    Wait::drain(); // nothing more may arrive
    ASSERT_EQ(completions[hostileUrl].size(), 1);
    const quint32 code = completions[hostileUrl].first();
    std::cout << "outcome: " << BindResultText(code).toStdString() << " after "
              << received[hostileUrl] << " bytes" << std::endl;
    if (param.expect == AnyFailure) {
        EXPECT_TRUE(DownloadCode::failed(code)) << std::hex << code;
    } else if (param.expect != OkOrFailure) {
        EXPECT_EQ(code, param.expect) << std::hex << code;
    }
    if (param.which == Case::Trickle) {
        EXPECT_GE(received[hostileUrl], 1);
    }
    scene.expectBoundedMemory();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IEDownloadHostile,
    ::testing::Values(DownloadCase{Case::Silent, DownloadCode::TimedOut},
                      DownloadCase{Case::Trickle, DownloadCode::Abort},
                      DownloadCase{Case::EndlessBody, DownloadCode::OutOfMemory},
                      DownloadCase{Case::ShortOfAnnounced, DownloadCode::DownloadFailure},
                      DownloadCase{Case::BadStatusLine, AnyFailure},
                      DownloadCase{Case::BadHeaders, OkOrFailure},
                      DownloadCase{Case::ManyHeaders, OkOrFailure},
                      DownloadCase{Case::RedirectLoop, DownloadCode::RedirectFailed},
                      DownloadCase{Case::RedirectToFile, DownloadCode::RedirectFailed},
                      DownloadCase{Case::BadChunked, AnyFailure},
                      DownloadCase{Case::ResetMidBody, DownloadCode::DownloadFailure}),
    Hostile::CaseName());

} // namespace
