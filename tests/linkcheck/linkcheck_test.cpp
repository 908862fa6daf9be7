// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/closedport.h"
#include "common/netserver.h"
#include "common/wait.h"
#include "linkcheck/linkcheck.h"
#include "net/downloader.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// One row of the completion table: an HTTP status code and a DownloadCode result, with the stage
// and outcome labels LinkCheck::completionTexts must return for them.
struct TextsCase
{
    int code;
    quint32 result;
    const char* stage;
    const char* outcome;
};

class CompletionTexts : public ::testing::TestWithParam<TextsCase>
{
};

// The two labels follow from the pair together. A 200 reads "OK" whether the download ended Ok or
// Abort. Code 0 with Abort reads "Cancelled ...". Code 0 with a network failure puts that failure
// in the stage, and the outcome is then "Unknown Response".
TEST_P(CompletionTexts, FollowTheOutcomeRule)
{
    const auto& c = GetParam();
    const LinkCheckTexts t = LinkCheck::completionTexts(c.code, c.result);
    EXPECT_EQ(t.stage.toStdString(), c.stage);
    EXPECT_EQ(t.outcome.toStdString(), c.outcome);
}

// 299 and 204 both keep the stage "Finished...", but only listed codes get their own outcome: 299
// falls back to "Unknown Response", while 204 reads "No Content".
INSTANTIATE_TEST_SUITE_P(
    Table, CompletionTexts,
    ::testing::Values(TextsCase{200, DownloadCode::Abort, "Finished...", "OK"},
                      TextsCase{200, DownloadCode::Ok, "Finished...", "OK"},
                      TextsCase{404, DownloadCode::Abort, "Not Found", "Not Found"},
                      TextsCase{401, DownloadCode::Abort, "Unauthorized", "Unauthorized"},
                      TextsCase{400, DownloadCode::Abort, "Bad Request", "Bad Request"},
                      TextsCase{304, DownloadCode::Abort, "Not Modified", "Not Modified"},
                      TextsCase{299, DownloadCode::Abort, "Finished...", "Unknown Response"},
                      TextsCase{204, DownloadCode::Abort, "Finished...", "No Content"},
                      TextsCase{0, DownloadCode::Abort, "Cancelled ...", "Unknown Response"},
                      TextsCase{503, DownloadCode::Abort, "Service Unavailable",
                                "Service Unavailable"},
                      TextsCase{0, DownloadCode::HostNotFound, "The server or proxy was not found.",
                                "Unknown Response"},
                      TextsCase{0, DownloadCode::TimedOut, "The Internet connection has timed out.",
                                "Unknown Response"},
                      TextsCase{0, DownloadCode::InvalidUrlSyntax,
                                "A moniker could not be created because of invalid URL syntax.",
                                "Unknown Response"}));

// The initial labels ("Wait.." and "Wait ..") differ from those after reset ("..." and " ..."), so
// each state is checked on its own.
TEST(LinkChecker, ShowsTheStagesThenTheOutcome)
{
    Wait::ensureApp();
    // Every request gets a 200 answer with a 50000-byte body, so the check ends with a full
    // transfer.
    RawServer server([](RawServer& s, int fd, const std::string&) {
        s.send(fd, RawServer::response(200, "OK", std::string(50000, 'x')));
    });
    Downloader down;
    LinkChecker checker(&down);
    EXPECT_EQ(checker.stage(), "Wait..");
    EXPECT_EQ(checker.outcome(), "Wait ..");
    QStringList stages;
    QObject::connect(&checker, &LinkChecker::stageChanged, [&](const QString& t) { stages << t; });
    // Set by the idle signal; Wait::until below polls it while the event loop runs the check.
    bool idle = false;
    QObject::connect(&checker, &LinkChecker::idle, [&] { idle = true; });
    checker.check(QString::fromStdString(server.url("/page")));
    ASSERT_TRUE(Wait::until([&] { return idle; }));
    EXPECT_EQ(stages.join('|').toStdString(),
              "Finding resource...|Connecting...|Sending request...|Finished...");
    EXPECT_EQ(checker.outcome(), "OK");
    // The first request head the server recorded must carry this user agent line exactly,
    // header-name case included.
    const std::string head = server.heads().at(0);
    EXPECT_NE(head.find("User-agent: Mozilla/4.0 (compatible; MSIE 5.0; Win32)\r\n"),
              std::string::npos);

    // Reset puts back placeholder labels without starting another check.
    checker.reset();
    EXPECT_EQ(checker.stage(), "...");
    EXPECT_EQ(checker.outcome(), " ...");
}

