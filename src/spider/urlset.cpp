// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/urlset.h"

#include "spider/sortedurlset.h"

#include <cstring>

namespace {

constexpr quint64 Ones = 0x0101010101010101ull;

// Eight bytes with their ASCII lower-case letters made capitals, all others kept.
inline quint64 folded(quint64 x)
{
    const quint64 low7 = x & (Ones * 0x7f);
    const quint64 fromA = low7 + Ones * (0x80 - 'a');     // top bit set where the byte is >= 'a'
    const quint64 pastZ = low7 + Ones * (0x80 - 'z' - 1); // top bit set where it is > 'z'
    const quint64 letters = fromA & ~pastZ & ~x & (Ones * 0x80);
    return x ^ (letters >> 2); // 0x80 >> 2 is the case bit
}

inline quint64 mixed(quint64 h, quint64 x)
{
    h = (h ^ x) * 0x9e3779b97f4a7c15ull;
    return h ^ (h >> 29);
}

} // namespace

size_t UrlSet::Hash::operator()(const QByteArray& s) const
{
    // Eight case-folded bytes at a time: equal addresses in any case hash alike.
    const char* p = s.constData();
    const qsizetype n = s.size();
    quint64 h = quint64(n);
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 x;
        std::memcpy(&x, p + i, 8);
        h = mixed(h, folded(x));
    }
    if (i < n) {
        quint64 x = 0;
        std::memcpy(&x, p + i, size_t(n - i));
        h = mixed(h, folded(x));
    }
    return size_t(h);
}

bool UrlSet::Equal::operator()(const QByteArray& a, const QByteArray& b) const noexcept
{
    return a.size() == b.size() && SortedUrlSet::compare(a, b) == 0;
}
