// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/tempdir.h"
#include "platform/registry.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Points the registry store at cfg/registry.ini inside a fresh temporary directory for each test,
// so every test starts from an empty store; TearDown clears the path again so it does not outlive
// this test's directory.
class RegistryTest : public testing::Test
{
  protected:
    void SetUp() override { Registry::setStorePath(m_dir.filePath("cfg/registry.ini")); }
    void TearDown() override { Registry::setStorePath({}); }
    TestDir m_dir;
};

TEST_F(RegistryTest, HttpOpenCommandEmptyUntilSetAndStoreIsPrivate)
{
    // An empty store gives an empty command and no key; after the set, the command must come back
    // byte for byte, with its quotes and %1 placeholder.
    EXPECT_TRUE(Registry::GetHttpOpenCommand().isEmpty());
    EXPECT_FALSE(Registry::keyExists(Registry::HttpOpenCommandKey));
    const QByteArray cmd = "\"/usr/bin/browser\" -nohome \"%1\"";
    ASSERT_TRUE(Registry::SetHttpOpenCommand(cmd));
    EXPECT_EQ(Registry::GetHttpOpenCommand(), cmd);
    EXPECT_TRUE(Registry::keyExists(Registry::HttpOpenCommandKey));
    // After a write, the store file must not be readable by others.
    EXPECT_FALSE(QFileInfo(Registry::storePath()).permissions() & QFileDevice::ReadOther);
}

TEST_F(RegistryTest, TypedUrlsSkipGapsAndEmptiesAndStopAt25)
{
    // Written before any read, so typedUrls parses this file: entries come back ordered by number
    // rather than file order, url3 is empty and dropped, the missing url4 does not end the list,
    // and url26 lies past the limit.
    m_dir.createFile("cfg/registry.ini",
                     QByteArray("[Software\\Internet Explorer\\TypedURLs]\n"
                                "url2=http://b/\nurl1=http://a/\nurl3=\nurl5=http://e/\n"
                                "url26=http://z/\n"));
    EXPECT_EQ(Registry::typedUrls(), (QList<QByteArray>{"http://a/", "http://b/", "http://e/"}));

    QList<QByteArray> many;
    for (int i = 0; i < 30; ++i)
        many.append("http://h" + QByteArray::number(i) + "/");
    // Thirty entries go in and only the first 25 come back.
    ASSERT_TRUE(Registry::setTypedUrls(many));
    EXPECT_EQ(Registry::typedUrls(), many.mid(0, 25));
}

TEST_F(RegistryTest, InternetSettings)
{
    EXPECT_TRUE(Registry::userAgent().isEmpty());
    EXPECT_TRUE(Registry::startPage().isEmpty());
    // Only the per-server limit is set, to 4, yet the 1.0-server value must then read 6 rather
    // than the default 0 passed here.
    ASSERT_TRUE(Registry::setMaxConnections(4));
    EXPECT_EQ(Registry::readInteger(Registry::InternetSettingsKey, "MaxConnectionsPerServer", 0),
              4);
    EXPECT_EQ(Registry::readInteger(Registry::InternetSettingsKey, "MaxConnectionsPer1_0Server", 0),
              6);
}

TEST(Registry, UserNameIsLoginName)
{
    // The name must match the login name of the effective user exactly.
    const passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(Registry::windowsUserName(), QByteArray(pw->pw_name));
}

} // namespace
