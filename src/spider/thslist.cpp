/*
 * Keeps byte strings sorted in a vector under a case-folding order and finds them by binary
 * search; an insertion shifts every later item along.
 */
#include "spider/thslist.h"

#include <algorithm>

namespace {

inline unsigned char folded(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? u - ('a' - 'A') : u;
}

} // namespace

// Only ASCII a to z fold. So "abc" against "ABD" compares C with D and gives -1, while "ab" and
// "AB" give 0 and count as one entry.
int TMFStringList::compare(const QByteArray& a, const QByteArray& b)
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

// Returns the first index whose item is not below s, or count() when every item is below it.
qsizetype TMFStringList::lowerBound(const QByteArray& s) const
{
    qsizetype lo = 0;
    qsizetype hi = count();
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (compare(m_items[size_t(mid)], s) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

bool TMFStringList::find(const QByteArray& s, qsizetype* pos, bool insert)
{
    const qsizetype at = lowerBound(s);
    const bool found = at < count() && compare(m_items[size_t(at)], s) == 0;
    if (!found && insert)
        m_items.insert(m_items.begin() + at, s);
    if (pos)
        *pos = at;
    return found;
}

bool TMFStringList::contains(const QByteArray& s) const
{
    const qsizetype at = lowerBound(s);
    return at < count() && compare(m_items[size_t(at)], s) == 0;
}

// Duplicates are kept, including entries that differ only in case. The stable sort leaves them in
// input order, and lowerBound finds the first of them.
void TMFStringList::assign(const QList<QByteArray>& items)
{
    m_items.clear();
    for (const QByteArray& s : items)
        if (!s.isEmpty())
            m_items.push_back(s);
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const QByteArray& a, const QByteArray& b) { return compare(a, b) < 0; });
}
