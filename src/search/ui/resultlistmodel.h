// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/enginerun.h"
#include "search/mergedresults.h"
#include "search/recordfile.h"
#include "search/resultrow.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTimer>

// The rows of one result list (the main list or the news list) as a table: column 0 is the
// row's caption, column k its cell k. An engine's rows are queued when it answers and reach
// the list in batches once control returns to the event loop, each in its engine's place:
// a batch of an earlier engine is inserted above a later one's, and a selection stays on its
// row. In the main list a row whose address is listed already joins that row. The list's
// record-file state (column count, delimiter) lives here too.
class ResultListModel : public QAbstractTableModel
{
    Q_OBJECT
  public:
    enum Role { RawRole = Qt::UserRole + 1 }; // the cell's 8-bit text
    // Rows taken into the list per turn of the event loop.
    static constexpr int BatchRows = 2000;

    // headers: the titles of the list's columns (untitled ones are added by record files).
    // merge: rows of one address become one row.
    explicit ResultListModel(const QStringList& headers, QObject* parent = nullptr,
                             bool merge = false);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const ResultRow& row(int index) const { return m_results.row(index); }
    // Every engine's row for the address of the row, in engine order.
    const MergedResults::Entry& entry(int index) const { return m_results.at(index); }
    // The list as record files see it; rows still queued are not in it (call flush first).
    RecordList recordList() const;
    QString headerTitle(int column) const;
    // Rows that joined another row since the list was last cleared.
    int mergedRows() const { return m_results.mergedRows(); }

    // An engine's answer: its rows are placed when the batch is taken in.
    void enqueue(const EngineRows& rows);
    // A single row, as the first engine's next row.
    void enqueue(const ResultRow& row);
    int queued() const;
    // Takes every queued row in now.
    void flush();
    // Empties the list, dropping queued rows too; the columns and the delimiter stay.
    void clear();
    // Removes rows (any order, duplicates ignored).
    void removeRowList(QList<int> rows);

    MergedResults::Order order() const { return m_results.order(); }
    void setOrder(MergedResults::Order order);

    // An empty list with this list's columns and delimiter, for a record file to read into.
    RecordList readTarget() const { return {{}, m_columnCount, m_delimiter}; }
    // Appends the rows read into a readTarget() in one batch and takes its column count and
    // delimiter.
    void appendRecords(RecordList read);

    void setUrlColor(const QColor& color);

  signals:
    // After every batch of rows inserted (first..last).
    void batchInserted(int first, int last);

  private:
    void takeBatch();
    void apply(const MergedResults::Plan& plan);
    void resort();
    void setColumnCount(int count);

    QStringList m_headers;
    MergedResults m_results;
    int m_columnCount;
    char m_delimiter = 0;
    QList<EngineRows> m_pending;
    qsizetype m_pendingOffset = 0; // rows of the first pending answer already taken in
    QTimer m_flushTimer;
    QColor m_urlColor;
};
