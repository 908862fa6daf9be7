// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/favorites.h"
#include "common/tempdir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct ShortcutCase
{
    // The name also becomes the test's name through the lambda at the end of the instantiation.
    const char* name;
    QByteArray text;
    QString url;
};

class ShortcutText : public ::testing::TestWithParam<ShortcutCase>
{
};

TEST_P(ShortcutText, GivesTheAddress)
{
    EXPECT_EQ(Favorites::urlFromShortcutText(GetParam().text), GetParam().url);
}

// "新浪" in GBK, the bytes an older system writes.
const QByteArray gbkSina("\xD0\xC2\xC0\xCB");

// The rows cover these rules: section and key names match in any case, with blanks trimmed; only
// URL in the InternetShortcut section counts, and the first one wins; BASEURL is used when there
// is no URL; UTF-8 and UTF-16 byte-order marks are honoured; GBK bytes in an address are decoded;
// without the section, or with no text at all, the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Favorites, ShortcutText,
    ::testing::Values(
        ShortcutCase{"Plain", "[InternetShortcut]\nURL=http://a.cn/\n", "http://a.cn/"},
        ShortcutCase{"CrlfWithOtherKeysAndSections",
                     "[DEFAULT]\r\nBASEURL=http://base.cn/\r\n[InternetShortcut]\r\n"
                     "IconIndex=0\r\nURL=http://www.sina.com.cn/\r\nIconFile=x.ico\r\n"
                     "[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n",
                     "http://www.sina.com.cn/"},
        ShortcutCase{"NamesInAnyCaseAndBlanks",
                     "[internetshortcut]\n  url = http://b.cn/x?y=1&z=2  \n",
                     "http://b.cn/x?y=1&z=2"},
        ShortcutCase{"FirstUrlWins", "[InternetShortcut]\nURL=http://1.cn/\nURL=http://2.cn/\n",
                     "http://1.cn/"},
        ShortcutCase{"UrlInAnotherSectionIgnored",
                     "[Other]\nURL=http://wrong.cn/\n[InternetShortcut]\nURL=http://right.cn/\n",
                     "http://right.cn/"},
        ShortcutCase{"BaseUrlWhenNoUrl", "[DEFAULT]\r\nBASEURL=http://base.cn/\r\n",
                     "http://base.cn/"},
        ShortcutCase{"Utf8Bom", "\xEF\xBB\xBF[InternetShortcut]\nURL=http://c.cn/\n",
                     "http://c.cn/"},
        ShortcutCase{"Utf16Bom",
                     QByteArray("\xFF\xFE", 2) +
                         QByteArray(reinterpret_cast<const char*>(
                                        u"[InternetShortcut]\r\nURL=http://d.cn/\r\n"),
                                    2 * 37),
                     "http://d.cn/"},
        ShortcutCase{"GbkBytesInAddress",
                     "[InternetShortcut]\r\nURL=http://e.cn/" + gbkSina + "\r\n",
                     QStringLiteral("http://e.cn/新浪")},
        ShortcutCase{"NoSection", "URL=http://f.cn/\n", ""}, ShortcutCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A Type=Link entry gives its URL, while an Application entry gives an empty address, so launchers
// are never followed.
TEST(Favorites, DesktopLinksAreReadButLaunchersAreNot)
{
    EXPECT_EQ(
        Favorites::urlFromDesktopText("[Desktop Entry]\nType=Link\nName=A\nURL=http://a.cn/\n"),
        "http://a.cn/");
    EXPECT_EQ(Favorites::urlFromDesktopText("[Desktop Entry]\nType=Application\nExec=x\n"), "");
}

TEST(Favorites, SafeFileName)
{
    // Outer blanks are trimmed, then the colon, slash and question mark each become an underscore.
    EXPECT_EQ(Favorites::safeFileName(QStringLiteral(" 新浪:首页/新闻? ")), "新浪_首页_新闻_");
    // A name made only of dots is dropped completely.
    EXPECT_EQ(Favorites::safeFileName(QStringLiteral("...")), "");
    EXPECT_EQ(Favorites::safeFileName(QStringLiteral("a\tb")), "a_b");
    const QString longTitle(200, QChar(0x4E2D)); // 3 bytes each
    // 200 characters of 3 bytes each would be 600 bytes, so the name is cut to 150 bytes, which is
    // 50 whole characters.
    EXPECT_EQ(Favorites::safeFileName(longTitle).toUtf8().size(), 150);
}

class FavoritesFolder : public ::testing::Test
{
  protected:
    // Each test gets its own Favorites folder inside the temporary folder; an empty path in
    // TearDown resets it.
    void SetUp() override { Favorites::setFolderPath(m_dir.filePath("Favorites")); }
    void TearDown() override
    {
        // Names that are not UTF-8 are beyond the temporary folder's own clean-up.
        Favorites::remove({Favorites::Entry::Folder, {}, root()});
        Favorites::setFolderPath({});
    }
    // The root is handled as native bytes, because names inside it may not be UTF-8.
    QByteArray root() const { return Favorites::nativeFolderPath(); }
    // Folders are marked with "+", so one list shows both the kind and the order of the entries.
    QStringList names(const QByteArray& folder) const
    {
        QStringList out;
        for (const auto& entry : Favorites::list(folder))
            out << (entry.kind == Favorites::Entry::Folder ? "+" : "") + entry.displayName;
        return out;
    }
    // Looks up a root entry by its shown name; when none matches it records a failure and returns
    // an empty entry.
    Favorites::Entry entry(const QString& name) const
    {
        for (const auto& entry : Favorites::list(root()))
            if (entry.displayName == name)
                return entry;
        ADD_FAILURE() << "no entry " << name.toStdString();
        return {};
    }

    TestDir m_dir;
};

TEST_F(FavoritesFolder, CreatedOnFirstUseAndListsAForeignFolder)
{
    // ensureFolder creates the folder and also succeeds when the folder is already there.
    ASSERT_TRUE(Favorites::ensureFolder());
    ASSERT_TRUE(Favorites::ensureFolder()); // a second time is fine
    m_dir.createFile("Favorites/zeta.url", "[InternetShortcut]\r\nURL=http://z.cn/\r\n");
    m_dir.createFile("Favorites/Alpha.URL", "[InternetShortcut]\r\nURL=http://a.cn/\r\n");
    m_dir.createFile("Favorites/Links/inner.url", "[InternetShortcut]\nURL=http://i.cn/\n");
    m_dir.createFile("Favorites/desktop.ini", "[.ShellClassInfo]\r\n");
    m_dir.createFile("Favorites/.hidden.url", "[InternetShortcut]\nURL=http://h.cn/\n");
    m_dir.createFile("Favorites/notes.txt", "not a shortcut");
    m_dir.createFile("Favorites/web.desktop", "[Desktop Entry]\nType=Link\nURL=http://w.cn/\n");
    m_dir.createFile("Favorites/网易.url", "[InternetShortcut]\nURL=http://163.cn/\n");
    m_dir.createFile("Favorites/搜狐.url", "[InternetShortcut]\nURL=http://sohu.cn/\n");
    m_dir.createFile("Favorites/app.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
    // A title in GBK, as a folder copied from an older system names it.
    const QByteArray gbkPath = root() + "/" + gbkSina + ".url";
    FILE* file = fopen(gbkPath.constData(), "wb");
    ASSERT_TRUE(file);
    fputs("[InternetShortcut]\r\nURL=http://www.sina.com.cn/\r\n", file);
    fclose(file);
    ASSERT_EQ(symlink((root() + "/zeta.url").constData(), (root() + "/link").constData()), 0);

    // Folders come first; the .url and .desktop suffixes are hidden; desktop.ini, the hidden file,
    // the text file and the launcher are left out; the symlink shows under its own name; the
    // Chinese names follow the Latin ones in pinyin order (sou, wang, xin), not in code-point
    // order.
    EXPECT_EQ(names(root()),
              QStringList({"+Links", "Alpha", "link", "web", "zeta", "搜狐", "网易", "新浪"}));
    // The GBK file name shows up decoded, and the symlink resolves to its target's address.
    EXPECT_EQ(Favorites::resolve(entry("新浪").nativePath), "http://www.sina.com.cn/");
    EXPECT_EQ(Favorites::resolve(entry("link").nativePath), "http://z.cn/");
    EXPECT_EQ(Favorites::resolve(entry("web").nativePath), "http://w.cn/");
    EXPECT_EQ(names(entry("Links").nativePath), QStringList({"inner"}));

    // folders() gives the root as the empty relative name, followed by each subfolder.
    const auto folders = Favorites::folders();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0].relativeName, "");
    EXPECT_EQ(folders[1].relativeName, "Links");
}

