// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/tempdir.h"
#include "platform/ini.h"
#include "settings/enginechoice.h"

#include <gtest/gtest.h>

namespace {

using EngineChoice::Line;

class EngineChoiceTest : public ::testing::Test
{
  protected:
    QString names() const { return m_dir.filePath("fastsearch.dat"); }
    QString flags() const { return m_dir.filePath("fastsetup.dat"); }
    TestDir m_dir;
};

TEST_F(EngineChoiceTest, CategoriesInWindowOrder)
{
    QStringList radios;
    for (const EngineChoice::Category& c : EngineChoice::categories())
        radios.append(QLatin1String(c.radio));
    EXPECT_EQ(radios, (QStringList{"websearch2", "websearch", "weben", "mp3cn", "mp3en", "softcn",
                                   "dev", "news"}));
    EXPECT_EQ(EngineChoice::indexOf("news"), 7);
    EXPECT_EQ(EngineChoice::indexOf("nothing"), -1);
}

TEST_F(EngineChoiceTest, NamesAndFlagsWithTheirDefaults)
{
    m_dir.createFile("fastsearch.dat",
                     "[Yahoo]\nname=雅虎\n[Sina]\nname=新浪\n[Sohu]\nname= 搜狐 \n");
    // Sohu2 has no name; a missing, empty or non-numeric flag leaves an engine on.
    m_dir.createFile("fastsetup.dat", "[Yahoo]\nnum=0\n[Sina]\nnum=\n[Sohu]\nnum=x\n");
    EXPECT_EQ(EngineChoice::read(0, names(), flags()),
              (QList<Line>{{"雅虎", false}, {"新浪", true}, {"搜狐", true}, {"", true}}));
    EXPECT_TRUE(EngineChoice::read(8, names(), flags()).isEmpty());
}

TEST_F(EngineChoiceTest, SharedSectionSwitchesInBothCategories)
{
    // 网页搜索[中文]: YahooWeb, Sohu2, Sina, china, 163
    ASSERT_TRUE(EngineChoice::write(1, {true, true, false, true, true}, flags()));
    const QList<Line> site = EngineChoice::read(0, names(), flags()); // Yahoo, Sina, Sohu, Sohu2
    EXPECT_FALSE(site.at(1).on);
    EXPECT_TRUE(site.at(3).on);
    EXPECT_EQ(IniFile(flags()).readString("Sina", "num"), "0");
    EXPECT_EQ(IniFile(flags()).readString("YahooWeb", "num"), "1");
    // Only the category's own sections are written.
    EXPECT_FALSE(IniFile(flags()).sectionExists("Yahoo"));
}

} // namespace
