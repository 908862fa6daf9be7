// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <set>

// A string list that keeps itself sorted and finds by halving. Letters compare without regard
// to case (a..z as A..Z), all other bytes by value; a prefix sorts before the longer string.
// Kept as a balanced tree: a scan's visited set grows to tens of thousands of URLs, and
// inserting into the middle of an array would move half of it every time.
class SortedUrlSet
{
  public:
    static int compare(const QByteArray& a, const QByteArray& b);
    struct Less
    {
        bool operator()(const QByteArray& a, const QByteArray& b) const
        {
            return compare(a, b) < 0;
        }
    };
    using const_iterator = std::set<QByteArray, Less>::const_iterator;

    // True when s is present; with insert, an absent s is added.
    bool find(const QByteArray& s, bool insert = false);
    bool contains(const QByteArray& s) const { return m_items.count(s) != 0; }
    // Inserts s unless present; true when it was absent.
    bool insertIfAbsent(const QByteArray& s) { return !find(s, true); }

    // Replaces the contents: empty strings dropped, the rest sorted.
    void assign(const QList<QByteArray>& items);
    void clear() { m_items.clear(); }
    qsizetype count() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    QList<QByteArray> toList() const { return QList<QByteArray>(begin(), end()); }

  private:
    std::set<QByteArray, Less> m_items;
};
