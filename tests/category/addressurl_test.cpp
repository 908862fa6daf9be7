// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "category/addressurl.h"
#include "platform/ansicodec.h"

#include <gtest/gtest.h>

namespace {

// Switches the code page for one test.
struct CodePage
{
    // Sets the ANSI code page for the object's lifetime; the destructor restores the default by
    // setting an empty name.
    explicit CodePage(const QByteArray& name) { Ansi::setCodecName(name); }
    ~CodePage() { Ansi::setCodecName({}); }
};

} // namespace

TEST(AddressToUrl, GbkKeywordReachesTheServiceAsUtf8)
{
    // The query bytes are read as GBK and sent on as UTF-8 percent escapes, while the other
    // parameter x=1 stays as it was.
    CodePage gbk("GBK");
    // "你好" in GBK.
    const QUrl url = CategorySearch::addressToUrl("https://s.example/?q=\xc4\xe3\xba\xc3&x=1");
    EXPECT_EQ(url.toEncoded(), "https://s.example/?q=%E4%BD%A0%E5%A5%BD&x=1");
}

TEST(AddressToUrl, KeywordFormsAndEscapes)
{
    CodePage utf8("UTF-8");
    // Blanks and "|" are escaped, parentheses and "+" are kept, and escapes already in the address
    // are not escaped a second time.
    EXPECT_EQ(CategorySearch::addressToUrl("https://s.example/?q=a | b").toEncoded(),
              "https://s.example/?q=a%20%7C%20b");
    EXPECT_EQ(CategorySearch::addressToUrl("https://s.example/?q=(a+b)").toEncoded(),
              "https://s.example/?q=(a+b)");
    EXPECT_EQ(CategorySearch::addressToUrl("https://s.example/?q=x&w=%E4%B8%8B").toEncoded(),
              "https://s.example/?q=x&w=%E4%B8%8B");
}

TEST(AddressToUrl, LocalPageBecomesAFileUrl)
{
    CodePage utf8("UTF-8");
    const QString path = QStringLiteral("/opt/万能/help.htm");
    // localAddress followed by addressToUrl turns a path with non-ASCII folder names into a file
    // URL that gives back the same path.
    const QUrl url = CategorySearch::addressToUrl(CategorySearch::localAddress(path));
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), path);
}
