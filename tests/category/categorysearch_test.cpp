// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "category/categorysearch.h"
#include "category/categorytable.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// Halves keyed "section/key"; anything else reads as empty, as from a missing file.
struct FakeFile
{
    // Keys are "section/key", such as "Lycos/URL2".
    QMap<QByteArray, QByteArray> values; // "section/key" -> value
    // Records every lookup, so a test can show that nothing was read.
    mutable QList<QByteArray> asked;

    // The reader captures this, so the FakeFile must outlive every search that uses it.
    CategorySearch::HalvesReader reader() const
    {
        return [this](const QByteArray& section, const QByteArray& key) {
            asked.append(section + '/' + key);
            return values.value(section + '/' + key);
        };
    }
};

// Marks the listed indices in a list of the given size; for example, ({0, 1}, 3) gives true, true,
// false.
QList<bool> ticksOf(std::initializer_list<int> on, int size)
{
    QList<bool> ticks(size, false);
    for (int i : on)
        ticks[i] = true;
    return ticks;
}

} // namespace

TEST(CategoryTable, NineteenCategoriesWithTheirEngineCounts)
{
    // The number of engines in each of the 19 categories, in category order.
    const QList<int> expected = {10, 10, 7, 8, 6, 6, 6, 6, 3, 20, 11, 4, 4, 3, 10, 2, 6, 2, 12};
    ASSERT_EQ(CategoryTable::count(), 19);
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(CategoryTable::engineCaptions(i).size(), expected.at(i)) << i;
    EXPECT_EQ(CategoryTable::captions().at(9), QStringLiteral("网站搜索[中文]"));
    EXPECT_EQ(CategoryTable::captions().at(18), QStringLiteral("股票信息[中文]"));
}

TEST(CategoryTable, CaptionsKeepTheirInnerBlanks)
{
    // The padding blanks inside captions are part of the table and are kept.
    EXPECT_EQ(CategoryTable::engineCaptions(9).at(9), QStringLiteral("21CN  [简体]"));
    EXPECT_EQ(CategoryTable::engineCaptions(11).at(0), QStringLiteral("SoGua   [简体]"));
    EXPECT_EQ(CategoryTable::engineCaptions(12).at(3), QStringLiteral("东方网   [简体]"));
    EXPECT_EQ(CategoryTable::categories().at(1).engines.at(7).section, "SuperShareware");
}

struct TickCase
{
    int category;
    QList<bool> ticks;
};

class DefaultTicks : public testing::TestWithParam<TickCase>
{
};

