// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "platform/ansicodec.h"
#include "search/extractor.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Expected in column 1 of every Main-list row built with mainTexts(). It is made from the same
// address and name that rule() puts into each EngineRule, so the two agree.
const QByteArray cell = EngineTexts::engineCellFor("http://e.example/", "E");

// Every test rule shares one name, engine and address; only the caption rule, the result list and
// title trimming vary. The last field is the site that the SitePrefix caption is built on, as the
// caption table further down shows.
EngineRule rule(CaptionRule caption, ResultList list = ResultList::Main, bool trimTitle = false)
{
    return EngineRule{"T",
                      "w",
                      list,
                      caption,
                      trimTitle,
                      "E",
                      "http://e.example/",
                      false,
                      nullptr,
                      false,
                      "http://music.example"};
}

EngineTexts mainTexts()
{
    EngineTexts texts;
    // Main rows carry this engine cell and the blue-dot marker as columns 1 and 2. pageCharset is
    // left unset, which the entity test treats as a page kept in its own bytes.
    texts.engineCell = cell;
    texts.markerCell = EngineTexts::blueDot();
    return texts;
}

// Records "<li>" ... "</h3>", link in href="...", description up to "</p>".
EngineDef listDef()
{
    EngineDef def;
    def.recordStart = "<li>";
    def.recordEnd = "</h3>";
    def.urlEnd = "\"";
    def.descriptionEnd = "</p>";
    // Captions start at the first "http" in the record and stop before the next quote.
    def.urlStart = "http";
    return def;
}

QByteArray item(const QByteArray& href, const QByteArray& title, const QByteArray& description)
{
    // One record for listDef(): "<li>" opens it, "</h3>" closes it, and the "<p>" description
    // follows it up to "</p>".
    return "<li><h3><a href=\"" + href + "\">" + title + "</a></h3><p>" + description + "</p>";
}

QList<ResultRow> run(const EngineRule& r, const EngineDef& def, const QByteArray& page,
                     const EngineTexts& texts = mainTexts())
{
    return Extractor::extract(r, def, texts, page);
}

} // namespace

TEST(EngineCells, ExactTexts)
{
    EXPECT_EQ(EngineTexts::engineCellFor("https://search.yahoo.com/", "Yahoo!"),
              "<IMG src=\"idx:1\"><a href=\"https://search.yahoo.com/\"><FONT "
              "color=\"clgreen\">Yahoo!</FONT></a>");
    EXPECT_EQ(EngineTexts::blueDot(), "<IMG src=\"idx:14\"><FONT color=\"clBlue\">.</FONT>");
}

TEST(RecordScan, RecordArithmetic)
{
    // d = 3, e = 12: the record is positions 7..15, "Alpha]]]]"; the description from 16.
    EngineDef def;
    // Both markers are four bytes long, so the scan's fixed four-byte offsets land exactly on the
    // record's bounds; the next test uses markers of other lengths.
    def.recordStart = "[[[[";
    def.recordEnd = "]]]]";
    def.descriptionEnd = "!";
    def.urlStart = "A";
    def.urlEnd = "]";
    const auto rows = run(rule(CaptionRule::Plain), def, "xx[[[[Alpha]]]]>tail-x!");
    ASSERT_EQ(rows.size(), 1);
    // urlStart "A" is the record's first byte and urlEnd "]" is the first closing bracket, so the
    // caption is the whole word.
    EXPECT_EQ(rows[0].caption, "Alpha");
    // From position 16 up to two bytes before the "!" at 23: ">tail-"; Strip of the record
    // (no ">" in it) is empty.
    EXPECT_EQ(rows[0].cells, (QList<QByteArray>{"", cell, EngineTexts::blueDot(), "tail-"}));
}

