// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "platform/ansicodec.h"
#include "search/textops.h"

#include <gtest/gtest.h>

using namespace TextOps;

// One call of find. The cases show that positions are 1-based and that 0 means not found; for
// example, searching abcabc for b from 3 skips the b at 2 and returns 5.
struct FindCase
{
    const char* needle;
    QByteArray text;
    qsizetype start;
    qsizetype expected;
};

class FindTest : public testing::TestWithParam<FindCase>
{
};

TEST_P(FindTest, FirstOccurrenceAtOrAfterStart)
{
    const FindCase& c = GetParam();
    EXPECT_EQ(find(c.needle, c.text, c.start), c.expected);
}

// Pinned edges: a start below 1 searches from the beginning, and a start past the last match or
// past the end gives 0. An empty needle or empty text gives 0, and matching is case-sensitive. A
// match may begin exactly at start, even overlapping an earlier one, as in aa in aaaa from 2. An
// embedded NUL does not end the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTest,
    testing::Values(FindCase{"b", "abcabc", 1, 2}, FindCase{"b", "abcabc", 2, 2},
                    FindCase{"b", "abcabc", 3, 5}, FindCase{"b", "abcabc", 0, 2},
                    FindCase{"b", "abcabc", -7, 2}, FindCase{"b", "abcabc", 6, 0},
                    FindCase{"b", "abcabc", 99, 0}, FindCase{"", "abc", 1, 0},
                    FindCase{"a", "", 1, 0}, FindCase{"B", "abc", 1, 0},
                    FindCase{"abcd", "abc", 1, 0}, FindCase{"c", "abc", 3, 3},
                    FindCase{"aa", "aaaa", 2, 2}, FindCase{"x", QByteArray("a\0x", 3), 1, 3}));

// One call of cut, which takes count bytes from the 1-based position from, clipped to the text.
// For example, abcdef from 4 with count 100 gives def. A from below 1 acts as 1, a count of 0 or
// less gives empty, and from 7 on six bytes gives empty.
struct CutCase
{
    QByteArray text;
    qsizetype from;
    qsizetype count;
    QByteArray expected;
};

class CutTest : public testing::TestWithParam<CutCase>
{
};

TEST_P(CutTest, ClippedSubstring)
{
    const CutCase& c = GetParam();
    EXPECT_EQ(cut(c.text, c.from, c.count), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutTest,
    testing::Values(CutCase{"abcdef", 2, 3, "bcd"}, CutCase{"abcdef", 1, 6, "abcdef"},
                    CutCase{"abcdef", 4, 100, "def"}, CutCase{"abcdef", 0, 2, "ab"},
                    CutCase{"abcdef", -5, 2, "ab"}, CutCase{"abcdef", 2, 0, ""},
                    CutCase{"abcdef", 2, -1, ""}, CutCase{"abcdef", 7, 1, ""},
                    CutCase{"abcdef", 6, 1, "f"}, CutCase{"", 1, 1, ""}));

// Input and expected output, shared by the strip and trim tables.
struct TextCase
{
    QByteArray input;
    QByteArray expected;
};

class StripTest : public testing::TestWithParam<TextCase>
{
};

TEST_P(StripTest, TextContent)
{
    EXPECT_EQ(strip(GetParam().input), GetParam().expected);
}

// strip keeps what follows each greater-than sign up to the next less-than sign and drops
// everything before the first one. Text with none comes back empty, and in a>b>c<d the kept run is
// b>c. A NUL ends the text. Entities and high bytes pass through unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, StripTest,
                         testing::Values(TextCase{"<b>Foo</b> bar<br>", "Foo bar"},
                                         TextCase{"plain text", ""}, TextCase{"a>b>c<d", "b>c"},
                                         TextCase{"x>tail", "tail"},
                                         TextCase{"<p>&nbsp; a  b</p>", "&nbsp; a  b"},
                                         TextCase{"<<>>", ">"}, TextCase{"", ""},
                                         TextCase{QByteArray("<b>ab\0cd</b>", 12), "ab"},
                                         TextCase{QByteArray(">x\0>y", 5), "x"},
                                         TextCase{"<i>\xc4\xe3\xba\xc3</i>", "\xc4\xe3\xba\xc3"}));

