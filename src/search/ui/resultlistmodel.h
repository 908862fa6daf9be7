#pragma once

#include "search/recordfile.h"
#include "search/resultrow.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTimer>

// The rows of one result list (the main list or the news list) as a table: column 0 is the
// row's caption, column k its cell k. Rows from workers are queued and appended in batches
// once control returns to the event loop, so a flood of rows costs one insertion per batch.
// The list's record-file state (column count, delimiter) lives here too.
class ResultListModel : public QAbstractTableModel
{
    Q_OBJECT
  public:
    enum Role { RawRole = Qt::UserRole + 1 }; // the cell's 8-bit text

    // headers: the titles of the list's columns (untitled ones are added by record files).
    explicit ResultListModel(const QStringList& headers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    const ResultRow& row(int index) const { return m_list.rows.at(index); }
    // The list as record files see it; rows still queued are not in it (call flush first).
    const RecordList& recordList() const { return m_list; }
    QString headerTitle(int column) const;

    // A worker's row: appended when the batch is flushed.
    void enqueue(const ResultRow& row);
    int queued() const { return int(m_pending.size()); }
    // Appends the queued rows now.
    void flush();
    // Empties the list, dropping queued rows too; the columns and the delimiter stay.
    void clear();
    // An empty list with this list's columns and delimiter, for a record file to read into.
    RecordList readTarget() const { return {{}, m_list.columnCount, m_list.delimiter}; }
    // Appends the rows read into a readTarget() in one batch and takes its column count and
    // delimiter.
    void appendRecords(RecordList read);

    void setUrlColor(const QColor& color);

  signals:
    // After every batch of appended rows.
    void rowsAppended(int first, int last);

  private:
    void appendRows(QList<ResultRow> rows);
    void setColumnCount(int count);

    QStringList m_headers;
    RecordList m_list;
    QList<ResultRow> m_pending;
    QTimer m_flushTimer;
    QColor m_urlColor;
};