TEST(RecordScan, ShortStartMarkerSkipsBytesLongMarkerKeepsItsTail)
{
    EngineDef def = listDef();
    def.recordStart = "<";
    def.recordEnd = "|";
    def.descriptionEnd = "#";
    def.urlStart = "x";
    def.urlEnd = "|";
    // The record starts 4 bytes after "<" and takes in 4 bytes from the end marker on.
    auto rows = run(rule(CaptionRule::Plain), def, "<abcx>defg|..#");
    ASSERT_EQ(rows.size(), 1);
    // The caption runs from the "x" to the first "|", across the ">" where Strip cuts the title.
    EXPECT_EQ(rows[0].caption, "x>defg");
    // The title is the record after Strip drops everything up to its first ">", so the end marker
    // and the three bytes after it stay in.
    EXPECT_EQ(rows[0].cells[0], "defg|..#");

    // With a seven-byte marker the record still starts four bytes in, so the marker's last three
    // bytes lead the record.
    def.recordStart = "<START>";
    rows = run(rule(CaptionRule::Plain), def, "<START>x>ok|..#");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cells[0], "x>ok|..#"); // "RT>" is dropped by Strip up to its ">"
}

TEST(RecordScan, RowsInPageOrderWithTitleAndDescription)
{
    const QByteArray page = "<html>" + item("http://a.example/", "<b>A</b> one", " \r\n first \t") +
                            item(" http://b.example/ ", "B", "") + "</html>";
    const auto rows = run(rule(CaptionRule::Plain), listDef(), page);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].caption, "http://a.example/");
    // Tags in the title are removed, and the blanks, carriage return, newline and tab around the
    // description are trimmed.
    EXPECT_EQ(rows[0].cells, (QList<QByteArray>{"A one", cell, EngineTexts::blueDot(), "first"}));
    // The leading blank of the address is skipped because the caption starts at "http"; the
    // trailing blank stays under the Plain rule.
    EXPECT_EQ(rows[1].caption, "http://b.example/ ");
    // An empty description still yields a row, with an empty last cell.
    EXPECT_EQ(rows[1].cells[3], "");
}

TEST(RecordScan, EntitiesOfTitleAndDescriptionAreDecoded)
{
    const QByteArray page = item("http://a.example/?x=1&amp;y=2", "&lt;b&gt; &amp; &quot;q&quot;",
                                 "&#65;&nbsp;&#x42;&hellip; ");
    EngineTexts texts = mainTexts();
    texts.pageCharset = "UTF-8";
    // The Ansi codec name is global state, so it is set back to empty below for later tests.
    Ansi::setCodecName("UTF-8");
    const auto rows = run(rule(CaptionRule::Plain), listDef(), page, texts);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cells[0], "<b> & \"q\"");
    // &#65; and &#x42; give A and B, &nbsp; gives a plain blank, and &hellip; gives its UTF-8
    // bytes because pageCharset is UTF-8; the trailing blank is trimmed.
    EXPECT_EQ(rows[0].cells[3], "A B\xe2\x80\xa6");
    // Our own cells and the address stay as they are.
    EXPECT_EQ(rows[0].cells[1], cell);
    // The caption is not entity-decoded, so "&amp;" stays in the address.
    EXPECT_EQ(rows[0].caption, "http://a.example/?x=1&amp;y=2");
    // A page kept in its own bytes (an unknown set) gets no character of another set.
    const auto raw = run(rule(CaptionRule::Plain), listDef(), page);
    Ansi::setCodecName({});
    ASSERT_EQ(raw.size(), 1);
    EXPECT_EQ(raw[0].cells[0], "<b> & \"q\"");
    // Entities that come out as ASCII, &nbsp; as a blank included, still decode; only &hellip;
    // stays as written.
    EXPECT_EQ(raw[0].cells[3], "A B&hellip;");
}

TEST(RecordScan, TitleTrimmedOnlyWhereTheEngineSaysSo)
{
    const QByteArray page = item("http://a/", "  A  ", "d");
    // Run with trimTitle false, the title keeps the blanks around "A"; only the second run, with
    // trimTitle set, trims them.
    EXPECT_EQ(run(rule(CaptionRule::Plain), listDef(), page)[0].cells[0], "  A  ");
    EXPECT_EQ(run(rule(CaptionRule::Trimmed, ResultList::Main, true), listDef(), page)[0].cells[0],
              "A");
}