TEST_P(DefaultTicks, ChoosingACategoryTicksItsColumn)
{
    // Each category has its own default ticks, and categories outside 0 to 18 give an empty list.
    EXPECT_EQ(CategoryTable::defaultTicks(GetParam().category), GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DefaultTicks,
    testing::Values(TickCase{0, ticksOf({0, 1, 2, 3, 4}, 10)}, TickCase{8, ticksOf({0, 1, 2}, 3)},
                    TickCase{9, ticksOf({0, 1, 2, 3}, 20)}, TickCase{15, ticksOf({0, 1}, 2)},
                    TickCase{16, ticksOf({0, 1, 2, 5}, 6)}, // fourth and fifth stay unticked
                    TickCase{18, ticksOf({0, 1, 2, 3, 4, 5}, 12)}, TickCase{-1, {}},
                    TickCase{19, {}}));

TEST(CategoryTable, StartStateTicksSixEnginesOfTheChineseSiteSearch)
{
    // The start state ticks six of category 9's twenty engines, while choosing category 9 ticks
    // four, so the two lists differ.
    EXPECT_EQ(CategoryTable::StartCategory, 9);
    EXPECT_EQ(CategoryTable::startTicks(), ticksOf({0, 1, 2, 3, 4, 5}, 20));
    EXPECT_NE(CategoryTable::startTicks(), CategoryTable::defaultTicks(9));
}

TEST(CategorySearch, AddressIsUrlKeywordUrl2Trimmed)
{
    // The URL, the keyword and URL2 are joined, then the blanks, tabs and line ends at both ends
    // of the whole address are trimmed.
    EXPECT_EQ(CategorySearch::engineAddress(" \thttp://a/?q=", "a+b", "&x=1 \r\n"),
              "http://a/?q=a+b&x=1");
    EXPECT_EQ(CategorySearch::engineAddress("", "kw", ""), "kw");
    // GBK bytes (all above 127) are never taken for blanks at the ends.
    EXPECT_EQ(CategorySearch::engineAddress("", "\xc4\xe3\xba\xc3", ""), "\xc4\xe3\xba\xc3");
    // Blanks inside the keyword (" | " form) stay.
    EXPECT_EQ(CategorySearch::engineAddress("u=", "a | b", ""), "u=a | b");
}

TEST(CategorySearch, TickedEnginesOpenInListOrder)
{
    FakeFile file;
    // Category 0: Yahoo, Lycos, Google, Excite, Hotbot ...
    file.values["Yahoo/URL"] = "http://y/?p=";
    file.values["Lycos/URL"] = "http://l/?q=";
    file.values["Lycos/URL2"] = "&x";
    file.values["Google/URL"] = "http://g/?q=";
    file.values["Hotbot/URL"] = "http://h/?q=";
    file.values["Go2Net/URL"] = "http://n/?q=";
    // Excite (index 3) is unticked and is skipped. An engine with no URL2 gives URL plus keyword,
    // and the order follows the engine list, not the ticks.
    const QList<QByteArray> got =
        CategorySearch::addresses(0, "a+b", ticksOf({0, 1, 2, 4, 9}, 10), file.reader());
    EXPECT_EQ(got, (QList<QByteArray>{"http://y/?p=a+b", "http://l/?q=a+b&x", "http://g/?q=a+b",
                                      "http://h/?q=a+b", "http://n/?q=a+b"}));
}

TEST(CategorySearch, StockQuoteTakesItsHalvesFromTwoSections)
{
    FakeFile file;
    file.values["stockstart/URL"] = "http://quote/";
    file.values["stockstart/URL2"] = ".wrong";
    file.values["stockstar/URL"] = "http://wrong/";
    file.values["stockstar/URL2"] = ".html";
    file.values["stockstar2/URL"] = "http://chart/";
    file.values["stockstar2/URL2"] = ".png";
    // The first stock engine reads URL from stockstart but URL2 from stockstar; the second reads
    // both halves from stockstar2.
    const QList<QByteArray> got =
        CategorySearch::addresses(18, "600000", ticksOf({0, 1}, 12), file.reader());
    EXPECT_EQ(got, (QList<QByteArray>{"http://quote/600000.html", "http://chart/600000.png"}));
}

TEST(CategorySearch, MissingHalvesGiveTheKeywordAlone)
{
    FakeFile file;
    // With both halves missing, the address is the trimmed keyword alone.
    EXPECT_EQ(CategorySearch::addresses(12, " kw ", ticksOf({1}, 4), file.reader()),
              QList<QByteArray>{"kw"});
}

TEST(CategorySearch, ShortTickListsAndBadCategoriesOpenNothingExtra)
{
    FakeFile file;
    file.values["sina/URL"] = "s=";
    // Ticks for two engines only: the third engine (sina) counts as unticked.
    EXPECT_TRUE(CategorySearch::addresses(9, "k", {false, false}, file.reader()).isEmpty());
    EXPECT_TRUE(CategorySearch::addresses(19, "k", QList<bool>(30, true), file.reader()).isEmpty());
    EXPECT_TRUE(CategorySearch::addresses(-1, "k", QList<bool>(30, true), file.reader()).isEmpty());
    // Ticks beyond the category's engines are ignored.
    EXPECT_EQ(CategorySearch::addresses(17, "k", QList<bool>(30, true), file.reader()).size(), 2);
}

TEST(CategorySearch, EmptyKeywordBoxDoesNothing)
{
    FakeFile file;
    // An empty box keeps the browser hidden and reads nothing from the file.
    const CategorySearch::Run run =
        CategorySearch::search("", KeywordForm::All, 9, CategoryTable::startTicks(), file.reader());
    EXPECT_FALSE(run.showBrowser);
    EXPECT_TRUE(run.addresses.isEmpty());
    EXPECT_TRUE(file.asked.isEmpty());
}

struct FormCase
{
    // typed is the raw box text, form is the keyword form, and address is what engine 2 of
    // category 9 (sina) should open.
    QByteArray typed;
    KeywordForm form;
    QByteArray address;
};

class SearchForms : public testing::TestWithParam<FormCase>
{
};

TEST_P(SearchForms, KeywordFormShapesEveryAddress)
{
    FakeFile file;
    file.values["sina/URL"] = "https://s/?q=";
    file.values["sina/URL2"] = "&c=news";
    QList<bool> ticks(20, false);
    // Only sina is ticked, so each run opens exactly one address.
    ticks[2] = true;
    const CategorySearch::Run run =
        CategorySearch::search(GetParam().typed, GetParam().form, 9, ticks, file.reader());
    EXPECT_TRUE(run.showBrowser);
    EXPECT_EQ(run.addresses, QList<QByteArray>{GetParam().address});
}

// The forms themselves are the keyword test's table; here one of them reaches the address, and
// what the category search adds: escaping, and blanks alone.
INSTANTIATE_TEST_SUITE_P(
    Table, SearchForms,
    testing::Values(FormCase{"a b", KeywordForm::Logic, "https://s/?q=a - b&c=news"},
                    // A box of blanks is not empty: it searches for the separators.
                    FormCase{"  ", KeywordForm::All, "https://s/?q=++&c=news"},
                    FormCase{"c++ c#", KeywordForm::All, "https://s/?q=c%2B%2B+c%23&c=news"},
                    FormCase{"\xc4\xe3 \xba\xc3", KeywordForm::All,
                             "https://s/?q=\xc4\xe3+\xba\xc3&c=news"}));

TEST(CategorySearch, SearchShowsTheBrowserEvenWithNothingTicked)
{
    FakeFile file;
    // A search with text shows the browser even when no engine is ticked; the blank in "a b"
    // becomes "+".
    const CategorySearch::Run none =
        CategorySearch::search("a b", KeywordForm::All, 9, QList<bool>(20, false), file.reader());
    EXPECT_TRUE(none.showBrowser);
    EXPECT_EQ(none.convertedKeyword, "a+b");
    EXPECT_TRUE(none.addresses.isEmpty());

    // The start state opens six tabs, in list order.
    const CategorySearch::Run start = CategorySearch::search(
        "k", KeywordForm::All, 9, CategoryTable::startTicks(), file.reader());
    // Even with an empty file, each of the six start ticks yields the bare keyword, so six
    // addresses come back.
    EXPECT_EQ(start.addresses.size(), 6);
}
