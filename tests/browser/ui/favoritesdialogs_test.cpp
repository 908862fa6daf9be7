// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/favorites.h"
#include "browser/ui/addfavoritedialog.h"
#include "browser/ui/organizefavoritesdialog.h"
#include "common/tempdir.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class FavoritesDialogsTest : public ::testing::Test
{
  protected:
    // SetUp points the favorites store at a Favorites folder inside the temporary directory and
    // writes two shortcuts into it, one inside a Tools subfolder and one at the top. Every test
    // therefore starts with one folder and one link at the top level.
    void SetUp() override
    {
        Favorites::setFolderPath(m_dir.filePath("Favorites"));
        m_dir.createFile("Favorites/Tools/tool.url", "[InternetShortcut]\r\nURL=http://t.cn/\r\n");
        m_dir.createFile("Favorites/news.url", "[InternetShortcut]\r\nURL=http://n.cn/\r\n");
    }
    // Clears the folder path so that no later test keeps using this test's temporary folder.
    void TearDown() override { Favorites::setFolderPath({}); }
    // Builds the native path of an entry below the favorites folder; for example, "Tools" becomes
    // nativeFolderPath() + "/Tools".
    QByteArray path(const char* relative) const
    {
        return Favorites::nativeFolderPath() + '/' + relative;
    }
    // Collects the column-0 text of each top-level item in tree order, so a test can compare a
    // whole level with one QStringList.
    QStringList topLevel(const QTreeWidget* tree) const
    {
        QStringList names;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            names << tree->topLevelItem(i)->text(0);
        return names;
    }

    TestDir m_dir;
};

TEST_F(FavoritesDialogsTest, AddOffersEveryFolderAndWantsAName)
{
    AddFavoriteDialog dialog("新闻", "http://n.cn/");
    EXPECT_EQ(dialog.windowTitle(), "添加到收藏夹");
    // The folder box holds the root folder and Tools, so it has two entries; item 1 names the
    // subfolder below the root's caption.
    ASSERT_EQ(dialog.folderBox()->count(), 2);
    EXPECT_EQ(dialog.folderBox()->itemText(1), "收藏夹/Tools");
    // With no folder chosen, the dialog uses the root of the favorites folder.
    EXPECT_EQ(dialog.folder(), Favorites::nativeFolderPath());
    EXPECT_TRUE(dialog.selectFolder(path("Tools")));
    EXPECT_EQ(dialog.folder(), path("Tools"));
    // A title of blanks alone disables OK; a padded title enables it, and title() returns it
    // trimmed.
    dialog.setTitle("  ");
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.setTitle(" 新闻 ");
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_EQ(dialog.title(), "新闻");
}

TEST_F(FavoritesDialogsTest, OrganiseShowsTheTreeAndKeepsItCurrent)
{
    OrganizeFavoritesDialog dialog;
    int changes = 0;
    // Counts each emission of changed. The rename, the move, the new folder and the delete make
    // four.
    QObject::connect(&dialog, &OrganizeFavoritesDialog::changed, [&] { ++changes; });
    // The folder sorts before the link, and link names show without their .url extension.
    EXPECT_EQ(topLevel(dialog.tree()), QStringList({"Tools", "news"}));
    EXPECT_EQ(dialog.tree()->topLevelItem(0)->child(0)->text(0), "tool");

    ASSERT_TRUE(dialog.selectPath(path("news.url")));
    // Selecting a link makes the folder that holds it the target folder.
    EXPECT_EQ(dialog.targetFolder(), Favorites::nativeFolderPath());
    // The rename keeps the .url extension, so the new entry is 今日新闻.url at the top level.
    ASSERT_TRUE(dialog.renameSelected("今日新闻"));
    EXPECT_EQ(topLevel(dialog.tree()), QStringList({"Tools", "今日新闻"}));

    ASSERT_TRUE(dialog.selectPath(path("今日新闻.url")));
    // After the move the selection follows the moved link, and its new folder becomes the target.
    ASSERT_TRUE(dialog.moveSelected(path("Tools")));
    EXPECT_EQ(dialog.selectedEntry().nativePath, path("Tools/今日新闻.url"));
    EXPECT_EQ(dialog.targetFolder(), path("Tools"));

    // The new folder is created in the current target folder (Tools) and is then selected.
    ASSERT_TRUE(dialog.createFolderNamed("Sub"));
    EXPECT_EQ(dialog.selectedEntry().nativePath, path("Tools/Sub"));
    ASSERT_TRUE(dialog.selectPath(path("Tools")));
    // Deleting Tools also removes the moved link and Sub, which leaves the top level empty.
    ASSERT_TRUE(dialog.deleteSelected());
    EXPECT_EQ(dialog.tree()->topLevelItemCount(), 0);
    EXPECT_EQ(changes, 4);
}

} // namespace
