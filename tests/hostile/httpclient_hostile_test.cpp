// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// The search workers' HTTP client against misbehaving servers: every get ends (with an error
// or, where the answer is still usable, a body), memory stays bounded, and a get through the
// same instance to a sound server goes on meanwhile.
#include "common/hostileserver.h"
#include "net/httpclient.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

using Hostile::Case;

namespace {

enum class Expect {
    Error,     // HttpError from the client's own checks
    Cancelled, // no time-out by design: only the caller's cancel ends it
    Body,      // the whole body, however slowly or oddly it came
};

struct HttpCase
{
    Case which;
    Expect expect;
    const char* body = nullptr; // Expect::Body
};

class HttpClientHostile : public ::testing::TestWithParam<HttpCase>
{
};

TEST_P(HttpClientHostile, EndsWithoutHarm)
{
    const HttpCase param = GetParam();
    const Hostile::Scene scene(param.which);
    HttpClient client(QStringLiteral("IdHTTP1"), true, true);
    client.setMaxBodySize(1 << 20);

    std::atomic<bool> cancel{false};
    auto hostileGet = std::async(std::launch::async, [&]() -> std::string {
        try {
            const QByteArray body =
                client.get(QByteArray::fromStdString(scene.hostile->url("/h")), &cancel);
            return "body:" + body.left(20).toStdString();
        } catch (const HttpError& e) {
            return std::string("error:") + e.what();
        }
    });
    // The same instance serves another worker while the hostile get hangs or fails.
    EXPECT_EQ(client.get(QByteArray::fromStdString(scene.good->url("/g"))), "good page");

    std::string outcome;
    {
        // Soon where only the cancel can end the get; late where the get must end by itself.
        Hostile::Watchdog watchdog(param.expect == Expect::Cancelled ? 2500 : 60000,
                                   [&] { cancel = true; });
        outcome = hostileGet.get();
    }
    std::cout << "outcome: " << outcome << std::endl;
    switch (param.expect) {
    case Expect::Error:
        EXPECT_EQ(outcome.rfind("error:", 0), 0u) << outcome;
        EXPECT_FALSE(cancel.load()) << "ended only by the cancel: " << outcome;
        break;
    case Expect::Cancelled:
        EXPECT_EQ(outcome, "error:cancelled");
        break;
    case Expect::Body:
        EXPECT_EQ(outcome, std::string("body:") + param.body);
        EXPECT_FALSE(cancel.load()) << outcome;
        break;
    }
    scene.expectBoundedMemory();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientHostile,
    ::testing::Values(
        HttpCase{Case::Silent, Expect::Cancelled}, HttpCase{Case::Trickle, Expect::Cancelled},
        HttpCase{Case::SlowBody, Expect::Body, "tttttttttttttttttttt"},
        HttpCase{Case::EndlessBody, Expect::Error}, HttpCase{Case::ShortOfAnnounced, Expect::Error},
        HttpCase{Case::BadStatusLine, Expect::Error},
        // A header line without a colon ends the answer, whatever else it holds.
        HttpCase{Case::BadHeaders, Expect::Error}, HttpCase{Case::BadLength, Expect::Error},
        HttpCase{Case::ManyHeaders, Expect::Body, "ok"},
        HttpCase{Case::RedirectLoop, Expect::Error}, HttpCase{Case::RedirectToFile, Expect::Error},
        HttpCase{Case::BadChunked, Expect::Error}, HttpCase{Case::ResetMidBody, Expect::Error}),
    Hostile::CaseName());

// No read time-out: a get on a silent server waits until cancelled, and other gets on the
// same instance go on meanwhile.
TEST(HttpClientHostileSilent, WaitsUntilCancelledWithoutDisturbingOthers)
{
    RawServer silent(Hostile::handler(Case::Silent));
    RawServer good([](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(200, "OK", "fine"));
    });
    HttpClients clients;
    std::atomic<bool> cancel{false};
    std::atomic<bool> threw{false};
    std::thread stalled([&] {
        try {
            clients.client(HttpClientId::FollowA)
                ->get(QByteArray::fromStdString(silent.url()), &cancel);
        } catch (const HttpError&) {
            threw = true;
        }
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(clients.client(HttpClientId::FollowA)->get(QByteArray::fromStdString(good.url())),
                  "fine");
    EXPECT_FALSE(threw);
    cancel = true;
    stalled.join();
    EXPECT_TRUE(threw);
}

} // namespace
