// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/robotsrules.h"

#include <gtest/gtest.h>

namespace {

struct RobotsCase
{
    const char* text;
    const char* path;
    bool allowed;
};

TEST(RobotsRules, LongestMatchDecidesAndAllowWinsATie)
{
    const char* const agent = "Mozilla/5.0 (X11; Linux x86_64) Vantorin/6.0";
    const RobotsCase cases[] = {
        {"User-agent: *\nDisallow: /private\n", "/private/a.htm", false},
        {"User-agent: *\nDisallow: /private\n", "/public/a.htm", true},
        // An Allow inside a disallowed folder opens that part only.
        {"User-agent: *\nDisallow: /docs/\nAllow: /docs/pub/\n", "/docs/pub/a.htm", true},
        {"User-agent: *\nDisallow: /docs/\nAllow: /docs/pub/\n", "/docs/priv/a.htm", false},
        // The longer rule wins whatever its order.
        {"User-agent: *\nAllow: /a\nDisallow: /a/b\n", "/a/b/c.htm", false},
        {"User-agent: *\nAllow: /a/b\nDisallow: /a\n", "/a/b/c.htm", true},
        // Equal length: Allow wins.
        {"User-agent: *\nDisallow: /page\nAllow: /page\n", "/page.htm", true},
        {"User-agent: *\nDisallow: /*.gif$\n", "/x/pic.gif", false},
        {"User-agent: *\nDisallow: /*.gif$\n", "/x/pic.gif?v=2", true},
        {"User-agent: *\nDisallow:\n", "/anything", true},
        {"User-agent: *\nAllow:\nDisallow: /\n", "/anything", false},
        // Groups: ours by a part of the agent text, others ignored; a byte order mark and CRLF.
        {"User-agent: Other\nDisallow: /\n", "/a.htm", true},
        {"User-agent: vantorin\nDisallow: /mine\n", "/mine/a.htm", false},
        {"\xEF\xBB\xBFUser-agent: *\r\nDisallow: /x # comment\r\n", "/x/a.htm", false},
        {"User-agent: Other\nUser-agent: *\nDisallow: /shared\n", "/shared/a", false},
    };
    for (const RobotsCase& c : cases)
        EXPECT_EQ(RobotsRules::parse(c.text, agent).allows(c.path), c.allowed)
            << c.text << " -> " << c.path;
}

} // namespace
