#include "search/ui/resultlistmodel.h"

#include "platform/ansicodec.h"

#include <QFont>

ResultListModel::ResultListModel(const QStringList& headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(headers)
{
    m_list.columnCount = int(headers.size());
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, &ResultListModel::flush);
}

int ResultListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_list.rows.size());
}

int ResultListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_list.columnCount;
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.rows.size())
        return {};
    const ResultRow& row = m_list.rows.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case RawRole: {
        const QByteArray text = column == 0 ? row.caption : row.cells.value(column - 1);
        if (role == RawRole)
            return text;
        return Ansi::toUnicode(text);
    }
    case Qt::ForegroundRole:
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

void ResultListModel::enqueue(const ResultRow& row)
{
    m_pending.append(row);
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void ResultListModel::flush()
{
    m_flushTimer.stop();
    if (m_pending.isEmpty())
        return;
    appendRows(std::exchange(m_pending, {}));
}

void ResultListModel::clear()
{
    m_pending.clear();
    m_flushTimer.stop();
    if (m_list.rows.isEmpty())
        return;
    beginResetModel();
    m_list.rows.clear();
    endResetModel();
}

void ResultListModel::appendRecords(RecordList read)
{
    flush();
    setColumnCount(read.columnCount);
    m_list.delimiter = read.delimiter;
    appendRows(std::move(read.rows));
}

void ResultListModel::appendRows(QList<ResultRow> rows)
{
    if (rows.isEmpty())
        return;
    const int first = int(m_list.rows.size());
    const int last = first + int(rows.size()) - 1;
    beginInsertRows({}, first, last);
    m_list.rows.append(std::move(rows));
    endInsertRows();
    emit rowsAppended(first, last);
}

void ResultListModel::setColumnCount(int count)
{
    if (count <= m_list.columnCount)
        return;
    beginInsertColumns({}, m_list.columnCount, count - 1);
    m_list.columnCount = count;
    endInsertColumns();
}

void ResultListModel::setUrlColor(const QColor& color)
{
    m_urlColor = color;
    if (!m_list.rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::ForegroundRole});
}