// vantorin-cli check against servers of every kind; the two printed lines are the labels.
struct CliCase
{
    // Used as the test's name suffix by the generator lambda of the instantiation below.
    const char* name;
    // With an empty answer the handler holds the connection open instead of replying, which is how
    // the "silent" case reaches a time-out.
    std::string answer; // raw response; empty: accept and never answer
    const char* stage;
    const char* outcome;
};

// Builds a bodiless answer whose extra header lines go before the closing blank line; plain(204,
// "No Content") gives "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n".
std::string plain(int status, const char* reason, const std::string& extra = {})
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nConnection: close\r\n" +
           extra + "\r\n";
}

class CheckCommand : public ::testing::TestWithParam<CliCase>
{
};

// Runs vantorin-cli check with the given arguments before the address.
std::pair<int, QStringList> runCheck(const QString& url, const QStringList& options = {})
{
    // The process gets 30 s to finish. Standard output is split on '\n', so lines[0] is the stage
    // and lines[1] the outcome; a trailing newline adds an empty last element.
    Wait::ensureApp();
    QProcess p;
    p.start(QStringLiteral(VANTORIN_BIN_DIR "/vantorin-cli"),
            QStringList{"check"} + options + QStringList{url});
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).split('\n')};
}

TEST_P(CheckCommand, PrintsTheOutcome)
{
    const CliCase& c = GetParam();
    const std::string answer = c.answer;
    // Any request for /target is served a 200. A 301 pointing there is followed and reads "OK",
    // while a 301 with no Location stays "Moved Permanently".
    RawServer server([answer](RawServer& s, int fd, const std::string& head) {
        if (answer.empty())
            s.waitForStop(std::chrono::seconds(30));
        else if (head.rfind("GET /target", 0) == 0)
            s.send(fd, RawServer::response(200, "OK", "target"));
        else
            s.send(fd, answer);
    });
    // --timeout: short where the server never answers (the default is a minute), generous
    // where it does.
    const auto [code, lines] = runCheck(QString::fromStdString(server.url("/x")),
                                        {"--timeout", answer.empty() ? "500" : "60000"});
    // Exit code 0 holds for every server kind, failures included; the labels alone tell the
    // outcome.
    EXPECT_EQ(code, 0);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0].toStdString(), c.stage);
    EXPECT_EQ(lines[1].toStdString(), c.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, CheckCommand,
    ::testing::Values(
        CliCase{"ok", RawServer::response(200, "OK", "page"), "Finished...", "OK"},
        CliCase{"empty", RawServer::response(200, "OK", ""), "Finished...", "OK"},
        CliCase{"nocontent", plain(204, "No Content"), "Finished...", "No Content"},
        CliCase{"unknown", RawServer::response(299, "Odd", "x"), "Finished...", "Unknown Response"},
        CliCase{"moved", plain(301, "Moved Permanently", "Location: /target\r\n"), "Finished...",
                "OK"},
        CliCase{"movedNowhere", plain(301, "Moved Permanently"), "Moved Permanently",
                "Moved Permanently"},
        CliCase{"notmodified", plain(304, "Not Modified"), "Not Modified", "Not Modified"},
        CliCase{"bad", RawServer::response(400, "Bad Request", "x"), "Bad Request", "Bad Request"},
        CliCase{"unauthorized",
                RawServer::response(401, "Unauthorized", "x", "WWW-Authenticate: Basic\r\n"),
                "Unauthorized", "Unauthorized"},
        CliCase{"notfound", RawServer::response(404, "Not Found", "x"), "Not Found", "Not Found"},
        CliCase{"unavailable", RawServer::response(503, "Service Unavailable", "x"),
                "Service Unavailable", "Service Unavailable"},
        CliCase{"silent", "", "The Internet connection has timed out.", "Unknown Response"}),
    [](const auto& info) { return std::string(info.param.name); });

// A non-numeric value, a negative one and a missing value each make the command exit with 2.
TEST(CheckCommandAddresses, TimeoutMustBeANumberOfMilliseconds)
{
    for (const QStringList& options : {QStringList{"--timeout", "soon"},
                                       QStringList{"--timeout", "-1"}, QStringList{"--timeout"}})
        EXPECT_EQ(runCheck("http://127.0.0.1/", options).first, 2)
            << options.join(' ').toStdString();
}

// An unresolvable host and a malformed or empty address still exit with 0; they differ only in the
// stage line.
TEST(CheckCommandAddresses, UnknownHostAndMalformedAddress)
{
    auto [code, lines] = runCheck(unresolvableUrl);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lines.mid(0, 2),
              QStringList({"The server or proxy was not found.", "Unknown Response"}));
    for (const char* bad : {"not an address", ""}) {
        std::tie(code, lines) = runCheck(bad);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(lines.mid(0, 2),
                  QStringList({"A moniker could not be created because of invalid URL syntax.",
                               "Unknown Response"}));
    }
}

} // namespace
