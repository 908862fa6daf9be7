// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/ui/enginereportdialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

EngineReportDialog::EngineReportDialog(const QString& title, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("engineReport"));
    setWindowTitle(title);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("engineReportSummary"));
    // Plain text, so a summary that contains "<" is never read as rich text.
    m_summary->setTextFormat(Qt::PlainText);
    // A long summary wraps instead of widening the dialog past the screen.
    m_summary->setWordWrap(true);
    // The four columns match the cells that setReports builds. The table has no rows until
    // setReports runs.
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("engineReportTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("引擎"), QStringLiteral("结果"),
                                        QStringLiteral("条数"), QStringLiteral("用时(毫秒)")});
    // The table is read-only, and a click selects the whole engine row.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close emits rejected, and the dialog closes through reject().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    // A stretch of 1 gives the table all of the extra height.
    layout->addWidget(m_table, 1);
    layout->addWidget(buttons);
    resize(560, 320);
}

void EngineReportDialog::setSummary(const QString& text)
{
    m_summary->setText(text);
}

void EngineReportDialog::setReports(const QList<EngineReport>& reports)
{
    // Each call replaces the whole contents: rows past the new count are dropped, and every cell
    // that is kept gets a new item.
    m_table->setRowCount(int(reports.size()));
    for (int row = 0; row < reports.size(); ++row) {
        const EngineReport& r = reports.at(row);
        // The cells follow the header order: name, outcome, row count, milliseconds.
        const QStringList cells = {r.displayName(), r.outcomeText(), QString::number(r.rows),
                                   QString::number(r.ms)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            // The count and time columns are right-aligned, so their digits line up.
            if (column >= 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The name cell's tooltip shows the engine's section key; the outcome cell shows the
            // detail only when there is one.
            if (column == 0)
                item->setToolTip(QString::fromLatin1(r.section));
            else if (column == 1 && !r.detail.isEmpty())
                item->setToolTip(r.detail);
            m_table->setItem(row, column, item);
        }
    }
    // Widths are fitted after every cell is filled, so they follow the longest new text.
    m_table->resizeColumnsToContents();
}
