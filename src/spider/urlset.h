// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <unordered_set>

// The addresses a scan has met. Two addresses are the same when they differ only in the case
// of ASCII letters, as SortedUrlSet compares them; found by hashing, since a scan asks once
// for every link it reads and never needs them in order.
class UrlSet
{
  public:
    // Inserts s unless present; true when it was absent.
    bool insertIfAbsent(const QByteArray& s) { return m_items.insert(s).second; }
    bool contains(const QByteArray& s) const { return m_items.count(s) != 0; }
    void clear() { m_items = {}; } // the table's memory goes as well
    qsizetype count() const { return qsizetype(m_items.size()); }

    // Not noexcept: the table then keeps each entry's hash beside it, and never hashes an
    // entry again to walk a bucket or to grow.
    struct Hash
    {
        size_t operator()(const QByteArray& s) const;
    };
    struct Equal
    {
        bool operator()(const QByteArray& a, const QByteArray& b) const noexcept;
    };

  private:
    std::unordered_set<QByteArray, Hash, Equal> m_items;
};