TEST(RecordScan, NoRowsWithoutStartMarker)
{
    // An empty page, a page without "<li>" and an empty start marker each give no rows.
    EXPECT_TRUE(run(rule(CaptionRule::Plain), listDef(), "").isEmpty());
    EXPECT_TRUE(run(rule(CaptionRule::Plain), listDef(), "<html>nothing</html>").isEmpty());
    EngineDef def = listDef();
    def.recordStart.clear();
    EXPECT_TRUE(run(rule(CaptionRule::Plain), def, item("http://a/", "A", "d")).isEmpty());
}

TEST(RecordScan, RecordWithoutEndMarkerEndsTheScan)
{
    // The second record breaks off before its "</h3>". The scan stops there, yet the complete
    // first record keeps its row.
    const QByteArray page = item("http://a/", "A", "d") + "<li><h3><a href=\"http://cut";
    const auto rows = run(rule(CaptionRule::Plain), listDef(), page);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].caption, "http://a/");
}

TEST(RecordScan, MissingDescriptionEndKeepsRowAndMovesOn)
{
    // The middle record has no "</p>" anywhere after it. Its row keeps an empty description, and
    // the scan still finds the third record.
    const QByteArray page = item("http://a/", "A", "d") +
                            "<li><h3><a href=\"http://b/\">B</a></h3>no end <li><h3><a "
                            "href=\"http://c/\">C</a></h3>";
    const auto rows = run(rule(CaptionRule::Plain), listDef(), page);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].caption, "http://b/");
    EXPECT_EQ(rows[1].cells[3], "");
    EXPECT_EQ(rows[2].caption, "http://c/");
}

TEST(RecordScan, SameStartAndEndMarkerTerminates)
{
    EngineDef def = listDef();
    def.recordEnd = def.recordStart;
    def.descriptionEnd = "nowhere";
    // With the end marker equal to the start marker, the three starts give three rows and the loop
    // still ends.
    const auto rows = run(rule(CaptionRule::Plain), def, "<li>a<li>b<li>c");
    EXPECT_EQ(rows.size(), 3);
}

TEST(RecordScan, DescriptionEmptyWhenEndMarkerFollowsAtOnce)
{
    EngineDef def = listDef();
    def.descriptionEnd = "</h3>"; // found again right after the record end
    const auto rows = run(rule(CaptionRule::Plain), def, item("http://a/", "A", "x"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cells[3], "");
}

TEST(RecordScan, NewsRowsKeepDescriptionUntrimmedAndAddTheSourceTag)
{
    // News texts carry no engine cell or marker. News rows hold title and description, plus the
    // source tag only when hasSourceTag is set.
    EngineTexts texts;
    texts.sourceTag = "Tag";
    texts.hasSourceTag = true;
    EngineRule news = rule(CaptionRule::Prefix, ResultList::News);
    EngineDef def = listDef();
    // The Prefix caption rule puts urlPrefix in front of the caption found from urlStart "//",
    // which gives an https address.
    def.urlPrefix = "https:";
    def.urlStart = "//";
    auto rows = run(news, def, item("//n.example/1", "N1", " text "), texts);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].caption, "https://n.example/1");
    // The byte just before the description-end marker is not part of the description.
    EXPECT_EQ(rows[0].cells, (QList<QByteArray>{"N1", " text", "Tag"}));

    // closeParen appends ")" to the description; with hasSourceTag off, the row has just two
    // cells.
    news.closeParen = true;
    texts.hasSourceTag = false;
    rows = run(news, def, item("//n.example/1", "N1", " text "), texts);
    EXPECT_EQ(rows[0].cells, (QList<QByteArray>{"N1", " text)"}));
}

struct CaptionCase
{
    // Becomes the generated test's name suffix.
    const char* name;
    CaptionRule rule;
    QByteArray record; // placed inside "<li>" ... "</h3>"
    QByteArray expected;
};

class CaptionRules : public testing::TestWithParam<CaptionCase>
{
};

