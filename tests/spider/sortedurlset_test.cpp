// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/sortedurlset.h"

#include <gtest/gtest.h>

// Addresses of one site share long beginnings; the order must not depend on where in them the
// first difference, or a difference of case only, falls.
TEST(SortedUrlSet, ComparesLongAddressesByTheirFirstDifferenceIgnoringCase)
{
    const QByteArray site = "http://127.0.0.1:8080/p/";
    struct Case
    {
        QByteArray a, b;
        int sign;
    };
    const Case cases[] = {
        {site + "1.html", site + "1.html", 0},
        {site + "1.html", site + "2.html", -1},
        {site + "12.html", site + "1.html", 1}, // '2' after '.'
        {site + "a.html", site + "B.html", -1}, // A before B whatever the case
        {site + "ABCDEFGH.html", site + "abcdefgh.html", 0},
        {site + "abcdefgh.htmL", site + "ABCDEFGH.HTML", 0}, // a case difference past a block
        {site + "abcdefgh_x", site + "ABCDEFGH_y", -1},
        {"HTTP://X/" + QByteArray(40, 'q'), "http://x/" + QByteArray(40, 'Q') + "r", -1},
        {site + "[", site + "a", 1}, // '[' sorts after 'A'
        {site + "_", site + "Z", 1},
        {site, site + "x", -1}, // a prefix first
    };
    for (const Case& c : cases) {
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        EXPECT_EQ(sign(SortedUrlSet::compare(c.a, c.b)), c.sign)
            << c.a.constData() << " " << c.b.constData();
        EXPECT_EQ(sign(SortedUrlSet::compare(c.b, c.a)), -c.sign) << c.a.constData();
    }
}
