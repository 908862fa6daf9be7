// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/tempdir.h"
#include "common/wait.h"
#include "net/httpclient.h"
#include "platform/ansicodec.h"
#include "platform/registry.h"
#include "settings/browsercommand.h"
#include "settings/optionsrules.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using BrowserCommand::Launch;

struct ParseCase
{
    const char* command;
    const char* address;
    std::optional<Launch> expected;
};

class ParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseTest, SplitsWithoutAShell)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(BrowserCommand::parse(c.command, QString::fromUtf8(c.address)), c.expected)
        << c.command;
}

const QString Hostile = QStringLiteral("http://x/?a=1&b=$(touch p);`id` \"q\" %1 'r'");

// clang-format off
INSTANTIATE_TEST_SUITE_P(Commands, ParseTest, ::testing::Values(
    // What the options window writes: no blank between the quote and the fixed argument. The
    // old switch is stored, but the browser is started with the address only.
    ParseCase{"\"/opt/Web/b.exe\"-nohome", "http://a/", Launch{"/opt/Web/b.exe", {"http://a/"}}},
    ParseCase{"\"/opt/My Web/b\" -NoHome", "http://a/", Launch{"/opt/My Web/b", {"http://a/"}}},
    ParseCase{"/usr/bin/web -nohome --new-tab %1", "http://a/", Launch{"/usr/bin/web", {"--new-tab", "http://a/"}}},
    ParseCase{"  /usr/bin/web   --new-tab ", "http://a/", Launch{"/usr/bin/web", {"--new-tab", "http://a/"}}},
    ParseCase{"/usr/bin/web", "http://a/", Launch{"/usr/bin/web", {"http://a/"}}},
    // "%1" stands for the address, wherever it is.
    ParseCase{"\"/usr/bin/web\" -osint -url \"%1\"", "http://a/", Launch{"/usr/bin/web", {"-osint", "-url", "http://a/"}}},
    ParseCase{"/usr/bin/web --url=%1 --x", "http://a/", Launch{"/usr/bin/web", {"--url=http://a/", "--x"}}},
    ParseCase{"/usr/bin/web \"a b\" c\"d e\"f", "u", Launch{"/usr/bin/web", {"a b", "cd ef", "u"}}},
    // An unclosed quote takes the rest as the program.
    ParseCase{"\"/opt/web b", "u", Launch{"/opt/web b", {"u"}}},
    ParseCase{"", "u", std::nullopt},
    ParseCase{"   ", "u", std::nullopt},
    ParseCase{"\"\"-nohome", "u", std::nullopt}));
// clang-format on

TEST(BrowserCommandTest, HostileAddressIsOneArgumentAsItIs)
{
    const auto launch = BrowserCommand::parse("\"/usr/bin/web\"-nohome", Hostile);
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->arguments, (QStringList{Hostile}));
    const auto placed = BrowserCommand::parse("/usr/bin/web \"%1\" -x", Hostile);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->arguments, (QStringList{Hostile, "-x"}));
}

TEST(BrowserCommandTest, ChosenBrowserIsWrittenQuotedWithNoHome)
{
    EXPECT_EQ(BrowserCommand::forBrowser("C:\\Web\\b.exe"), "\"C:\\Web\\b.exe\"-nohome");
    const auto back = BrowserCommand::parse(BrowserCommand::forBrowser("/opt/网 页/b"), "u");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->program, "/opt/网 页/b");
}

TEST(BrowserCommandTest, NoCommandOrUnsafeAddressStartsNothing)
{
    EXPECT_EQ(BrowserCommand::open("", "http://a/"), BrowserCommand::OpenResult::NoCommand);
    EXPECT_EQ(BrowserCommand::open("\"\"", "http://a/"), BrowserCommand::OpenResult::Refused);
    // A browser would take it for one of its options.
    EXPECT_EQ(BrowserCommand::open("/bin/true", "--remote-debugging-port=1"),
              BrowserCommand::OpenResult::Refused);
    EXPECT_EQ(BrowserCommand::open("/bin/true", ""), BrowserCommand::OpenResult::Refused);
    EXPECT_EQ(BrowserCommand::open("/nonexistent/web", "http://a/"),
              BrowserCommand::OpenResult::Failed);
}

// A stand-in browser that writes each argument it gets on a line of its own.
TEST(BrowserCommandTest, StoredCommandStartsTheProgramWithTheAddress)
{
    TestDir dir;
    const QString out = dir.filePath("args.txt");
    const QString script = dir.createFile(
        "web browser.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                              QFile::encodeName(out) + ".tmp\"\nmv \"" + QFile::encodeName(out) +
                              ".tmp\" \"" + QFile::encodeName(out) + "\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Registry::setStorePath(dir.filePath("registry.ini"));
    ASSERT_TRUE(Registry::SetHttpOpenCommand(BrowserCommand::forBrowser(script)));

    ASSERT_EQ(BrowserCommand::openWithStored(Hostile), BrowserCommand::OpenResult::Started);
    EXPECT_TRUE(Wait::until([&] { return QFile::exists(out); }, 20000));
    Registry::setStorePath({});
    // The stored command ends in "-nohome"; the browser sees the address alone.
    EXPECT_EQ(dir.readFile("args.txt"), Hostile.toUtf8() + "\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("p")));
}

TEST(OptionsRulesTest, CommandOnConfirm)
{
    using OptionsRules::commandOnConfirm;
    EXPECT_EQ(commandOnConfirm(false, "/opt/b", "old"), QByteArray("old"));
    EXPECT_EQ(commandOnConfirm(false, "", ""), QByteArray(""));
    EXPECT_EQ(commandOnConfirm(true, "/opt/b", "old"), QByteArray("\"/opt/b\"-nohome"));
    // Ticked with no browser chosen: nothing to write.
    EXPECT_EQ(commandOnConfirm(true, "", "old"), std::nullopt);
    EXPECT_EQ(commandOnConfirm(true, "  ", "old"), std::nullopt);
}

TEST(OptionsRulesTest, RestoreNeedsASavedCommand)
{
    EXPECT_EQ(OptionsRules::commandToRestore(""), std::nullopt);
    EXPECT_EQ(OptionsRules::commandToRestore(" "), std::nullopt);
    EXPECT_EQ(OptionsRules::commandToRestore("\"/b\"-nohome"), QByteArray("\"/b\"-nohome"));
}

TEST(OptionsRulesTest, UntouchedFieldKeepsItsBytes)
{
    // Bytes that no character set reads back whole: the field shows them as the codec decodes
    // them, and an untouched field gives back what was loaded, not the decoded text.
    const QByteArray odd("pa\xff\xfess");
    EXPECT_EQ(OptionsRules::editedText(Ansi::toUnicode(odd), odd), odd);
    EXPECT_EQ(OptionsRules::editedText("new", odd), "new");
}

TEST(OptionsRulesTest, ProxyGoesToTheFirstSixClients)
{
    HttpClients clients;
    ProxySettings proxy{"proxy.local", 8080, "u", "p"};
    OptionsRules::applyProxy(clients, proxy);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(clients.client(HttpClientId(n))->proxy().server, "proxy.local") << n;
    EXPECT_EQ(clients.client(HttpClientId::FollowA)->proxy().port, 8080);
    EXPECT_EQ(clients.client(HttpClientId::NoFollowB)->proxy().password, "p");
    EXPECT_TRUE(clients.client(HttpClientId::Quiet)->proxy().server.isEmpty());
}

} // namespace
