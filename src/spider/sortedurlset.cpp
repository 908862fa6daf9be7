#include "spider/sortedurlset.h"

#include <algorithm>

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
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = folded(a[i]);
        const unsigned char y = folded(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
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
