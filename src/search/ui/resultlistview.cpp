// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/ui/resultlistview.h"

#include "search/ui/markup.h"
#include "search/ui/resultlistmodel.h"
#include "shell/icons.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int ImageSize = 16;
constexpr int ImageAdvance = 18;
constexpr int Padding = 3;

// Where each piece of a mark-up cell lies on its first line.
QList<QRect> layoutPieces(const QList<Markup::Piece>& pieces, const QRect& line,
                          const QFontMetrics& metrics)
{
    // Pieces are laid left to right from Padding inside the line, each as tall as the line; a
    // picture takes ImageAdvance and text takes its width in the given font. For example, with the
    // line's left edge at 100, a picture then text 20 pixels wide gives rects at x 103 (width 18)
    // and x 121 (width 20). The rects are not cut to the cell, so later pieces may lie past its
    // right edge.
    QList<QRect> rects;
    int x = line.left() + Padding;
    for (const Markup::Piece& piece : pieces) {
        const int width = piece.kind == Markup::Piece::Image
                              ? ImageAdvance
                              : metrics.horizontalAdvance(piece.text);
        rects.append(QRect(x, line.top(), width, line.height()));
        x += width;
    }
    return rects;
}

QFont linkFont(QFont font)
{
    font.setUnderline(true);
    return font;
}

} // namespace

// Cuts the cell to its first LineHeight pixels. A 48-pixel row with the detail line shown gives
// its top 18 pixels; an 18-pixel row is unchanged.
QRect CellDelegate::lineRect(const QRect& cell)
{
    QRect line = cell;
    line.setHeight(qMin(cell.height(), ResultListView::LineHeight));
    return line;
}

void CellDelegate::paintBackground(QPainter* painter, const QStyleOptionViewItem& option) const
{
    // With its text, icon and focus flags removed, the style's item drawing leaves only the panel
    // and selection over the whole cell, so the text can then be drawn in a smaller rect.
    QStyleOptionViewItem background(option);
    background.text.clear();
    background.icon = QIcon();
    background.features &=
        ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
    background.state &= ~QStyle::State_HasFocus;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // Dropping the focus flag keeps the style from drawing a focus frame around the one current
    // cell of a selected row.
    opt.state &= ~QStyle::State_HasFocus;
    if (index.column() == m_linkColumn && !opt.text.isEmpty())
        opt.font.setUnderline(true);
    // Rows of normal height are drawn as usual. Taller rows get their background over the whole
    // cell and their text in the first line only, which leaves the lower part for the detail line
    // that paintEvent draws.
    if (opt.rect.height() <= ResultListView::LineHeight) {
        QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    paintBackground(painter, opt);
    opt.rect = lineRect(opt.rect);
    QStyledItemDelegate::paint(painter, opt, index);
}

void MarkupDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    paintBackground(painter, opt);

    // The mark-up is parsed again on each paint. The style never draws this text itself, because
    // paintBackground cleared it.
    const QList<Markup::Piece> pieces = Markup::parse(opt.text);
    const QRect line = lineRect(opt.rect);
    const QList<QRect> rects = layoutPieces(pieces, line, QFontMetrics(opt.font));
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor plain = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

    painter->save();
    // Pieces running past the cell are cut at its edge. The loop stops at the first piece that
    // starts beyond the right edge, because every later piece lies further right.
    painter->setClipRect(opt.rect);
    for (int i = 0; i < pieces.size(); ++i) {
        const Markup::Piece& piece = pieces.at(i);
        const QRect& rect = rects.at(i);
        if (rect.left() > opt.rect.right())
            break;
        if (piece.kind == Markup::Piece::Image) {
            // The picture is centred in the line: (18 - 16) / 2 puts it 1 pixel below the line's
            // top.
            const QRect image(rect.left(), rect.top() + (rect.height() - ImageSize) / 2, ImageSize,
                              ImageSize);
            Icons::legendImage(piece.image).paint(painter, image);
            continue;
        }
        painter->setFont(piece.href.isEmpty() ? opt.font : linkFont(opt.font));
        // On a selected row a piece's own colour gives way to the highlighted text colour, so the
        // text stays readable on the selection.
        painter->setPen(piece.color.isValid() && !selected ? piece.color : plain);
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece.text);
    }
    painter->restore();
}

QString MarkupDelegate::linkAt(const QModelIndex& index, const QRect& rect, const QFont& font,
                               const QPoint& pos) const
{
    // Parses and lays out the pieces in the same way paint does, so hit areas match the drawn
    // pieces as long as font is the one the cell was drawn with. The point must lie in both the
    // piece and the cell, because pieces can lie past the cell. The first link piece that matches
    // wins.
    const QList<Markup::Piece> pieces = Markup::parse(index.data().toString());
    const QList<QRect> rects = layoutPieces(pieces, lineRect(rect), QFontMetrics(font));
    for (int i = 0; i < pieces.size(); ++i)
        if (!pieces.at(i).href.isEmpty() && rects.at(i).contains(pos) && rect.contains(pos))
            return pieces.at(i).href;
    return {};
}

