/*
 * Runs HttpClient against raw servers that misbehave in set ways and checks that each get either
 * returns an expected body or throws HttpError. A parameterised suite pairs each Hostile kind with
 * its outcome, where a null body means the get must fail. A second test runs a get on its own
 * thread against a server that never answers. It then checks that other gets on the same client
 * still finish meanwhile, and that setting the stalled get's cancel flag makes it throw.
 */
#include "common/netserver.h"
#include "net/httpclient.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using Hostile::Kind;

struct HostileCase
{
    Kind kind;
    const char* body; // nullptr: the get must fail
};

class HttpClientHostile : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P(HttpClientHostile, EndsWithTheDocumentedOutcome)
{
    RawServer server(Hostile::handler(GetParam().kind));
    HttpClients clients;
    // Sets a body limit of 1 << 20 = 1048576 bytes before the get, far above the short bodies the
    // passing cases expect.
    clients.client(HttpClientId::FollowA)->setMaxBodySize(1 << 20);
    const QByteArray url = QByteArray::fromStdString(server.url("/"));
    if (GetParam().body)
        EXPECT_EQ(clients.client(HttpClientId::FollowA)->get(url), GetParam().body);
    else
        EXPECT_THROW(clients.client(HttpClientId::FollowA)->get(url), HttpError);
}

INSTANTIATE_TEST_SUITE_P(Servers, HttpClientHostile,
                         ::testing::Values(HostileCase{Kind::Trickle, "tttttttttttttttttttt"},
                                           HostileCase{Kind::EndlessBody, nullptr},
                                           HostileCase{Kind::HugeLengthShort, nullptr},
                                           HostileCase{Kind::MalformedStatus, nullptr},
                                           HostileCase{Kind::MalformedHeaders, nullptr},
                                           HostileCase{Kind::ManyHeaders, "body"},
                                           HostileCase{Kind::BadChunked, nullptr},
                                           HostileCase{Kind::ResetMidBody, nullptr}),
                         [](const auto& info) {
                             // Names each instance after its server kind, so a failure report
                             // shows which misbehaviour caused it.
                             return std::string(Hostile::name(info.param.kind));
                         });

// No read time-out: a get on a silent server waits until cancelled, and other gets on the
// same instance go on meanwhile.
TEST(HttpClientHostileSilent, WaitsUntilCancelledWithoutDisturbingOthers)
{
    RawServer silent(Hostile::handler(Kind::NeverAnswers));
    RawServer good([](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(200, "OK", "fine"));
    });
    HttpClients clients;
    std::atomic<bool> cancel{false};
    std::atomic<bool> threw{false};
    // The stalled get runs on its own thread so this thread can make other gets on the same
    // instance while it waits.
    std::thread stalled([&] {
        try {
            clients.client(HttpClientId::FollowA)->get(QByteArray::fromStdString(silent.url()), &cancel);
        } catch (const HttpError&) {
            threw = true;
        }
    });
    // Each of these three gets must return its body while the silent request is still pending, so
    // the stalled get holds nothing they need.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(clients.client(HttpClientId::FollowA)->get(QByteArray::fromStdString(good.url())), "fine");
    // Checked before cancelling, so the stalled get must not have given up by itself.
    EXPECT_FALSE(threw);
    cancel = true;
    stalled.join();
    // join returns only after the thread has finished, so threw is final here and must show the
    // cancel ended the get with HttpError.
    EXPECT_TRUE(threw);
}

} // namespace
