// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "category/addressurl.h"
#include "category/categorytable.h"
#include "category/websearchfile.h"
#include "common/tempdir.h"
#include "platform/appdir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The shipped data folder, one level above the test data folder.
QString shippedFile()
{
    return QStringLiteral(VANTORIN_TEST_DATA "/../data/websearch.dat");
}

} // namespace

TEST(WebSearchFile, ReadsHalvesThroughTheIniRules)
{
    TestDir dir;
    // Exercises the INI rules: the ';' line is skipped, the lowercase key still counts, spaces
    // around a value go, and quotes are removed while the space inside ' &x=1' stays; lines end in
    // CRLF.
    const QString path = dir.createFile(QStringLiteral("websearch.dat"), "; comment line\r\n"
                                                                         "[yahoo]\r\n"
                                                                         "url = http://y/?p= \r\n"
                                                                         "[Lycos]\r\n"
                                                                         "URL=\"http://l/?q=\"\r\n"
                                                                         "URL2=' &x=1'\r\n");
    const CategorySearch::WebSearchFile file(path);
    QList<bool> ticks(10, false);
    ticks[0] = ticks[1] = ticks[2] = true;
    // The third ticked engine has no section in this file, so its address is the keyword alone.
    EXPECT_EQ(file.addresses(0, "a+b", ticks),
              (QList<QByteArray>{"http://y/?p=a+b", "http://l/?q=a+b &x=1", "a+b"}));
}

// websearch.dat as the older program wrote it, its halves in GBK: the address opened is the
// halves' text around the keyword typed here (the program's own text), every part readable.
TEST(WebSearchFile, HalvesFromTheOlderProgramInGbk)
{
    const CategorySearch::WebSearchFile file(
        QStringLiteral(VANTORIN_TEST_DATA "/fixtures/gbk/websearch.dat"));
    QList<bool> ticks(10, false);
    ticks[0] = ticks[1] = true;
    // Two ticks give exactly two addresses, each the section's two halves around the keyword.
    const QList<QByteArray> got = file.addresses(0, "中文+歌曲", ticks);
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].toStdString(), "http://s.test/search?p=中文+歌曲&c=新闻&t=网页");
    // Converting to a URL keeps the non-ASCII parts readable as they were.
    EXPECT_EQ(CategorySearch::addressToUrl(got[0]).toString().toStdString(),
              "http://s.test/search?p=中文+歌曲&c=新闻&t=网页");
    EXPECT_EQ(got[1].toStdString(), "http://l.test/?q=中文+歌曲 &分类=软件");
}

TEST(WebSearchFile, MissingFileGivesTheKeywordAlone)
{
    TestDir dir;
    const CategorySearch::WebSearchFile file(dir.filePath(QStringLiteral("none.dat")));
    // Category 9's start ticks are six engines, so six copies of the keyword come back.
    EXPECT_EQ(file.addresses(9, "kw", CategoryTable::startTicks()), QList<QByteArray>(6, "kw"));
}

TEST(WebSearchFile, DefaultPathIsBesideTheExecutable)
{
    TestDir dir;
    TestDir user;
    // Both folders are set, and the default path must come from the executable's folder, not the
    // user data folder.
    AppDir::setExeDir(dir.dirWithSlash());
    AppDir::setUserDataDir(user.dirWithSlash());
    EXPECT_EQ(CategorySearch::WebSearchFile::defaultPath(), dir.filePath("websearch.dat"));
    // Reset so later tests see the default folders again.
    AppDir::setExeDir({});
    AppDir::setUserDataDir({});
}

// The shipped file fills every engine of every category with a secure search address.
TEST(ShippedWebSearchFile, EveryEngineHasAnAddress)
{
    ASSERT_TRUE(QFile::exists(shippedFile()));
    const CategorySearch::WebSearchFile file(shippedFile());
    for (int c = 0; c < CategoryTable::count(); ++c) {
        const int engines = int(CategoryTable::categories().at(c).engines.size());
        // Every engine is ticked, so each one must yield its own address.
        const QList<QByteArray> got = file.addresses(c, "KEYWORD", QList<bool>(engines, true));
        ASSERT_EQ(got.size(), engines);
        for (int e = 0; e < engines; ++e) {
            const QByteArray& a = got.at(e);
            SCOPED_TRACE(CategoryTable::categories().at(c).engines.at(e).section.toStdString());
            EXPECT_TRUE(a.startsWith("https://")) << a.constData();
            EXPECT_TRUE(a.contains("KEYWORD")) << a.constData();
            for (char ch : a)
                EXPECT_TRUE(ch > 32 && ch < 127) << a.constData();
        }
    }
}

TEST(ShippedWebSearchFile, StockQuoteJoinsItsTwoSections)
{
    const CategorySearch::WebSearchFile file(shippedFile());
    // Twelve engines, with only the first ticked.
    QList<bool> first(12, false);
    first[0] = true;
    EXPECT_EQ(file.addresses(CategoryTable::StockCategory, "600000", first),
              QList<QByteArray>{"https://stock.quote.stockstar.com/600000.shtml"});
}

TEST(ShippedWebSearchFile, CommentLinesHoldNoEqualsSign)
{
    QFile f(shippedFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    int line = 0;
    while (!f.atEnd()) {
        const QByteArray text = f.readLine();
        // Counted from 1 so the failure names the file's line.
        ++line;
        if (text.startsWith(';')) {
            EXPECT_FALSE(text.contains('=')) << "line " << line;
        }
    }
}