TEST_P(CaptionRules, CaptionFromRecord)
{
    // Every definition field that the caption rules read is set here, so each case shows which of
    // them its rule uses: urlPrefix "PRE", altUrlEnd "?" and four alternative starts.
    EngineDef def;
    def.recordStart = "<li>";
    def.recordEnd = "</h3>";
    def.descriptionEnd = "</p>";
    def.urlEnd = "\"";
    def.urlStart = "http";
    def.urlPrefix = "PRE";
    def.altUrlEnd = "?";
    def.urlStartAlt1 = "ftp";
    def.urlStartAlt2 = "mms";
    def.urlStartAlt3 = "/dl/";
    def.urlStartAlt4 = "rtsp";
    const auto rows = run(rule(GetParam().rule), def, "<li>" + GetParam().record + "</h3><p>d</p>");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].caption, GetParam().expected);
}

// Alternatives tries "http" first and then the alternatives in a fixed order, not by position: an
// earlier "ftp" loses to "http", and "mms" beats an earlier "/dl/". EndAlternative ends at a "?"
// whenever one follows the start, even past the first quote, and falls back to the quote without
// one. Without urlStart the caption takes the record's leading bytes up to the first quote.
// Without urlEnd it is empty, though a prefix and the "shtml" that PrefixShtml appends still show.
// SitePrefix puts the rule's site and "/mp3search/" in front.
INSTANTIATE_TEST_SUITE_P(
    Table, CaptionRules,
    testing::Values(
        CaptionCase{"Plain", CaptionRule::Plain, "<a href=\" http://a/x \">", "http://a/x "},
        CaptionCase{"Trimmed", CaptionRule::Trimmed, "<a href=\" http://a/x\t\">", "http://a/x"},
        CaptionCase{"Prefix", CaptionRule::Prefix, "<a href=\"http://a/ \">", "PREhttp://a/ "},
        CaptionCase{"PrefixTrimmed", CaptionRule::PrefixTrimmed, "<a href=\"http://a/ \">",
                    "PREhttp://a/"},
        CaptionCase{"PrefixShtml", CaptionRule::PrefixShtml, "<a href=\"http://a/1.\">",
                    "PREhttp://a/1.shtml"},
        CaptionCase{"AlternativesFirst", CaptionRule::Alternatives,
                    "<a href=\"ftp://f/\"><b x=\"http://h/\">", "http://h/"},
        CaptionCase{"AlternativesFallback", CaptionRule::Alternatives, "<a href=\"mms://m/\">",
                    "mms://m/"},
        CaptionCase{"AlternativesLast", CaptionRule::Alternatives, "<a href=\"rtsp://r/\">",
                    "rtsp://r/"},
        CaptionCase{"AlternativesOrderNotPosition", CaptionRule::Alternatives,
                    "<a href=\"/dl/1\"><a href=\"mms://m/\">", "mms://m/"},
        CaptionCase{"AlternativesShort", CaptionRule::AlternativesShort,
                    "<a href=\"http://s/song.mp3X\">", "http://s/song.mp3"},
        CaptionCase{"SitePrefix", CaptionRule::SitePrefix, "<a href=\"http1.mp3\">",
                    "http://music.example/mp3search/http1.mp3"},
        CaptionCase{"EndAlternativeWins", CaptionRule::EndAlternative, "<a href=\"http://a/b?q\">",
                    "http://a/b"},
        CaptionCase{"EndAlternativeAfterPlainEnd", CaptionRule::EndAlternative,
                    "<a href=\"http://a/b\" x=\"?\">", "http://a/b\" x=\""},
        CaptionCase{"EndAlternativeFallback", CaptionRule::EndAlternative,
                    "<a href=\"http://a/b\">", "http://a/b"},
        CaptionCase{"NoUrlStartTakesLeadingBytes", CaptionRule::Plain, "<a href=\"x\">",
                    "<a href=\""},
        CaptionCase{"NoUrlEndEmpty", CaptionRule::Plain, "<a href=http://a/>", ""},
        CaptionCase{"NoUrlEndKeepsPrefix", CaptionRule::PrefixShtml, "<a href=http://a/>",
                    "PREshtml"},
        CaptionCase{"NoMarkersAtAll", CaptionRule::Prefix, "<a>", "PRE"}),
    [](const testing::TestParamInfo<CaptionCase>& info) { return std::string(info.param.name); });

