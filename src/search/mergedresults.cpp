// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/mergedresults.h"

#include "search/textops.h"

#include <QSet>
#include <algorithm>
#include <climits>
#include <numeric>
#include <tuple>

namespace {

// Query parameters that only say where a visitor came from.
bool isTracking(const QByteArray& name)
{
    // Names are compared after lower-casing at 23, so the list holds only lower-case spellings,
    // and any name starting with "utm_" counts without being listed.
    static const QList<QByteArray> names = {"gclid",  "dclid",  "fbclid", "msclkid",
                                            "yclid",  "mc_cid", "mc_eid", "igshid",
                                            "_hsenc", "_hsmi",  "spm",    "_ga"};
    const QByteArray lower = name.toLower();
    return lower.startsWith("utm_") || names.contains(lower);
}

} // namespace

// With merge false, prepare() gives every row an empty key, so no row ever joins another entry.
MergedResults::MergedResults(bool merge) : m_merge(merge) {}

MergedResults::~MergedResults() = default;

QByteArray MergedResults::addressKey(const QByteArray& caption)
{
    QByteArray key = TextOps::trim(caption);
    const qsizetype scheme = key.indexOf("://");
    // A "://" counts as a scheme end only at positions 1 to 9, so one that appears later, for
    // example inside a query value, stays in the key.
    if (scheme > 0 && scheme < 10)
        key.remove(0, scheme + 3);
    if (key.size() > 4 && key.first(4).toLower() == "www.")
        key.remove(0, 4);
    QByteArray fragment;
    if (const qsizetype hash = key.indexOf('#'); hash >= 0) {
        fragment = key.mid(hash);
        key.truncate(hash);
        // The fragment stays part of the key, so "#a" and "#b" differ, but a bare "#" is dropped
        // so that "x#" equals "x".
        if (fragment == "#")
            fragment.clear();
    }
    QByteArray query;
    if (const qsizetype mark = key.indexOf('?'); mark >= 0) {
        QList<QByteArray> kept;
        for (const QByteArray& pair : key.mid(mark + 1).split('&')) {
            // Empty pairs from "&&" or a trailing "&" are dropped, and a pair without "=" is
            // judged by its whole text because left(-1) returns all of it.
            if (!pair.isEmpty() && !isTracking(pair.left(pair.indexOf('='))))
                kept.append(pair);
        }
        key.truncate(mark);
        // When every pair is dropped the "?" goes too, so "a.com/?utm_x=1" gives "a.com".
        if (!kept.isEmpty())
            query = '?' + kept.join('&');
    }
    // This runs after the query and fragment are cut off, so a slash that came before a "?" is
    // removed too.
    while (key.endsWith('/'))
        key.chop(1);
    // Host names are case-insensitive; paths are not.
    qsizetype hostEnd = key.indexOf('/');
    if (hostEnd < 0)
        hostEnd = key.size();
    return key.first(hostEnd).toLower() + key.mid(hostEnd) + query + fragment;
}

QByteArray MergedResults::joinedEngineCell(const QList<QByteArray>& cells)
{
    // Example: cells {"A", "", "B", "A", icon+"C"} give "A · B · C". Empty and repeated cells are
    // skipped, and repeats are compared byte for byte.
    static const QByteArray icon = "<IMG src=\"idx:1\">";
    QByteArray joined;
    QList<QByteArray> seen;
    for (const QByteArray& cell : cells) {
        if (cell.isEmpty() || seen.contains(cell))
            continue;
        seen.append(cell);
        if (joined.isEmpty()) {
            joined = cell;
            continue;
        }
        joined += " \xC2\xB7 "; // " · "
        // Only cells after the first lose a leading icon, so the joined cell can carry it only at
        // its start.
        joined += cell.startsWith(icon) ? cell.mid(icon.size()) : cell;
    }
    return joined;
}

// Returns true only when the order really changed and two or more listed entries exist; waiting
// entries are not counted.
bool MergedResults::setOrder(Order order)
{
    if (order == m_order)
        return false;
    m_order = order;
    return m_entries.size() > 1;
}

bool MergedResults::before(const Entry& a, const Entry& b) const
{
    const bool plainA = a.sources.isEmpty();
    const bool plainB = b.sources.isEmpty();
    if (plainA || plainB)
        return plainA == plainB ? a.sequence < b.sequence : plainB;
    // prepare() keeps sources sorted by page, slot and rank, so the first source is the one that
    // places the entry in engine order.
    const Source& sa = a.sources.first();
    const Source& sb = b.sources.first();
    if (m_order == Order::Combined) {
        const auto best = [](const Entry& e) {
            int rank = INT_MAX;
            for (const Source& source : e.sources)
                rank = std::min(rank, source.rank);
            return rank;
        };
        // More engines come first, which is why the count is negated. Example: an entry two
        // engines found at ranks 5 and 9 precedes one found by a single engine at rank 1.
        return std::make_tuple(-a.engines, best(a), sa.page, sa.slot, a.sequence) <
               std::make_tuple(-b.engines, best(b), sb.page, sb.slot, b.sequence);
    }
    // The sequence is unique per entry, so two distinct entries never compare equal.
    return std::make_tuple(sa.page, sa.slot, sa.rank, a.sequence) <
           std::make_tuple(sb.page, sb.slot, sb.rank, b.sequence);
}

