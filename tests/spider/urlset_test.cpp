// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/urlset.h"

#include <gtest/gtest.h>

// The visited set hashes eight bytes at a time with the letters folded: two addresses are one
// exactly when they differ in the case of ASCII letters only, wherever that falls (in a full
// block or the short tail), and bytes that differ by the case bit without being letters stay
// apart.
TEST(UrlSet, AddressesDifferingOnlyInLetterCaseAreOne)
{
    const QByteArray site = "http://127.0.0.1:8080/p/";
    struct Case
    {
        QByteArray first, second;
        bool same;
    };
    const Case cases[] = {
        {site + "a.gif", site + "A.GIF", true},
        {"HTTP://X.ORG/ABCDEFGH", "http://x.org/abcdefgh", true}, // whole blocks
        {site + "abcdefghi", site + "abcdefghI", true},           // the tail
        {site + "a.gif", site + "b.gif", false},
        {site + "a.gif", site + "a.gi", false},
        {site + "@", site + "`", false}, // '@' and '`' differ by the case bit only
        {site + "[x]", site + "{x}", false},
        {site + "\xc1", site + "\xe1", false}, // no folding above ASCII
        {site + QByteArray(1, '\0'), site + " ", false},
    };
    for (const Case& c : cases) {
        UrlSet set;
        EXPECT_TRUE(set.insertIfAbsent(c.first));
        EXPECT_EQ(!set.insertIfAbsent(c.second), c.same) << c.first.constData();
        EXPECT_TRUE(set.contains(c.second));
        EXPECT_EQ(set.count(), c.same ? 1 : 2) << c.first.constData();
    }
}
