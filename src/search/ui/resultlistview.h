// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>
#include <QTableView>

// Draws a cell's text on the row's first line, so that rows made taller for the detail line
// keep their cells at the top. Text is always plain.
class CellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Cells of this column that hold text are drawn underlined, as links.
    void setLinkColumn(int column) { m_linkColumn = column; }

  protected:
    // The background and selection across the whole cell, nothing else.
    void paintBackground(QPainter* painter, const QStyleOptionViewItem& option) const;
    // The cell's first line.
    static QRect lineRect(const QRect& cell);

  private:
    int m_linkColumn = -1;
};

// A cell whose text is the program's own mark-up (engine and marker cells): pictures from
// the list's picture list, coloured text, links.
class MarkupDelegate : public CellDelegate
{
    Q_OBJECT
  public:
    using CellDelegate::CellDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The link under pos in a cell drawn at rect; empty when there is none.
    QString linkAt(const QModelIndex& index, const QRect& rect, const QFont& font,
                   const QPoint& pos) const;
};

// A report-style list: whole-row selection, read-only, rows of fixed height (so a hundred
// thousand rows cost nothing to lay out), and an optional detail line under every row that
// shows one column's text, indented.
class ResultListView : public QTableView
{
    Q_OBJECT
  public:
    static constexpr int LineHeight = 18;
    static constexpr int DetailRowHeight = 48;
    static constexpr int DetailIndent = 20;
    static constexpr int DetailHeight = 25;

    explicit ResultListView(QWidget* parent = nullptr);

    // Columns whose cells are mark-up.
    void setMarkupColumns(const QList<int>& columns);
    // The column whose cells are addresses, drawn and clicked as links.
    void setLinkColumn(int column);
    void setColumnWidths(const QList<int>& widths);

    void setDetailColumn(int column) { m_detailColumn = column; }
    bool detailShown() const { return m_detailShown; }
    // Shows or hides the detail lines; the row height becomes 48 or 18.
    void setDetailShown(bool shown);
    void setDetailFont(const QFont& font);
    void setDetailColor(const QColor& color);
    QColor detailColor() const { return m_detailColor; }
    void setBackground(const QColor& color);
    int rowHeight() const;

  signals:
    // A link in a mark-up cell was clicked.
    void linkClicked(const QString& href);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QString linkAt(const QPoint& pos) const;

    CellDelegate* m_cells;
    MarkupDelegate* m_markup;
    int m_linkColumn = -1;
    QList<int> m_markupColumns;
    int m_detailColumn = -1;
    bool m_detailShown = false;
    QFont m_detailFont;
    QColor m_detailColor{128, 0, 128};
};
