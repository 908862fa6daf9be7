// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "cli/scriptoutput.h"

#include "search/textops.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Cli {

std::optional<Format> formatNamed(const QByteArray& name)
{
    if (name == "tsv")
        return Format::Tsv;
    if (name == "json")
        return Format::Json;
    return std::nullopt;
}

// Caption is the address and cell 0 the title. A news row takes its content from cell 1; a
// main-list row takes it from cell 3 and its engines from cell 1. QList::value yields an empty
// cell for an index past the end.
PlainRow plainRow(const ResultRow& row, ResultList list, const QList<QByteArray>& engines)
{
    PlainRow plain;
    plain.url = TextOps::trim(row.caption);
    plain.title = TextOps::trim(row.cells.value(0));
    if (list == ResultList::News) {
        plain.content = TextOps::trim(row.cells.value(1));
        plain.engines = engines;
        return plain;
    }
    plain.content = TextOps::trim(row.cells.value(3));
    plain.engines = engines;
    if (plain.engines.isEmpty()) {
        const QByteArray cell = row.cells.value(1);
        // A cell starting with '<' is treated as markup and reduced to text before it is split.
        const QByteArray text = cell.startsWith('<') ? TextOps::strip(cell) : cell;
        static const QByteArray separator = " \xC2\xB7 "; // " · "
        // The separator is 4 bytes. For "A · B": the first part is "A", then from = 1+4 = 5, then
        // "B" runs to the end, and from = 10 ends the loop. "<=" runs once even on empty text, and
        // empty parts are dropped.
        for (qsizetype from = 0; from <= text.size();) {
            qsizetype end = text.indexOf(separator, from);
            if (end < 0)
                end = text.size();
            const QByteArray part = TextOps::trim(text.mid(from, end - from));
            if (!part.isEmpty())
                plain.engines.append(part);
            from = end + separator.size();
        }
    }
    return plain;
}

void FormatPrinter::add(const ResultRow& row, const PlainRow& plain)
{
    // Rank counts every row added in any format, starting at 1, but only JSON writes it.
    ++m_rank;
    switch (m_format) {
    case Format::Rows:
        m_rows.add(row);
        return;
    case Format::Tsv:
        // TSV goes through the same escaping RowPrinter, with the engine names joined by ", ".
        m_rows.add(ResultRow{plain.url, {plain.title, plain.engines.join(", "), plain.content}});
        return;
    case Format::Json: {
        QJsonArray engines;
        for (const QByteArray& name : plain.engines)
            engines.append(QString::fromUtf8(name));
        const QJsonObject object{{QStringLiteral("url"), QString::fromUtf8(plain.url)},
                                 {QStringLiteral("title"), QString::fromUtf8(plain.title)},
                                 {QStringLiteral("engines"), engines},
                                 {QStringLiteral("content"), QString::fromUtf8(plain.content)},
                                 {QStringLiteral("rank"), m_rank}};
        // Each JSON row is written straight to stdout as one compact line, bypassing the row
        // buffer.
        const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
        fwrite(line.constData(), 1, size_t(line.size()), stdout);
        return;
    }
    }
}

void FormatPrinter::flush()
{
    m_rows.flush();
    fflush(stdout);
}

} // namespace Cli
