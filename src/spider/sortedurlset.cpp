// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/sortedurlset.h"

#include <algorithm>
#include <cstring>

namespace {

inline unsigned char folded(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? u - ('a' - 'A') : u;
}

} // namespace

int SortedUrlSet::compare(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char* x = a.constData();
    const char* y = b.constData();
    qsizetype i = 0;
    while (i < n) {
        // URLs of one scan share long beginnings: equal bytes are passed eight at a time, and
        // only a differing byte is folded.
        while (i + 8 <= n && std::memcmp(x + i, y + i, 8) == 0)
            i += 8;
        while (i < n && x[i] == y[i])
            ++i;
        if (i == n)
            break;
        const unsigned char p = folded(x[i]);
        const unsigned char q = folded(y[i]);
        if (p != q)
            return p < q ? -1 : 1;
        ++i;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SortedUrlSet::find(const QByteArray& s, bool insert)
{
    if (insert)
        return !m_items.insert(s).second;
    return contains(s);
}

void SortedUrlSet::assign(const QList<QByteArray>& items)
{
    m_items.clear();
    for (const QByteArray& s : items)
        if (!s.isEmpty())
            m_items.insert(s);
}
