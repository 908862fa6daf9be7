// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "platform/textcodec.h"

#include <gtest/gtest.h>

namespace {

// "百度" in GBK and in UTF-8.
const QByteArray baiduGbk = "\xb0\xd9\xb6\xc8";
const QByteArray baiduUtf8 = "\xe7\x99\xbe\xe5\xba\xa6";

// One row of the charset table: the header value, the body bytes, an optional user override, and
// the canonical name pageCharset must return.
struct PageCase
{
    const char* name;
    QByteArray contentType;
    QByteArray page;
    QByteArray override;
    QByteArray expected;
};

class PageCharsetRule : public testing::TestWithParam<PageCase>
{
};

// The cases below fix the precedence: override first, then the header, then a meta tag, then valid
// UTF-8, and GB18030 when nothing else decides.
TEST_P(PageCharsetRule, OverrideThenHeaderThenMetaThenUtf8ThenChinese)
{
    const PageCase& c = GetParam();
    EXPECT_EQ(TextCodec::pageCharset(c.contentType, c.page, c.override), c.expected);
}

// GBK and GB2312 both come back as GB18030, and a quoted header value is unquoted. ISO-8859-1 is
// reported as WINDOWS-1252. Unknown names at every level fall through to sniffing, so the GBK
// bytes end as GB18030. A meta tag after 5000 blanks, or one naming utf-16, is ignored, so the
// UTF-8 body decides. The last argument names each instance after PageCase::name, so the names
// must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageCharsetRule,
    testing::Values(
        PageCase{"HeaderGbk", "text/html; charset=GBK", "<p>" + baiduGbk, {}, "GB18030"},
        PageCase{"HeaderQuoted", "text/html;charset=\"utf-8\"", "<p>" + baiduGbk, {}, "UTF-8"},
        PageCase{"MetaCharset",
                 "text/html",
                 "<head><meta charset='gb2312'><p>" + baiduGbk,
                 {},
                 "GB18030"},
        PageCase{"MetaHttpEquiv",
                 "",
                 "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=GBK\">" + baiduGbk,
                 {},
                 "GB18030"},
        PageCase{"HeaderBeatsMeta",
                 "text/html; charset=utf-8",
                 "<meta charset=gbk>" + baiduUtf8,
                 {},
                 "UTF-8"},
        PageCase{"UndeclaredValidUtf8", "text/html", "<p>" + baiduUtf8, {}, "UTF-8"},
        PageCase{"UndeclaredGbk", "text/html", "<p>" + baiduGbk, {}, "GB18030"},
        PageCase{"OverrideBeatsAll", "text/html; charset=utf-8", "<meta charset=utf-8>", "gbk",
                 "GB18030"},
        PageCase{"UnknownNamesAreSkipped", "text/html; charset=x-nonsense",
                 "<meta charset=\"also-nonsense\">" + baiduGbk, "bogus", "GB18030"},
        PageCase{"Latin1ReadsAsWindows1252",
                 "text/html; charset=ISO-8859-1",
                 "caf\xe9",
                 {},
                 "WINDOWS-1252"},
        PageCase{"MetaFarDownIsNotADeclaration",
                 "",
                 QByteArray(5000, ' ') + "<meta charset=gbk>" + baiduUtf8,
                 {},
                 "UTF-8"},
        PageCase{"SixteenBitLabelOnAPageIsAMistake",
                 "",
                 "<meta charset=utf-16>" + baiduUtf8,
                 {},
                 "UTF-8"}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

// Empty input counts as valid, and so do a leading BOM and a four-byte sequence. Each rejected
// sample is printed in hex when it is wrongly accepted; "\xE7\x99" is the first character of
// baiduUtf8 with its last byte cut off.
TEST(TextCodec, ValidUtf8IsStrict)
{
    EXPECT_TRUE(TextCodec::isValidUtf8({}));
    EXPECT_TRUE(TextCodec::isValidUtf8("\xEF\xBB\xBF" + baiduUtf8 + "\xF0\x9F\x98\x80"));
    for (const QByteArray& bad :
         {baiduGbk, QByteArray("\xC0\xAF"), QByteArray("\xE0\x80\xAF"), QByteArray("\xED\xA0\x80"),
          QByteArray("\xF4\x90\x80\x80"), QByteArray("\xE7\x99"), QByteArray("a\x80")})
        EXPECT_FALSE(TextCodec::isValidUtf8(bad)) << bad.toHex().toStdString();
}

// The space after the orphaned lead byte 0x81 survives in the expected text, so a bad lead byte
// turns into one replacement and does not swallow the byte after it.
TEST(TextCodec, BadBytesBecomeReplacementsAndTheRestStays)
{
    EXPECT_EQ(TextCodec::decode(baiduGbk, TextCodec::Chinese), QStringLiteral("百度"));
    // A stray byte, a lead byte without its trail, and a cut-off character at the end.
    EXPECT_EQ(TextCodec::decode("a\xff" + baiduGbk + "\x81 z" + "\xb0", TextCodec::Chinese),
              QStringLiteral("a\uFFFD百度\uFFFD z\uFFFD"));
    EXPECT_EQ(TextCodec::decode("ok\xff" + baiduUtf8, TextCodec::Utf8),
              QStringLiteral("ok\uFFFD百度"));
    // Every byte value, repeated 20 times (5120 bytes), must decode to something non-empty in each
    // set, so no set gives up on a whole buffer because of bad bytes.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    for (const char* set : {"GB18030", "UTF-8", "WINDOWS-1252", "BIG5-HKSCS"})
        EXPECT_FALSE(TextCodec::decode(all.repeated(20), set).isEmpty()) << set;
}

// decodeGuessed reads BOM-less GBK and strips a UTF-8 BOM, and toUtf8Guessed leaves valid UTF-8
// unchanged. Three Chinese characters at two bytes each plus 'a' give 7 bytes. A character that
// WINDOWS-1252 lacks becomes '?'.
TEST(TextCodec, GuessedTextAndEncoding)
{
    EXPECT_EQ(TextCodec::decodeGuessed(baiduGbk), QStringLiteral("百度"));
    EXPECT_EQ(TextCodec::decodeGuessed("\xEF\xBB\xBF" + baiduUtf8), QStringLiteral("百度"));
    EXPECT_EQ(TextCodec::toUtf8Guessed(baiduGbk), baiduUtf8);
    EXPECT_EQ(TextCodec::toUtf8Guessed(baiduUtf8), baiduUtf8);
    EXPECT_EQ(TextCodec::encode(QStringLiteral("四个字a"), TextCodec::Chinese).size(), 7);
    EXPECT_EQ(TextCodec::encode(QStringLiteral("a\u00e9"), "WINDOWS-1252"), "a\xe9");
    EXPECT_EQ(TextCodec::encode(QStringLiteral("a百"), "WINDOWS-1252"), "a?");
}

// Blanks and quotes are trimmed, GB names fold to GB18030 and big5 to BIG5-HKSCS, and a name that
// is already known passes through unchanged. Unknown names, names with anything trailing, and
// empty input all give an empty result.
TEST(TextCodec, CanonicalNames)
{
    EXPECT_EQ(TextCodec::canonicalName(" GB2312 "), "GB18030");
    EXPECT_EQ(TextCodec::canonicalName("\"x-gbk\""), "GB18030");
    EXPECT_EQ(TextCodec::canonicalName("UTF8"), "UTF-8");
    EXPECT_EQ(TextCodec::canonicalName("big5"), "BIG5-HKSCS");
    EXPECT_EQ(TextCodec::canonicalName("EUC-JP"), "EUC-JP");
    EXPECT_TRUE(TextCodec::canonicalName("no-such-set").isEmpty());
    EXPECT_TRUE(TextCodec::canonicalName("utf-8; rm -rf").isEmpty());
    EXPECT_TRUE(TextCodec::canonicalName({}).isEmpty());
}

// These readers return the declared name lowercased but not canonicalised. The parameter name
// matches case-insensitively with blanks around '=', and later parameters are dropped. Only a meta
// tag counts as a declaration, never bare text in the body.
TEST(TextCodec, DeclarationsAsWritten)
{
    EXPECT_EQ(TextCodec::charsetOfContentType("text/html; Charset = gbk ; x=1"), "gbk");
    EXPECT_TRUE(TextCodec::charsetOfContentType("text/html").isEmpty());
    EXPECT_EQ(TextCodec::charsetOfMeta("<meta name=a><meta charset = \"GBK\">"), "gbk");
    EXPECT_TRUE(TextCodec::charsetOfMeta("<p>charset=gbk</p>").isEmpty());
}

} // namespace
