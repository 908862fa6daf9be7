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

TEST_P(KeywordConvert, BlanksBecomeTheFormsSeparator)
{
    EXPECT_EQ(Keyword::convert(GetParam().typed, GetParam().form), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordConvert,
    testing::Values(
        ConvertCase{"a b", KeywordForm::All, "a+b"}, ConvertCase{"a b", KeywordForm::Any, "a | b"},
        ConvertCase{"a b", KeywordForm::Logic, "a - b"},
        ConvertCase{"a b", KeywordForm::Exact, "(a+b)"},
        ConvertCase{"mp3 download", KeywordForm::Exact, "(mp3+download)"},
        ConvertCase{"a  b", KeywordForm::Any, "a |  | b"},
        ConvertCase{" a ", KeywordForm::All, "+a+"},
        ConvertCase{"  ", KeywordForm::Logic, " -  - "}, ConvertCase{"", KeywordForm::Exact, "()"},
        ConvertCase{"", KeywordForm::All, ""}, ConvertCase{"a\tb+c", KeywordForm::All, "a\tb+c"},
        // GBK "中文 歌曲": multi-byte characters pass intact.
        ConvertCase{"\xd6\xd0\xce\xc4 \xb8\xe8\xc7\xfa", KeywordForm::All,
                    "\xd6\xd0\xce\xc4+\xb8\xe8\xc7\xfa"}));

TEST(KeywordForm, NamesOfTheCommandLine)
{
    EXPECT_EQ(Keyword::formFromName("all"), KeywordForm::All);
    EXPECT_EQ(Keyword::formFromName("any"), KeywordForm::Any);
    EXPECT_EQ(Keyword::formFromName("logic"), KeywordForm::Logic);
    EXPECT_EQ(Keyword::formFromName("exact"), KeywordForm::Exact);
    EXPECT_FALSE(Keyword::formFromName("ALL").has_value());
    EXPECT_FALSE(Keyword::formFromName("").has_value());
}

TEST(Keyword, EscapeKeepsQueryValuesWhole)
{
    EXPECT_EQ(Keyword::escape("c++ c# a&b 100%"), "c%2B%2B c%23 a%26b 100%25");
    // Blanks are left for the keyword form; GBK bytes and other characters pass.
    EXPECT_EQ(Keyword::escape(" \xc4\xe3 (x)=?/ "), " \xc4\xe3 (x)=?/ ");
    EXPECT_EQ(Keyword::forRequest("C++ 教程", KeywordForm::All), "C%2B%2B+教程");
}