ResultListView::ResultListView(QWidget* parent)
    : QTableView(parent), m_cells(new CellDelegate(this)), m_markup(new MarkupDelegate(this))
{
    // m_cells draws every column by default; setMarkupColumns puts m_markup on chosen columns.
    setItemDelegate(m_cells);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Mouse tracking sends moves without a button held, which mouseMoveEvent needs to switch the
    // cursor over links.
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->hide();
    // With Fixed sections every row takes the default size, so setDetailShown changes all rows at
    // once and no row is measured on its own.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(LineHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The detail line uses the view's own font until setDetailFont is called.
    m_detailFont = font();
}

void ResultListView::setMarkupColumns(const QList<int>& columns)
{
    // Columns that were mark-up before fall back to the default delegate, so a column left out of
    // the new list is no longer drawn as mark-up.
    for (int column : std::as_const(m_markupColumns))
        setItemDelegateForColumn(column, nullptr);
    m_markupColumns = columns;
    for (int column : columns)
        setItemDelegateForColumn(column, m_markup);
}

void ResultListView::setLinkColumn(int column)
{
    // Kept here for hit testing and in the cell delegate for underlining; both must agree.
    m_linkColumn = column;
    m_cells->setLinkColumn(column);
    viewport()->update();
}

void ResultListView::setColumnWidths(const QList<int>& widths)
{
    // Widths apply to columns 0, 1, 2 and so on in order; columns beyond the list keep their
    // width.
    for (int i = 0; i < widths.size(); ++i)
        setColumnWidth(i, widths.at(i));
}

void ResultListView::setDetailShown(bool shown)
{
    m_detailShown = shown;
    // 48 holds the 18-pixel first line, the 25-pixel detail line and 5 spare pixels.
    verticalHeader()->setDefaultSectionSize(shown ? DetailRowHeight : LineHeight);
    viewport()->update();
}

int ResultListView::rowHeight() const
{
    // The default section size is every row's height because the sections are Fixed.
    return verticalHeader()->defaultSectionSize();
}

void ResultListView::setDetailFont(const QFont& font)
{
    m_detailFont = font;
    viewport()->update();
}

void ResultListView::setDetailColor(const QColor& color)
{
    m_detailColor = color;
    viewport()->update();
}

void ResultListView::setBackground(const QColor& color)
{
    QPalette palette = this->palette();
    // Base is the role the view fills behind its cells.
    palette.setColor(QPalette::Base, color);
    setPalette(palette);
}

void ResultListView::paintEvent(QPaintEvent* event)
{
    // Cells are drawn first, and the detail lines are then painted on top of them straight onto
    // the viewport.
    QTableView::paintEvent(event);
    if (!m_detailShown || m_detailColumn < 0 || !model() || model()->rowCount() == 0)
        return;
    QPainter painter(viewport());
    painter.setFont(m_detailFont);
    const int first = rowAt(0);
    // rowAt gives -1 when the bottom pixel is below the last row, and the last row is then taken;
    // when even the top pixel hits no row, nothing is drawn.
    int last = rowAt(viewport()->height() - 1);
    if (last < 0)
        last = model()->rowCount() - 1;
    if (first < 0)
        return;
    // Follows horizontal scrolling and spans every column, not just the detail column. With a
    // header 960 wide the text is 940 wide and starts 20 pixels right of column 0's left edge.
    const int left = -horizontalOffset() + DetailIndent;
    const int width = qMax(0, horizontalHeader()->length() - DetailIndent);
    const QFontMetrics metrics(m_detailFont);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, m_detailColumn);
        // Starts LineHeight below the row's top, under the cells' first line.
        const QRect rect(left, rowViewportPosition(row) + LineHeight, width, DetailHeight);
        const bool selected = selectionModel() && selectionModel()->isRowSelected(row, {});
        painter.setPen(selected ? palette().color(QPalette::HighlightedText) : m_detailColor);
        // Text that is too long is elided at the right to fit the width.
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(index.data().toString(), Qt::ElideRight, width));
    }
}

QString ResultListView::linkAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {};
    // The link column's text is the address itself, so the trimmed cell text is returned as the
    // link.
    if (index.column() == m_linkColumn) {
        // Only the text itself is the link, not the blank rest of the cell.
        const QString text = index.data().toString();
        QFont underlined = font();
        underlined.setUnderline(true);
        const QRect cell = visualRect(index);
        // Measured in the underlined font that the delegate draws with, plus Padding on each side
        // and capped at the cell. For example, text 150 pixels wide in a 200-pixel cell gives a
        // 156-pixel hit area.
        const int width = QFontMetrics(underlined).horizontalAdvance(text) + 2 * Padding;
        const QRect line(cell.left(), cell.top(), qMin(width, cell.width()),
                         qMin(cell.height(), LineHeight));
        return line.contains(pos) ? text.trimmed() : QString();
    }
    // Other columns have links only when they are mark-up columns, which are tested against the
    // view's own font.
    if (!m_markupColumns.contains(index.column()))
        return {};
    return m_markup->linkAt(index, visualRect(index), font(), pos);
}

void ResultListView::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event);
    if (linkAt(event->position().toPoint()).isEmpty())
        viewport()->unsetCursor();
    else
        viewport()->setCursor(Qt::PointingHandCursor);
}

void ResultListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handles the release first, so the row is selected before linkClicked is emitted.
    // Only the release position is tested, not where the press was.
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QString href = linkAt(event->position().toPoint());
    if (!href.isEmpty())
        emit linkClicked(href);
}