void MergedResults::refresh(Entry& entry) const
{
    // Requires at least one source. The shown row copies the first source, and cell 1 of the first
    // source from each distinct slot is collected in source order.
    entry.shown = entry.sources.first().row;
    QList<QByteArray> cells;
    QSet<int> seen;
    for (const Source& source : std::as_const(entry.sources)) {
        if (seen.contains(source.slot))
            continue;
        seen.insert(source.slot);
        cells.append(source.row.cells.value(1));
    }
    entry.engines = int(seen.size());
    // Example: sources at slots 2, 0 and 2 give engines 2 and join two cells. A shown row with
    // fewer than two cells keeps its cells unchanged.
    if (entry.engines > 1 && entry.shown.cells.size() > 1)
        entry.shown.cells[1] = joinedEngineCell(cells);
}

MergedResults::Plan MergedResults::prepare(int slot, int page, const QList<ResultRow>& rows)
{
    Plan plan;
    m_waiting.clear();
    // The count per slot is created at 0 on first use and carries on across pages until clear(),
    // so the first row gives rank 1.
    int& rank = m_ranks[slot];
    for (const ResultRow& row : rows) {
        Source source{page, slot, ++rank, row};
        const QByteArray key = m_merge ? addressKey(row.caption) : QByteArray();
        // m_byKey also holds entries that are still waiting, so a repeated address within the same
        // rows joins the earlier waiting entry.
        if (Entry* entry = key.isEmpty() ? nullptr : m_byKey.value(key)) {
            // Among equal (page, slot, rank) keys, upper_bound puts the new source after the
            // existing ones.
            const auto at = std::upper_bound(entry->sources.begin(), entry->sources.end(), source,
                                             [](const Source& x, const Source& y) {
                                                 return std::tie(x.page, x.slot, x.rank) <
                                                        std::tie(y.page, y.slot, y.rank);
                                             });
            // A source that becomes first changes the shown row and the entry's place in engine
            // order.
            const bool leads = at == entry->sources.begin();
            entry->sources.insert(at, source);
            refresh(*entry);
            ++m_merged;
            // Merges into waiting entries are not reported, because those entries are not listed
            // yet. Combined order always reorders, since the engine count or the best rank may
            // have changed.
            if (!entry->waiting) {
                plan.changed = true;
                plan.reorder = plan.reorder || leads || m_order == Order::Combined;
            }
            continue;
        }
        auto entry = std::make_unique<Entry>();
        entry->key = key;
        entry->sources.append(source);
        entry->sequence = ++m_sequence;
        entry->waiting = true;
        refresh(*entry);
        // An empty key is never registered, so no later row can join this entry.
        if (!key.isEmpty())
            m_byKey.insert(key, entry.get());
        m_waiting.push_back(std::move(entry));
    }
    plan.count = int(m_waiting.size());
    if (plan.count == 0) {
        plan.insertAt = size();
    } else if (m_order == Order::Combined) {
        plan.insertAt = size();
        // In combined order the new block is appended and placed by sort() after commit().
        plan.reorder = true;
    } else {
        const Entry& first = *m_waiting.front();
        // The block goes where its first entry belongs in the listed entries. The others follow
        // it, since they share its page and slot and have higher ranks.
        plan.insertAt =
            int(std::upper_bound(m_entries.begin(), m_entries.end(), first,
                                 [this](const Entry& x, const auto& y) { return before(x, *y); }) -
                m_entries.begin());
    }
    // commit() uses this index, so m_entries must not change between prepare and commit.
    m_insertAt = plan.insertAt;
    return plan;
}

MergedResults::Plan MergedResults::preparePlain(const QList<ResultRow>& rows)
{
    m_waiting.clear();
    for (const ResultRow& row : rows) {
        auto entry = std::make_unique<Entry>();
        // The row is set directly because refresh() needs a source.
        entry->shown = row;
        entry->sequence = ++m_sequence;
        entry->waiting = true;
        m_waiting.push_back(std::move(entry));
    }
    Plan plan;
    plan.insertAt = m_insertAt = size();
    plan.count = int(m_waiting.size());
    return plan;
}

void MergedResults::commit()
{
    // Clearing the flags lets later prepare() calls report merges into these entries as changes.
    // Moving the unique_ptrs leaves the Entry pointers in m_byKey pointing at the same objects.
    for (const auto& entry : m_waiting)
        entry->waiting = false;
    m_entries.insert(m_entries.begin() + m_insertAt, std::make_move_iterator(m_waiting.begin()),
                     std::make_move_iterator(m_waiting.end()));
    m_waiting.clear();
}

std::vector<int> MergedResults::sort()
{
    std::vector<int> order(m_entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int x, int y) {
        return before(*m_entries[size_t(x)], *m_entries[size_t(y)]);
    });
    std::vector<int> newIndex(order.size());
    std::vector<std::unique_ptr<Entry>> sorted;
    sorted.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // Example: entries [A,B,C] sorted to order [2,0,1] give newIndex [1,2,0], so A goes to 1,
        // B to 2 and C to 0.
        newIndex[size_t(order[i])] = int(i);
        sorted.push_back(std::move(m_entries[size_t(order[i])]));
    }
    m_entries = std::move(sorted);
    return newIndex;
}

void MergedResults::remove(int first, int count)
{
    const auto begin = m_entries.begin() + first;
    const auto end = begin + count;
    for (auto it = begin; it != end; ++it) {
        const Entry* entry = it->get();
        // A key is erased only when it still maps to this entry, and a later row with that address
        // then starts a new entry.
        if (!entry->key.isEmpty() && m_byKey.value(entry->key) == entry)
            m_byKey.remove(entry->key);
    }
    m_entries.erase(begin, end);
}

void MergedResults::clear()
{
    m_entries.clear();
    m_waiting.clear();
    m_byKey.clear();
    m_ranks.clear();
    // m_sequence, m_order and m_merge are kept, so sequences keep rising across clears.
    m_merged = 0;
    m_insertAt = 0;
}
