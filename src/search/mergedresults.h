// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/resultrow.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <memory>
#include <vector>

// The rows of one search, one entry per address: a row an engine finds whose address an
// entry already holds joins that entry instead of becoming a row of its own. Entries keep
// every engine's row (its source), show the first source's cells with an engine cell that
// names every engine, and are ordered by engine (page, then roster place, then the engine's
// own rank: the order the engines list them) or combined (entries more engines found first,
// then by the best rank any engine gave them). Adding happens in two steps, so that a model
// can announce the rows it inserts before they are there.
class MergedResults
{
  public:
    enum class Order { ByEngine, Combined };

    struct Source
    {
        int page = 1;
        int slot = 0;
        int rank = 0; // 1 for the engine's first row, counting on over its later pages
        ResultRow row;
    };

    struct Entry
    {
        QByteArray key;        // the address compared; empty: never merged
        QList<Source> sources; // in engine order; none for rows read from a record file
        ResultRow shown;
        quint64 sequence = 0; // adding order, the last tie-break
        int engines = 0;      // distinct engines among the sources
        bool waiting = false; // prepared, not yet committed
    };

    // Where the prepared rows go, and what else changed.
    struct Plan
    {
        int insertAt = 0;
        int count = 0;        // new entries, to be inserted at insertAt by commit()
        bool changed = false; // entries already listed took in rows
        bool reorder = false; // after commit() the entries must be sorted again
    };

    // merge false: every row is an entry of its own (the news list).
    explicit MergedResults(bool merge = true);
    ~MergedResults();

    // The address compared: without scheme, "www." and trailing "/", the host in lower case,
    // and without tracking parameters (utm_*, gclid, fbclid and the like). Empty for an empty
    // address.
    static QByteArray addressKey(const QByteArray& caption);
    // The engine cells of several engines as one: the first as it is, the others' links after
    // it, separated by " · ".
    static QByteArray joinedEngineCell(const QList<QByteArray>& cells);

    int size() const { return int(m_entries.size()); }
    const Entry& at(int index) const { return *m_entries[size_t(index)]; }
    const ResultRow& row(int index) const { return m_entries[size_t(index)]->shown; }
    // Rows that joined an entry since the last clear().
    int mergedRows() const { return m_merged; }

    Order order() const { return m_order; }
    // Sets the order; true when the entries must be sorted again (call sort()).
    bool setOrder(Order order);

    // Step one of adding an engine's rows of one page (in the engine's order): rows whose
    // address is listed join their entries at once; the others wait for commit().
    Plan prepare(int slot, int page, const QList<ResultRow>& rows);
    // Step two: inserts the waiting entries where the plan said.
    void commit();
    // Rows without an engine (a record file's), appended in order and never merged.
    Plan preparePlain(const QList<ResultRow>& rows);

    // Sorts the entries by the order; returns, for each old index, the new one.
    std::vector<int> sort();
    void remove(int first, int count);
    void clear();

  private:
    bool before(const Entry& a, const Entry& b) const;
    void refresh(Entry& entry) const;

    bool m_merge;
    Order m_order = Order::ByEngine;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::vector<std::unique_ptr<Entry>> m_waiting;
    int m_insertAt = 0;
    QHash<QByteArray, Entry*> m_byKey;
    QHash<int, int> m_ranks; // rows seen per roster place
    quint64 m_sequence = 0;
    int m_merged = 0;
};
