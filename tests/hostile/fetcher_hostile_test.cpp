// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// The spider's page fetcher against misbehaving servers: the hostile address ends in a
// time-out report, an error report or a bounded page, the sound address queued beside it is
// fetched all the same, and the scan runs dry on its own.
#include "common/hostileserver.h"
#include "common/wait.h"
#include "spider/pagefetcher.h"

#include <gtest/gtest.h>
#include <iostream>

using Hostile::Case;

namespace {

enum class Expect { TimeOut, Error, Page };

struct FetchCase
{
    Case which;
    Expect expect;
};

class FetcherHostile : public ::testing::TestWithParam<FetchCase>
{
};

TEST_P(FetcherHostile, ScanGoesOnAndEnds)
{
    const FetchCase param = GetParam();
    Wait::ensureApp();
    const Hostile::Scene scene(param.which);

    PageFetcher fetcher;
    fetcher.setTimeOutMs(1500);
    fetcher.setRetries(0);
    fetcher.setSlotCount(2);
    QMap<QByteArray, qsizetype> pages;
    QList<ScanError> errors;
    QObject::connect(&fetcher, &PageFetcher::pageFetched,
                     [&](const FetchedPage& page) { pages[page.url.url()] = page.body.size(); });
    QObject::connect(&fetcher, &PageFetcher::error,
                     [&](const ScanError& error) { errors.append(error); });
    const QByteArray hostileUrl = QByteArray::fromStdString(scene.hostile->url("/h.htm"));
    const QByteArray goodUrl = QByteArray::fromStdString(scene.good->url("/g.htm"));
    ASSERT_TRUE(fetcher.queue(hostileUrl, {}, 1, 0, 32));
    ASSERT_TRUE(fetcher.queue(goodUrl, {}, 1, 0, 32));

    // The spider's timer drives the fetcher; here every turn of the event loop does.
    ASSERT_TRUE(Wait::until(
        [&] {
            fetcher.tick();
            return !fetcher.isRunning(); // a step ends the scan the moment it runs dry
        },
        15000));
    EXPECT_EQ(pages.value(goodUrl, -1), qsizetype(strlen("good page")));

    std::string outcome;
    for (const ScanError& e : errors)
        outcome += "error " + e.url.toStdString() + " " + std::to_string(e.errorCode) + " " +
                   e.errorMsg.toStdString() + "; ";
    if (pages.contains(hostileUrl))
        outcome += "page of " + std::to_string(pages[hostileUrl]) + " bytes";
    std::cout << "outcome: " << outcome << std::endl;

    switch (param.expect) {
    case Expect::TimeOut:
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].url, "timeout : " + hostileUrl);
        EXPECT_EQ(errors[0].errorMsg, "TimeOut");
        break;
    case Expect::Error:
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].url, hostileUrl);
        EXPECT_FALSE(pages.contains(hostileUrl));
        break;
    case Expect::Page:
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_LE(pages.value(hostileUrl, -1), FetchJob::MaxBody);
        EXPECT_GE(pages.value(hostileUrl, -1), 1);
        break;
    }
    scene.expectBoundedMemory();
}

INSTANTIATE_TEST_SUITE_P(Cases, FetcherHostile,
                         ::testing::Values(FetchCase{Case::Silent, Expect::TimeOut},
                                           FetchCase{Case::Trickle, Expect::TimeOut},
                                           FetchCase{Case::EndlessBody, Expect::Page},
                                           FetchCase{Case::ShortOfAnnounced, Expect::Error},
                                           FetchCase{Case::BadStatusLine, Expect::Error},
                                           FetchCase{Case::BadHeaders, Expect::Error},
                                           FetchCase{Case::ManyHeaders, Expect::Page},
                                           FetchCase{Case::RedirectLoop, Expect::Error},
                                           FetchCase{Case::RedirectToFile, Expect::Error},
                                           FetchCase{Case::BadChunked, Expect::Error},
                                           FetchCase{Case::ResetMidBody, Expect::Error}),
                         Hostile::CaseName());

} // namespace
