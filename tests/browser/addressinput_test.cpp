// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/addressinput.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

namespace {

using AddressInput::Decision;

// One row of the table: the typed text, the expected kind of decision, and the expected address or
// search words.
struct InputCase
{
    const char* typed;
    Decision::Kind kind;
    const char* text;
};

class InterpretTest : public ::testing::TestWithParam<InputCase>
{
};

TEST_P(InterpretTest, OpensAddressesAndSearchesTheRest)
{
    const InputCase& c = GetParam();
    // The whole Decision is compared, kind and text together, and the typed text is printed so a
    // failure names its row.
    EXPECT_EQ(AddressInput::interpret(QString::fromUtf8(c.typed)),
              (Decision{c.kind, QString::fromUtf8(c.text)}))
        << c.typed;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Typed, InterpretTest, ::testing::Values(
    InputCase{"www.sina.com.cn", Decision::Open, "http://www.sina.com.cn"},
    InputCase{"  sina.com.cn/news?id=1  ", Decision::Open, "http://sina.com.cn/news?id=1"},
    InputCase{"localhost:8080", Decision::Open, "http://localhost:8080"},
    InputCase{"127.0.0.1:8080/a", Decision::Open, "http://127.0.0.1:8080/a"},
    InputCase{"新浪.中国", Decision::Open, "http://新浪.中国"},
    InputCase{"HTTPS://a.cn/", Decision::Open, "HTTPS://a.cn/"},
    InputCase{"file:///tmp/a.htm", Decision::Open, "file:///tmp/a.htm"},
    InputCase{"/tmp/a b.htm", Decision::Search, "/tmp/a b.htm"},
    InputCase{"/tmp/a.htm", Decision::Open, "file:///tmp/a.htm"},
    InputCase{"mp3", Decision::Search, "mp3"},
    InputCase{"mp3  download", Decision::Search, "mp3 download"},
    InputCase{"javascript:alert(1)", Decision::Search, "javascript:alert(1)"},
    InputCase{"JavaScript:alert(1)", Decision::Search, "JavaScript:alert(1)"},
    // A control character inside the scheme does not smuggle it through.
    InputCase{"java\tscript:alert(1)", Decision::Search, "java script:alert(1)"},
    InputCase{"\x01javascript:alert(1)", Decision::Search, "javascript:alert(1)"},
    InputCase{"data:text/html,<script>x</script>", Decision::Search, "data:text/html,<script>x</script>"},
    InputCase{"vbscript:x", Decision::Search, "vbscript:x"},
    InputCase{"a.cn\n", Decision::Open, "http://a.cn"},
    InputCase{"   ", Decision::Nothing, ""},
    InputCase{"\x07\x1b", Decision::Nothing, ""}));
// clang-format on

TEST(AddressInput, SearchAddressEncodesTheWords)
{
    // The ampersand is percent-encoded, the space becomes a plus sign and the Chinese character
    // becomes its UTF-8 bytes; the suffix is added after the words without encoding.
    EXPECT_EQ(AddressInput::searchAddress("http://s/?q=", "&x=1", "a&b 新"),
              "http://s/?q=a%26b+%E6%96%B0&x=1");
}

// typedUrlsWith puts the new address first, drops any older copy of it and keeps at most 25
// entries.
TEST(TypedUrls, NewestFirstWithoutDoublesAtMost25)
{
    QList<QByteArray> history;
    for (int i = 0; i < 25; ++i)
        history.append("http://h" + QByteArray::number(i) + "/");
    // h7 is already listed, so it moves to the front and the size stays at 25.
    const QList<QByteArray> moved = Registry::typedUrlsWith(history, "http://h7/");
    EXPECT_EQ(moved.size(), 25);
    EXPECT_EQ(moved.first(), "http://h7/");
    EXPECT_EQ(moved.count("http://h7/"), 1);
    // A new address pushes out the oldest entry, h24, so h23 ends the list.
    const QList<QByteArray> added = Registry::typedUrlsWith(history, "http://new/");
    EXPECT_EQ(added.size(), 25);
    EXPECT_EQ(added.first(), "http://new/");
    EXPECT_EQ(added.last(), "http://h23/");
    // An empty address leaves the history exactly as it was.
    EXPECT_EQ(Registry::typedUrlsWith(history, ""), history);
}

} // namespace