class TrimTest : public testing::TestWithParam<TextCase>
{
};

TEST_P(TrimTest, DropsControlsAndBlanksAtBothEnds)
{
    EXPECT_EQ(trim(GetParam().input), GetParam().expected);
}

// trim removes control bytes and blanks at both ends, from NUL up to the space in these cases.
// High bytes such as 0x80, 0xA1 and 0xFF are kept, so multi-byte text at either end survives.
// Unlike strip, a NUL here is just another trimmed byte.
INSTANTIATE_TEST_SUITE_P(Cases, TrimTest,
                         testing::Values(TextCase{" \t\r\na b\r\n ", "a b"},
                                         TextCase{"\x01x\x1f", "x"}, TextCase{"   ", ""},
                                         TextCase{"", ""}, TextCase{"\xa1\xa1 ", "\xa1\xa1"},
                                         TextCase{"\x80\xff", "\x80\xff"},
                                         TextCase{QByteArray("\0a\0", 3), "a"}));

struct EntityCase
{
    QByteArray text;
    QByteArray expected;
};

class DecodeEntities : public testing::TestWithParam<EntityCase>
{
};

TEST_P(DecodeEntities, ReferencesBecomeCharacters)
{
    // The codec is set to UTF-8 so the decoded characters come out as the UTF-8 bytes of the
    // expected literals. EXPECT does not leave the test, so the reset after it always runs and
    // later tests see the default codec.
    Ansi::setCodecName("UTF-8");
    EXPECT_EQ(decodeEntities(GetParam().text), GetParam().expected);
    Ansi::setCodecName({});
}

// Names are matched case-sensitively and only with their semicolon; one name can yield two
// characters. Decoding is one pass, so &amp;lt; gives &lt;. Unknown names, empty or zero numbers,
// surrogates and values past the Unicode range stay as written, and so do a lone ampersand and an
// unterminated name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeEntities,
    testing::Values(
        EntityCase{"&lt;上海&gt; &amp;", "<上海> &"}, EntityCase{"&quot;a&quot;&nbsp;b", "\"a\" b"},
        EntityCase{"&#20013;&#x6587;&#X41;", "中文A"}, EntityCase{"&hellip;&copy;&mdash;", "…©—"},
        // The whole list of HTML's names, case as written, the longest included.
        EntityCase{"caf&eacute; &egrave;&rarr;&euro; &Eacute;", "café è→€ É"},
        EntityCase{"&CounterClockwiseContourIntegral;&zwnj;", "∳\u200C"},
        EntityCase{"&NotEqualTilde;&ensp;&emsp;&thinsp;", "≂\u0338   "},
        EntityCase{"&EACUTE; &Rarr &rarr", "&EACUTE; &Rarr &rarr"},
        EntityCase{"&amp;lt;", "&lt;"}, // one level only
        EntityCase{"a & b; c", "a & b; c"},
        EntityCase{"&unknown; &#; &#x; &#0; &#xD800; &#99999999;",
                   "&unknown; &#; &#x; &#0; &#xD800; &#99999999;"},
        EntityCase{"&amp", "&amp"}, EntityCase{"tail &", "tail &"}, EntityCase{"", ""}));

TEST(DecodeEntitiesAsciiOnly, LeavesOtherCharactersAsWritten)
{
    // A GBK page kept in its own bytes must not get UTF-8 characters mixed in.
    const QByteArray gbk("\xd6\xd0&copy;&#20013;&amp;&lt;&nbsp;&#65;");
    // With the second argument true, only references that decode to ASCII are replaced: &amp;,
    // &lt; and &#65; become bytes and &nbsp; becomes a plain space. &copy; and &#20013; stay as
    // written, and the GBK bytes before them are untouched.
    EXPECT_EQ(decodeEntities(gbk, true), QByteArray("\xd6\xd0&copy;&#20013;&< A"));
}