TEST(YahooEn, PageWithLayoutAMarkerReadsLayoutAOnly)
{
    // This rule picks a layout per page, reading only layout A when the page holds its "<dt>"
    // marker, so the layout B item after it gives no row.
    EngineRule yahoo = rule(CaptionRule::YahooEn);
    EngineDef def;
    def.recordStart = "<li>"; // layout B
    def.recordEnd = "</h3>";
    def.descriptionEnd = "</p>";
    def.layoutBUrlStart = "http";
    def.urlEnd = "\"";
    // urlStart and urlPrefix serve here as layout A's "<dt>" and "</dt>" markers, while
    // layoutAUrlStart and layoutADescriptionEnd find its address and description.
    def.urlStart = "<dt>"; // layout A
    def.urlPrefix = "</dt>";
    def.layoutADescriptionEnd = "</dd>";
    def.layoutAUrlStart = "=http";
    const QByteArray layoutA = "<dl><dt><a href=http://a/one\">One</a></dt><dd> d1 </dd>"
                               "<dt><a href=http://a/two\">Two</a></dt><dd>d2</dd></dl>";
    auto rows = run(yahoo, def, layoutA + item("http://b/", "B", "x"));
    ASSERT_EQ(rows.size(), 2);
    // The "=" of layoutAUrlStart is not part of the caption, which runs from "http" to the quote.
    EXPECT_EQ(rows[0].caption, "http://a/one");
    EXPECT_EQ(rows[0].cells, (QList<QByteArray>{"One", cell, EngineTexts::blueDot(), "d1"}));
    EXPECT_EQ(rows[1].caption, "http://a/two");

    rows = run(yahoo, def, item("http://b/", " B ", " x "));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].caption, "http://b/");
    // Layout B rows get "." rather than the blue dot as their marker, keep the blanks in the
    // title, and trim the description.
    EXPECT_EQ(rows[0].cells, (QList<QByteArray>{" B ", cell, ".", "x"}));
}

// Random pages and markers: the scan always ends and gives at most one row per record start.
TEST(RecordScanFuzz, AlwaysEndsAndMovesForward)
{
    // The fixed seed makes every round repeat exactly across runs.
    std::mt19937 random(12345);
    // sizeof counts both the embedded nul and the terminating one, so subtracting 1 leaves 8
    // choices and the nul byte itself can be drawn.
    const char alphabet[] = "<>ab\"/ \0";
    auto text = [&](int length) {
        QByteArray out;
        for (int i = 0; i < length; ++i)
            out += alphabet[random() % (sizeof alphabet - 1)];
        return out;
    };
    for (int round = 0; round < 3000; ++round) {
        EngineDef def;
        // The start marker has at least one byte; the other markers may be empty.
        def.recordStart = text(1 + random() % 3);
        def.recordEnd = text(random() % 3);
        def.urlEnd = text(random() % 2);
        def.descriptionEnd = text(random() % 3);
        def.urlStart = text(random() % 2);
        def.urlPrefix = text(random() % 2);
        def.layoutADescriptionEnd = text(random() % 2);
        def.layoutAUrlStart = text(random() % 2);
        def.layoutBUrlStart = text(random() % 2);
        def.altUrlEnd = text(random() % 2);
        const QByteArray page = text(random() % 200);
        const auto captionRule = CaptionRule(random() % 10);
        qsizetype starts = 0;
        // Counts every occurrence of both recordStart and urlStart, overlapping ones included,
        // since the search resumes one byte on. urlStart counts because layout A starts records at
        // it.
        for (const QByteArray* marker : {&def.recordStart, &def.urlStart})
            for (qsizetype at = page.indexOf(*marker); at >= 0; at = page.indexOf(*marker, at + 1))
                ++starts;
        const auto rows = run(rule(captionRule, ResultList(random() % 2)), def, page);
        // Returning at all shows that the scan ends; the count of starts bounds the rows.
        EXPECT_LE(rows.size(), starts);
    }
}
