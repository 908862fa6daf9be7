// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/tempdir.h"
#include "platform/ansicodec.h"
#include "platform/appdir.h"
#include "platform/secretstore.h"
#include "settings/settingsstore.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

using namespace Settings;

namespace {

// Built over a path that does not exist, the store must give back exactly Values::defaults(), and
// the last check proves that reading alone never creates the file.
TEST(SettingsStore, NoFileGivesTheTableDefaults)
{
    TestDir dir;
    const Store store(dir.filePath("Quorvane.ini"));
    const Values v = store.readAll();
    EXPECT_TRUE(v.closeApp);
    EXPECT_TRUE(v.closeAll);
    EXPECT_TRUE(v.maximized);
    // With no codec name set, the default font name comes back as its UTF-8 bytes; the next test
    // shows the same name in the eight-bit codec once one is chosen.
    EXPECT_EQ(v.fontName, QStringLiteral("宋体").toUtf8());
    EXPECT_EQ(v.fontSize, 9);
    EXPECT_EQ(v.fontName2, QStringLiteral("宋体").toUtf8());
    EXPECT_EQ(v.fontSize2, 9);
    EXPECT_EQ(v.font2Color, 8388736);
    EXPECT_EQ(v.urlColor, 11426651);
    EXPECT_EQ(v.mainpanColor, 16777215);
    EXPECT_FALSE(v.useProxy);
    EXPECT_TRUE(v.proxyServer.isEmpty());
    EXPECT_EQ(v.proxyPort, 80);
    EXPECT_TRUE(v.oldSet.isEmpty());
    EXPECT_EQ(v, Values::defaults());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Quorvane.ini")));
}

TEST(SettingsStore, DefaultFontNameIsInTheEightBitCharacterSet)
{
    // The codec name is process-wide, so it is reset at the end; a failing EXPECT does not return
    // early, so the reset still runs.
    Ansi::setCodecName("GBK");
    TestDir dir;
    EXPECT_EQ(Store(dir.filePath("q.ini")).read(FontName), QByteArray("\xcb\xce\xcc\xe5"));
    Ansi::setCodecName({});
}

TEST(SettingsStore, BadValuesGiveDefaultsForNumbersAndRawTextForText)
{
    TestDir dir;
    // Numeric keys whose text does not parse ("no", "", "big", "yes", "8o") fall back to their
    // defaults, while the text key FontName keeps the raw "12". "$FF" is read as a hex number,
    // giving 255.
    const Store store(dir.createFile("Quorvane.ini", "[hintform]\ncloseapp=no\ncloseall=\n"
                                                     "[formstate]\nmax=2\n"
                                                     "[Font]\nFontSize=big\nFontName=12\n"
                                                     "[netproxy]\nUse_Proxy=yes\nProxyPort=8o\n"
                                                     "[URL]\nURL_Color=$FF\n"));
    const Values v = store.readAll();
    EXPECT_TRUE(v.closeApp);
    EXPECT_TRUE(v.closeAll);
    EXPECT_TRUE(v.maximized); // "2" counts as true
    EXPECT_EQ(v.fontSize, 9);
    EXPECT_EQ(v.fontName, "12");
    EXPECT_FALSE(v.useProxy);
    EXPECT_EQ(v.proxyPort, 80);
    EXPECT_EQ(v.urlColor, 255);

    TestDir dir2;
    // A second folder keeps this file apart from the first; max=0 is how a stored false turns off
    // a default that is true.
    EXPECT_FALSE(Store(dir2.createFile("q.ini", "[formstate]\nmax=0\n")).read(Maximized));
}

TEST(SettingsStore, RoundTripKeepsEveryValueAndOtherLines)
{
    TestDir dir;
    // A comment and a section the store does not know, in CRLF lines; the write must keep them in
    // front and keep CRLF for its own lines.
    const QString path = dir.createFile("Quorvane.ini", "; mine\r\n[other]\r\nx=1\r\n");
    const Store store(path);
    Values v = Values::defaults();
    v.closeApp = false;
    v.maximized = false;
    v.fontName = "Noto Sans";
    v.fontSize = 11;
    v.urlColor = 0x123456;
    v.useProxy = true;
    v.proxyServer = "127.0.0.1";
    v.proxyUsername = "u";
    // Blanks at both ends and embedded quotes must survive the write and read unchanged.
    v.proxyPassword = " p@ss \"word\" ";
    v.proxyPort = 3128;
    v.fontItalic = true;
    v.fontBold2 = true;
    v.userAgent = "Agent/1.0";
    v.oldSet = "\"/usr/bin/browser\" %1";
    ASSERT_TRUE(store.writeAll(v));
    // Comparing whole Values objects checks every field changed above in one step.
    EXPECT_EQ(store.readAll(), v);
    const QByteArray file = dir.readFile("Quorvane.ini");
    EXPECT_TRUE(file.startsWith("; mine\r\n[other]\r\nx=1\r\n"));
    // OldSet lives in a section with an empty name, written as "[]".
    EXPECT_TRUE(file.contains("\r\n[]\r\nOldSet=\"/usr/bin/browser\" %1\r\n"));
    EXPECT_FALSE(file.contains("\n\n")); // stays CRLF throughout
}

TEST(SettingsStore, NewFileIsReadableByItsOwnerOnly)
{
    TestDir dir;
    const Store store(dir.filePath("Quorvane.ini"));
    // The write creates the file because none exists yet.
    ASSERT_TRUE(store.write(ProxyPassword, "secret"));
    const auto others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                        QFileDevice::WriteOther;
    // The file can hold the proxy password, so a newly created file must have no group or other
    // bits.
    EXPECT_FALSE(QFileInfo(dir.filePath("Quorvane.ini")).permissions() & others);
    EXPECT_EQ(store.read(ProxyPassword), "secret");
}

TEST(SettingsStore, WrittenToTheConfigFolderWithTheFileBesideTheExecutableAsDefaults)
{
    TestDir exe;
    TestDir config;
    AppDir::setExeDir(exe.path());
    AppDir::setConfigDir(config.path());
    // A store with no path finds its file through AppDir: reads fall back to the file beside the
    // executable until the config folder has one, and writes go to the config folder.
    const Store store;
    // Before any write, a portable copy's file beside the executable gives the values.
    exe.createFile("Quorvane.ini", "[formstate]\nmax=0\n");
    EXPECT_FALSE(store.read(Maximized));
    ASSERT_TRUE(store.write(CloseAll, false));
    // The first write starts from the executable-side file's lines, keeping their LF endings, and
    // adds the changed key in its own section.
    EXPECT_EQ(config.readFile("Quorvane.ini"), "[formstate]\nmax=0\n[hintform]\ncloseall=0\n");
    EXPECT_EQ(exe.readFile("Quorvane.ini"), "[formstate]\nmax=0\n");
    // From then on the user's file is the one: the other is not read again.
    exe.createFile("Quorvane.ini", "[formstate]\nmax=1\n[hintform]\ncloseall=1\n");
    // Here the executable-side file says max=1 and closeall=1, yet both read false, so only the
    // config file is read now.
    EXPECT_FALSE(store.read(Maximized));
    EXPECT_FALSE(store.read(CloseAll));
    // The AppDir overrides are global and are cleared so that later tests use the normal folders.
    AppDir::setExeDir({});
    AppDir::setConfigDir({});
}

// A secret store in memory that can be switched off.
class MemorySecrets : public SecretStore
{
  public:
    // What available() reports; setting it to false makes the store act as if no secret service is
    // running.
    bool running = true;
    // Name-to-secret map that the test inspects to see what the store put there.
    QMap<QByteArray, QByteArray> kept;
    bool available() override { return running; }
    std::optional<QByteArray> lookup(const QByteArray& name) override
    {
        // A missing name gives nullopt rather than an empty array, so a stored empty secret still
        // counts as present.
        return kept.contains(name) ? std::optional(kept.value(name)) : std::nullopt;
    }
    bool store(const QByteArray& name, const QByteArray& secret) override
    {
        kept[name] = secret;
        return true;
    }
    bool clear(const QByteArray& name) override
    {
        kept.remove(name);
        return true;
    }
};

TEST(SettingsStore, ProxyPasswordInTheSecretStoreWhereOneRunsElseInTheOwnersFile)
{
    TestDir dir;
    // An older file, readable by others, with the password in clear.
    const QString path = dir.createFile("Quorvane.ini", "[netproxy]\nProxyPassword=old\n");
    // ReadOther is set so that the later file write can be checked for removing it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadOther);
    const Store store(path);
    MemorySecrets secrets;
    SecretStore::install(&secrets);
    EXPECT_TRUE(store.passwordInSecretStore());
    // No secret is kept yet, so the password is taken from the file.
    EXPECT_EQ(store.readProxyPassword(), "old"); // until one is kept as a secret
    Values v = store.readAll();
    v.proxyPassword = "new secret";
    ASSERT_TRUE(store.writeAll(v));
    EXPECT_EQ(secrets.kept.value("proxy-password"), "new secret");
    // Once the password is in the secret store, the file key is emptied.
    EXPECT_EQ(store.read(ProxyPassword), "");
    EXPECT_EQ(store.readAll().proxyPassword, "new secret");

    secrets.running = false;
    EXPECT_FALSE(store.passwordInSecretStore());
    // With the secret store unavailable, the password goes back into the file.
    ASSERT_TRUE(store.writeProxyPassword("in file"));
    EXPECT_EQ(store.read(ProxyPassword), "in file");
    // ReadUser and WriteUser are masked out because they describe the current user's access rather
    // than the owner bits; the rest must be owner read and write only, so ReadOther was dropped.
    EXPECT_EQ(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The installed store is a local object, so it is removed before the test ends.
    SecretStore::install(nullptr);
    EXPECT_EQ(store.readProxyPassword(), "in file");
}

struct StartCase
{
    const char* name;
    QByteArray section; // body of the section "alicestartgroup"
    // What readStartGroup should return for this section body.
    QList<QByteArray> group;
    // What startPagesToOpen should pick from that group.
    QList<QByteArray> opened;
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

QByteArray numbered(int n)
{
    QByteArray body;
    for (int i = 0; i < n; ++i)
        body += QByteArray::number(i) + "=http://127.0.0.1/" + QByteArray::number(i) + "\n";
    return body;
}

QList<QByteArray> pages(int from, int to)
{
    // The upper bound is exclusive: pages(1, 3) gives the pages ending in /1 and /2.
    QList<QByteArray> out;
    for (int i = from; i < to; ++i)
        out.append("http://127.0.0.1/" + QByteArray::number(i));
    return out;
}

class StartGroup : public testing::TestWithParam<StartCase>
{
};

TEST_P(StartGroup, KeysCountedThenReadByNumber)
{
    const StartCase& c = GetParam();
    TestDir dir;
    // A plain [startgroup] section before and another section after make sure only the user's
    // prefixed section is read.
    const Store store(dir.createFile("q.ini", "[startgroup]\n0=other\n[alicestartgroup]\n" +
                                                  c.section + "[x]\n"));
    const QList<QByteArray> group = store.readStartGroup("alice");
    EXPECT_EQ(group, c.group);
    EXPECT_EQ(startPagesToOpen(group), c.opened);
}

// The keys are counted, then read as 0 to count-1. Keys 0, 2 and 5 count three, so 0, 1 and 2 are
// read, giving "a", "" and "b"; a non-numeric key is counted too. The first entry is never opened,
// and at most nine are: twelve entries give pages 1 to 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartGroup,
    testing::Values(StartCase{"none", "", {}, {}},
                    StartCase{"one entry", numbered(1), pages(0, 1), {}},
                    StartCase{"three entries", numbered(3), pages(0, 3), pages(1, 3)},
                    StartCase{"twelve entries", numbered(12), pages(0, 12), pages(1, 10)},
                    StartCase{"fifteen entries", numbered(15), pages(0, 15), pages(1, 10)},
                    StartCase{
                        "read by count not name", "0=a\n2=b\n5=c\n", {"a", "", "b"}, {"", "b"}},
                    StartCase{"order of numbers", "1=b\nfoo=x\n0=a\n", {"a", "b", ""}, {"b", ""}}));

TEST(SettingsStore, EmptyUserNameReadsPlainStartGroup)
{
    TestDir dir;
    const Store store(dir.createFile("q.ini", "[StartGroup]\n0=a\n1=b\n"));
    // An empty user name adds no prefix, so the section read is the plain start group.
    EXPECT_EQ(store.readStartGroup({}), (QList<QByteArray>{"a", "b"}));
}

} // namespace