TEST_F(FavoritesFolder, AddNeverOverwritesAndWritesAShortcutOthersRead)
{
    ASSERT_TRUE(Favorites::ensureFolder());
    QByteArray first, second;
    ASSERT_TRUE(Favorites::add(root(), QStringLiteral("新浪/首页"), "http://a.cn/", &first));
    ASSERT_TRUE(Favorites::add(root(), QStringLiteral("新浪/首页"), "http://b.cn/", &second));
    // The slash in the title becomes an underscore, and the second add gets " (2)" in place of
    // overwriting the first.
    EXPECT_TRUE(first.endsWith("/新浪_首页.url"));
    EXPECT_TRUE(second.endsWith("/新浪_首页 (2).url"));
    // The file holds only the section line and the URL line, each ending in CRLF.
    EXPECT_EQ(m_dir.readFile("Favorites/新浪_首页.url"),
              "[InternetShortcut]\r\nURL=http://a.cn/\r\n");
    EXPECT_EQ(Favorites::resolve(second), "http://b.cn/");

    QByteArray untitled;
    ASSERT_TRUE(Favorites::add(root(), "", "http://www.host.cn/page", &untitled));
    // With no title, the host name of the address becomes the file name.
    EXPECT_TRUE(untitled.endsWith("/www.host.cn.url"));

    QString error;
    // The out-path may be nullptr; a folder that does not exist makes add() fail with an error
    // text.
    EXPECT_FALSE(Favorites::add(root() + "/missing", "x", "http://x.cn/", nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(FavoritesFolder, OrganiseRenamesMovesAndDeletesWithoutLosingAnything)
{
    ASSERT_TRUE(Favorites::ensureFolder());
    ASSERT_TRUE(Favorites::add(root(), "one", "http://1.cn/"));
    ASSERT_TRUE(Favorites::add(root(), "two", "http://2.cn/"));
    QByteArray folder;
    ASSERT_TRUE(Favorites::createFolder(root(), QStringLiteral("工具"), &folder));
    QString error;
    EXPECT_FALSE(Favorites::createFolder(root(), QStringLiteral("工具"), nullptr, &error));
    EXPECT_FALSE(error.isEmpty());

    // Renaming onto a taken name is refused; the shortcut keeps its suffix.
    EXPECT_FALSE(Favorites::rename(entry("one"), "two", &error));
    // The rename keeps the hidden .url suffix, so the entry still resolves.
    ASSERT_TRUE(Favorites::rename(entry("one"), "uno"));
    EXPECT_EQ(names(root()), QStringList({"+工具", "two", "uno"}));
    EXPECT_EQ(Favorites::resolve(entry("uno").nativePath), "http://1.cn/");

    ASSERT_TRUE(Favorites::move(entry("uno"), folder));
    EXPECT_EQ(names(folder), QStringList({"uno"}));
    EXPECT_FALSE(Favorites::move(entry("工具"), folder, &error)); // into itself
    ASSERT_TRUE(Favorites::add(root(), "uno", "http://other.cn/"));
    // The move is refused because "uno" already exists in the target folder.
    EXPECT_FALSE(Favorites::move(entry("uno"), folder, &error)); // name taken there
    // The copy already in the folder still points at 1.cn, so the refused move overwrote nothing.
    EXPECT_EQ(Favorites::resolve(Favorites::list(folder)[0].nativePath), "http://1.cn/");

    // A folder is removed together with what it holds, leaving only the two root shortcuts.
    ASSERT_TRUE(Favorites::remove(entry("工具")));
    EXPECT_EQ(names(root()), QStringList({"two", "uno"}));
}

} // namespace
