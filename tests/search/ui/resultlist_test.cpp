// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/resultinfo.h"
#include "search/ui/markup.h"
#include "search/ui/resultlistmodel.h"
#include "shell/systemopen.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using Markup::Piece;

namespace {

// Builds a text piece; color and href default to empty, and the expected lists rely on that for
// plain text with no font or link.
Piece text(const QString& t, const QColor& color = {}, const QString& href = {})
{
    Piece piece;
    piece.text = t;
    piece.color = color;
    piece.href = href;
    return piece;
}

// Builds an image piece that holds the number written after "idx:" in the cell.
Piece image(int index)
{
    Piece piece;
    piece.kind = Piece::Image;
    piece.image = index;
    return piece;
}

// One table row: the raw cell as UTF-8 bytes, and the exact piece list that parse must return for
// it.
struct MarkupCase
{
    const char* cell;
    QList<Piece> pieces;
};

class MarkupParse : public testing::TestWithParam<MarkupCase>
{
};

// Whole lists are compared, so the count, the order and every field of each piece must match; the
// cell is printed on failure to show which row broke.
TEST_P(MarkupParse, OnlyTheProgramsOwnTags)
{
    EXPECT_EQ(Markup::parse(QString::fromUtf8(GetParam().cell)), GetParam().pieces)
        << GetParam().cell;
}

// These are the colors parse must produce for the cell names "clgreen" and "clBlue".
const QColor Green(0, 128, 0);
const QColor Blue(0, 0, 255);

// An unknown color such as "red" turns the whole FONT cell into text, not just the color. Stray
// closing tags and entities pass through undecoded. The last two rows show that tag and attribute
// case, single quotes and an unquoted href are all accepted.
INSTANTIATE_TEST_SUITE_P(
    Cells, MarkupParse,
    testing::Values(
        // What the extractor writes.
        MarkupCase{
            R"(<IMG src="idx:1"><a href="http://www.sina.com.cn/"><FONT color="clgreen">sina.com.cn</FONT></a>)",
            {image(1), text("sina.com.cn", Green, "http://www.sina.com.cn/")}},
        MarkupCase{R"(<IMG src="idx:14"><FONT color="clBlue">.</FONT>)",
                   {image(14), text(".", Blue)}},
        MarkupCase{".", {text(".")}}, MarkupCase{"", {}},
        // Anything else is text as it stands.
        MarkupCase{"<img src=http://x/>", {text("<img src=http://x/>")}},
        MarkupCase{R"(<IMG src="http://x/a.gif">)", {text(R"(<IMG src="http://x/a.gif">)")}},
        MarkupCase{R"(<IMG src="idx:1" onerror="x">)", {text(R"(<IMG src="idx:1" onerror="x">)")}},
        MarkupCase{"<script>alert(1)</script>", {text("<script>alert(1)</script>")}},
        MarkupCase{R"(<FONT color="red">a</FONT>)", {text(R"(<FONT color="red">a</FONT>)")}},
        MarkupCase{"a</a>b</FONT>", {text("a</a>b</FONT>")}},
        MarkupCase{"&lt;b&gt; &amp;", {text("&lt;b&gt; &amp;")}},
        MarkupCase{"<b>bold</b>", {text("<b>bold</b>")}},
        // Letter case and quoting of our own tags do not matter.
        MarkupCase{"<img SRC='idx:3'>x", {image(3), text("x")}},
        MarkupCase{"<a href=h>l</A>m", {text("l", {}, "h"), text("m")}}));

TEST(SystemOpen, OnlyWebAddressesReachTheSystem)
{
    EXPECT_EQ(SystemOpen::webUrl("http://a.com/x?q=1"), QUrl("http://a.com/x?q=1"));
    EXPECT_EQ(SystemOpen::webUrl("  HTTPS://a.com/ "), QUrl("https://a.com/"));
    EXPECT_EQ(SystemOpen::webUrl("www.a.com"), QUrl("http://www.a.com"));
    EXPECT_EQ(SystemOpen::webUrl("a.com:8080/x"), QUrl("http://a.com:8080/x"));
    EXPECT_EQ(SystemOpen::webUrl("ftp://f.org/pub"), QUrl("ftp://f.org/pub"));
    for (const char* refused : {"", "   ", "about:blank", "file:///etc/passwd",
                                "javascript:alert(1)", "C:\\Windows\\calc.exe", "/usr/bin/xterm",
                                "mailto:a@b.c", "data:text/html,x", "smb://host/share"})
        EXPECT_FALSE(SystemOpen::webUrl(refused).isValid()) << refused;
    // linkUrl also accepts mailto, which webUrl refuses, but it still refuses file.
    EXPECT_EQ(SystemOpen::linkUrl("mailto:a@b.c"), QUrl("mailto:a@b.c"));
    EXPECT_FALSE(SystemOpen::linkUrl("file:///x").isValid());
}

TEST(ResultInfo, ListTrimsCaptionAndTitleButNotTheMemo)
{
    // The first member is the URL. The expectations show that cell 0 is the title and cell 3 is
    // the description.
    const ResultRow row{"  http://a/x \t", {" Title ", "engine", "marker", "desc "}};
    const ResultInfo::ListInfo info = ResultInfo::listInfo(row);
    EXPECT_EQ(info.url, "http://a/x");
    EXPECT_EQ(info.title, "Title : Title");
    // The memo uses the raw cells and the raw URL joined by \r\n, in the order description, title,
    // URL. Only the URL and the title are trimmed.
    EXPECT_EQ(info.memo, "Contents : desc \r\n Title \r\nURL:   http://a/x \t");
}

TEST(ResultInfo, MissingCellsReadAsEmpty)
{
    // A row with no cells yields empty strings for the title and the description.
    const ResultInfo::ListInfo info = ResultInfo::listInfo(ResultRow{"u", {}});
    EXPECT_EQ(info.title, "Title : ");
    EXPECT_EQ(info.memo, "Contents : \r\n\r\nURL: u");
    EXPECT_EQ(ResultInfo::newsInfo(ResultRow{}).title, "Title : ");
}

TEST(ResultInfo, NewsKeepsBlanks)
{
    // News info keeps the URL and the title untrimmed.
    const ResultInfo::NewsInfo info = ResultInfo::newsInfo(ResultRow{"  http://n/1", {" T "}});
    EXPECT_EQ(info.url, "  http://n/1");
    EXPECT_EQ(info.title, "Title :  T ");
    // canOpen refuses "" and "about:blank" but accepts " x" without trimming it.
    EXPECT_FALSE(ResultInfo::canOpen(""));
    EXPECT_FALSE(ResultInfo::canOpen("about:blank"));
    EXPECT_TRUE(ResultInfo::canOpen(" x"));
}

TEST(ResultListModel, WorkerRowsArriveInOneBatchInOrder)
{
    // The header titles set the starting column count, two here.
    ResultListModel model({"URL", "Title"});
    QList<std::pair<int, int>> batches;
    QObject::connect(&model, &ResultListModel::batchInserted, [&](int first, int last) {
        batches.append({first, last});
    });
    for (int i = 0; i < 5; ++i)
        model.enqueue(ResultRow{"u" + QByteArray::number(i), {"t"}});
    // enqueue does not insert at once. Rows are appended later from the event loop.
    EXPECT_EQ(model.rowCount(), 0);
    // Events are pumped at most 100 times for up to 10 ms each, so a stalled queue fails the
    // ASSERT instead of hanging the test.
    for (int i = 0; i < 100 && model.queued() > 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(model.rowCount(), 5);
    // batchInserted gives inclusive first and last indices: five rows arrive as {0, 4}.
    EXPECT_EQ(batches, (QList<std::pair<int, int>>{{0, 4}}));
    EXPECT_EQ(model.index(3, 0).data().toString(), "u3");
    EXPECT_EQ(model.index(3, 1).data().toString(), "t");
    // A column beyond the row's cells reads as an invalid QVariant.
    EXPECT_EQ(model.index(3, 5).data(), QVariant());

    // Clearing drops rows that arrived but were not appended yet.
    model.enqueue(ResultRow{"late", {}});
    // clear also empties the queue, so "late" never arrives.
    model.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(ResultListModel, RecordsAddUntitledColumnsAndKeepTheDelimiter)
{
    ResultListModel model({"URL", "Title"});
    // readTarget returns a RecordList that already has the model's column count for a reader to
    // fill.
    RecordList read = model.readTarget();
    EXPECT_EQ(read.columnCount, 2);
    read.rows = {ResultRow{"a", {"1", "2", "3"}}};
    read.columnCount = 4;
    read.delimiter = ';';
    // Appending widens the model to four columns with an empty header and keeps the delimiter.
    model.appendRecords(read);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), "");
    EXPECT_EQ(model.recordList().delimiter, ';');
    // Column n reads cell n-1, since column 0 is the URL, so column 3 shows "3".
    EXPECT_EQ(model.index(0, 3).data().toString(), "3");
}

} // namespace
