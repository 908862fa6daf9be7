// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/keyword.h"

#include <gtest/gtest.h>

struct ConvertCase
{
    QByteArray typed;
    KeywordForm form;
    QByteArray expected;
};

class KeywordConvert : public testing::TestWithParam<ConvertCase>
{
};

// convert maps each blank to the form's separator one for one, so leading, trailing and doubled
// blanks each leave a separator; tabs, "+" and other bytes pass through.
TEST_P(KeywordConvert, BlanksBecomeTheFormsSeparator)
{
    EXPECT_EQ(Keyword::convert(GetParam().typed, GetParam().form), GetParam().expected);
}

// Any uses " | " and Logic uses " - ". Exact wraps the All form in parentheses even for an empty
// keyword, which All leaves empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordConvert,
    testing::Values(
        ConvertCase{"a b", KeywordForm::All, "a+b"}, ConvertCase{"a b", KeywordForm::Any, "a | b"},
        ConvertCase{"a b", KeywordForm::Logic, "a - b"},
        ConvertCase{"a b", KeywordForm::Exact, "(a+b)"},
        ConvertCase{"mp3 download", KeywordForm::Exact, "(mp3+download)"},
        ConvertCase{"a  b", KeywordForm::Any, "a |  | b"},
        ConvertCase{"a  b", KeywordForm::All, "a++b"}, ConvertCase{" ", KeywordForm::All, "+"},
        ConvertCase{" a ", KeywordForm::All, "+a+"},
        ConvertCase{"  ", KeywordForm::Logic, " -  - "}, ConvertCase{"", KeywordForm::Exact, "()"},
        ConvertCase{"", KeywordForm::All, ""}, ConvertCase{"a\tb+c", KeywordForm::All, "a\tb+c"},
        // GBK "中文 歌曲": multi-byte characters pass intact.
        ConvertCase{"\xd6\xd0\xce\xc4 \xb8\xe8\xc7\xfa", KeywordForm::All,
                    "\xd6\xd0\xce\xc4+\xb8\xe8\xc7\xfa"}));

TEST(KeywordForm, NamesOfTheCommandLine)
{
    // Names match in lower case only; any other name, and the empty one, give no value.
    EXPECT_EQ(Keyword::formFromName("all"), KeywordForm::All);
    EXPECT_EQ(Keyword::formFromName("any"), KeywordForm::Any);
    EXPECT_EQ(Keyword::formFromName("logic"), KeywordForm::Logic);
    EXPECT_EQ(Keyword::formFromName("exact"), KeywordForm::Exact);
    EXPECT_FALSE(Keyword::formFromName("ALL").has_value());
    EXPECT_FALSE(Keyword::formFromName("").has_value());
}

TEST(Keyword, EscapeKeepsQueryValuesWhole)
{
    // Only "+", "#", "&" and "%" are encoded, since each would change a query value.
    EXPECT_EQ(Keyword::escape("c++ c# a&b 100%"), "c%2B%2B c%23 a%26b 100%25");
    // Blanks are left for the keyword form; GBK bytes and other characters pass.
    EXPECT_EQ(Keyword::escape(" \xc4\xe3 (x)=?/ "), " \xc4\xe3 (x)=?/ ");
    // forRequest escapes before it converts blanks; in the other order the "+" separators would
    // become "%2B".
    EXPECT_EQ(Keyword::forRequest("C++ 教程", KeywordForm::All), "C%2B%2B+教程");
}

TEST(Keyword, InAddressIsInTheEnginesSetAndPercentEncoded)
{
    // An empty charset encodes as UTF-8, the same as "utf-8". Blanks become %20, and "|", quotes
    // and angle brackets are encoded, while "(", ")", "+" and "-" pass.
    struct
    {
        QByteArray query, charset, expected;
    } const cases[] = {
        {"C%2B%2B+教程", "", "C%2B%2B+%E6%95%99%E7%A8%8B"},
        {"C%2B%2B+教程", "utf-8", "C%2B%2B+%E6%95%99%E7%A8%8B"},
        {"C%2B%2B+教程", "gb2312", "C%2B%2B+%BD%CC%B3%CC"},
        {"a | b \"<x>\"", "", "a%20%7C%20b%20%22%3Cx%3E%22"},
        // Bytes of an old GBK history read as the Chinese code page.
        {"\xbd\xcc\xb3\xcc", "", "%E6%95%99%E7%A8%8B"},
        {"\xbd\xcc\xb3\xcc", "gbk", "%BD%CC%B3%CC"},
        {"plain(a+b)-c", "big5", "plain(a+b)-c"},
    };
    // The streamed query names the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(Keyword::inAddress(c.query, c.charset), c.expected) << c.query.toStdString();
}
