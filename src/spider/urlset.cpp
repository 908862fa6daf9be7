// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/urlset.h"

#include "spider/sortedurlset.h"

namespace {

inline unsigned char folded(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? u - ('a' - 'A') : u;
}

} // namespace

size_t UrlSet::Hash::operator()(const QByteArray& s) const
{
    // FNV-1a over the case-folded bytes: equal addresses in any case hash alike.
    size_t h = 14695981039346656037ull;
    for (const char c : s) {
        h ^= folded(c);
        h *= 1099511628211ull;
    }
    return h;
}

bool UrlSet::Equal::operator()(const QByteArray& a, const QByteArray& b) const noexcept
{
    return a.size() == b.size() && SortedUrlSet::compare(a, b) == 0;
}
