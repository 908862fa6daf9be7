// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "platform/ansicodec.h"

#include <gtest/gtest.h>

namespace {

class AnsiGbk : public testing::Test
{
  protected:
    // Each test here switches to GBK, and TearDown restores the default with an empty name so
    // later tests see the default codec.
    void SetUp() override { Ansi::setCodecName("GBK"); }
    void TearDown() override { Ansi::setCodecName({}); }
};

TEST_F(AnsiGbk, DecodesAndEncodesChinese)
{
    EXPECT_EQ(Ansi::codecName(), "GBK");
    EXPECT_EQ(Ansi::toUnicode("\xcb\xd1 \xcb\xf7 abc"), QStringLiteral("搜 索 abc"));
    EXPECT_EQ(Ansi::fromUnicode(QStringLiteral("宋体")), QByteArray("\xcb\xce\xcc\xe5"));
    EXPECT_TRUE(Ansi::toUnicode({}).isEmpty());
}

TEST_F(AnsiGbk, InvalidBytesAreReplacedNotFatal)
{
    const QString bad = Ansi::toUnicode("a\xff\xff"
                                        "b\xcb");
    EXPECT_TRUE(bad.startsWith(QLatin1Char('a')));
    EXPECT_TRUE(bad.contains(QLatin1Char('b')));
    EXPECT_TRUE(bad.endsWith(QChar(0xFFFD))); // cut-off lead byte at the end
    QByteArray all;
    // All 256 byte values, repeated 50 times, must decode to something rather than fail.
    for (int i = 0; i < 256; ++i)
        all += char(i);
    EXPECT_FALSE(Ansi::toUnicode(all.repeated(50)).isEmpty());
}

TEST_F(AnsiGbk, UnrepresentableCharactersBecomeQuestionMarks)
{
    // Characters the codec lacks become '?'; only the first three bytes are checked.
    EXPECT_EQ(Ansi::fromUnicode(QStringLiteral("a\U0001F600b\u00e9")).left(3), "a?b");
}

TEST(Ansi, WritesUtf8ReadsUtf8OrGbkWhateverTheLocale)
{
    // With no name set, the codec reads as UTF-8 and writing gives UTF-8, yet reading still
    // accepts the legacy bytes below.
    EXPECT_EQ(Ansi::codecName(), "UTF-8");
    EXPECT_EQ(Ansi::fromUnicode(QStringLiteral("搜")), "\xe6\x90\x9c");
    EXPECT_EQ(Ansi::toUnicode("\xe6\x90\x9c"), QStringLiteral("搜"));
    // What the older Windows program wrote.
    EXPECT_EQ(Ansi::toUnicode("\xcb\xd1 \xcb\xf7 abc"), QStringLiteral("搜 索 abc"));
}

TEST(Ansi, UnknownNamesFallBackToUtf8)
{
    // An unknown name behaves like UTF-8 in both directions.
    Ansi::setCodecName("NO-SUCH-CHARSET");
    EXPECT_EQ(Ansi::toUnicode("\xe6\x90\x9c"), QStringLiteral("搜"));
    EXPECT_EQ(Ansi::fromUnicode(QStringLiteral("搜")), "\xe6\x90\x9c");
    Ansi::setCodecName({});
}

} // namespace
