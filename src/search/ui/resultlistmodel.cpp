// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/ui/resultlistmodel.h"

#include "platform/ansicodec.h"

#include <QFont>
#include <algorithm>

// Holds a result list for a Qt view: engine answers are queued by enqueue and taken in by a
// zero-interval single-shot timer, at most BatchRows per turn of the event loop. Each batch goes
// to MergedResults::prepare, which returns a plan, and apply commits it inside the model's insert
// notifications and then reports changed rows and resorts. Cells are kept as 8-bit text: display
// decodes them through Ansi, RawRole returns the bytes. flush, clear and appendRecords all settle
// the queue first, so rows never land out of turn.
ResultListModel::ResultListModel(const QStringList& headers, QObject* parent, bool merge)
    : QAbstractTableModel(parent), m_headers(headers), m_results(merge),
      m_columnCount(int(headers.size()))
{
    // With interval 0 the timer fires once control returns to the event loop, so several answers
    // that arrive before then start only one take.
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, &ResultListModel::takeBatch);
}

int ResultListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_results.size();
}

int ResultListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_results.size())
        return {};
    const ResultRow& row = m_results.row(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case RawRole: {
        // Column 0 is the caption and column k is cell k-1; value() gives an empty array for a
        // cell the row lacks, e.g. column 5 of a row with 3 cells.
        const QByteArray text = column == 0 ? row.caption : row.cells.value(column - 1);
        if (role == RawRole)
            return text;
        return Ansi::toUnicode(text);
    }
    case Qt::ForegroundRole:
        // Only the address column is coloured, and only once a valid colour is set; otherwise the
        // view's own colour is used.
        if (column == 0 && m_urlColor.isValid())
            return m_urlColor;
        return {};
    default:
        return {};
    }
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headerTitle(section);
    return {};
}

QString ResultListModel::headerTitle(int column) const
{
    return m_headers.value(column);
}

RecordList ResultListModel::recordList() const
{
    RecordList list{{}, m_columnCount, m_delimiter};
    list.rows.reserve(m_results.size());
    for (int i = 0; i < m_results.size(); ++i)
        list.rows.append(m_results.row(i));
    return list;
}

void ResultListModel::enqueue(const EngineRows& rows)
{
    // Empty answers are dropped here, so they never start the timer.
    if (rows.rows.isEmpty())
        return;
    m_pending.append(rows);
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void ResultListModel::enqueue(const ResultRow& row)
{
    EngineRows single;
    single.rows = {row};
    enqueue(single);
}

int ResultListModel::queued() const
{
    // Rows of the first answer that are already taken in are subtracted: answers of 5 and 3 rows
    // with offset 2 leave 6 queued.
    qsizetype count = -m_pendingOffset;
    for (const EngineRows& rows : m_pending)
        count += rows.rows.size();
    return int(count);
}

void ResultListModel::flush()
{
    // The timer is stopped before and after the loop, because takeBatch restarts it whenever rows
    // remain.
    m_flushTimer.stop();
    while (!m_pending.isEmpty())
        takeBatch();
    m_flushTimer.stop();
}

void ResultListModel::takeBatch()
{
    // The timer can still fire after flush or clear has emptied the queue.
    if (m_pending.isEmpty())
        return;
    // Answers of one engine and page that wait one after another go in together.
    const int slot = m_pending.first().slot;
    const int page = m_pending.first().page;
    QList<ResultRow> batch;
    // Answers are joined only while they share the first one's slot and page, up to BatchRows. Two
    // answers of 1500 and 800 rows of one engine and page give a batch of 1500 + 500 with offset
    // 500, and 300 rows on the next turn.
    while (!m_pending.isEmpty() && batch.size() < BatchRows && m_pending.first().slot == slot &&
           m_pending.first().page == page) {
        const QList<ResultRow>& rows = m_pending.first().rows;
        const qsizetype count =
            std::min<qsizetype>(BatchRows - batch.size(), rows.size() - m_pendingOffset);
        batch.append(rows.mid(m_pendingOffset, count));
        m_pendingOffset += count;
        if (m_pendingOffset >= rows.size()) {
            m_pending.removeFirst();
            m_pendingOffset = 0;
        }
    }
    // prepare only plans the placement; nothing reaches the list until apply commits it.
    apply(m_results.prepare(slot, page, batch));
    if (!m_pending.isEmpty())
        m_flushTimer.start();
}

void ResultListModel::apply(const MergedResults::Plan& plan)
{
    if (plan.count > 0) {
        // The commit sits between begin and end so views see exactly rows
        // insertAt..insertAt+count-1 appear; with count 0 it still runs, since the plan may only
        // change rows already listed.
        beginInsertRows({}, plan.insertAt, plan.insertAt + plan.count - 1);
        m_results.commit();
        endInsertRows();
    } else {
        m_results.commit();
    }
    if (plan.changed && m_results.size() > 0)
        emit dataChanged(index(0, 0), index(m_results.size() - 1, m_columnCount - 1));
    if (plan.reorder)
        resort();
    if (plan.count > 0)
        emit batchInserted(plan.insertAt, plan.insertAt + plan.count - 1);
}

void ResultListModel::resort()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes (selection, current row) are moved with their rows: moved[old row] is the
    // row's new place.
    const QModelIndexList from = persistentIndexList();
    const std::vector<int> moved = m_results.sort();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from)
        to.append(index(moved[size_t(old.row())], old.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ResultListModel::setOrder(MergedResults::Order order)
{
    // Queued rows are placed first so the new order covers every row; resorting happens only when
    // setOrder reports a change.
    flush();
    if (m_results.setOrder(order))
        resort();
}

void ResultListModel::clear()
{
    // The queue and timer are cleared before the reset so no batch of the last search lands after
    // it.
    m_pending.clear();
    m_pendingOffset = 0;
    m_flushTimer.stop();
    beginResetModel();
    m_results.clear();
    endResetModel();
}

void ResultListModel::removeRowList(QList<int> rows)
{
    // Sorted from high to low and deduplicated, so removing a run never shifts rows still to be
    // removed: {3,7,2,8,3} becomes 8,7,3,2 and removes 7..8, then 2..3.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Runs of neighbouring rows go at once, from the bottom up.
    for (qsizetype i = 0; i < rows.size();) {
        const int last = rows[i];
        int first = last;
        while (++i < rows.size() && rows[i] == first - 1)
            first = rows[i];
        // A run that reaches outside the list is skipped whole.
        if (first < 0 || last >= m_results.size())
            continue;
        beginRemoveRows({}, first, last);
        m_results.remove(first, last - first + 1);
        endRemoveRows();
    }
}

void ResultListModel::appendRecords(RecordList read)
{
    // Queued rows go in before the records read.
    flush();
    setColumnCount(read.columnCount);
    m_delimiter = read.delimiter;
    apply(m_results.preparePlain(read.rows));
}

void ResultListModel::setColumnCount(int count)
{
    // The column count only grows: with 5 columns, reading 7 inserts columns 5 and 6, and reading
    // 4 changes nothing.
    if (count <= m_columnCount)
        return;
    beginInsertColumns({}, m_columnCount, count - 1);
    m_columnCount = count;
    endInsertColumns();
}

void ResultListModel::setUrlColor(const QColor& color)
{
    m_urlColor = color;
    // Only column 0 with the foreground role is reported, as that is the only cell the colour
    // changes.
    if (m_results.size() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::ForegroundRole});
}
