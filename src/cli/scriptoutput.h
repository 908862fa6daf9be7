// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "cli/command.h"
#include "search/resultrow.h"

#include <QByteArray>
#include <QList>
#include <optional>

// Rows for scripts: --format tsv gives plain cells (address, title, the engines' names,
// snippet) joined by TAB, --format json one object per line with url, title, engines,
// content and rank. Without --format rows print as they always have.
namespace Cli {

enum class Format { Rows, Tsv, Json };

// "tsv", "json"; nullopt for any other name.
std::optional<Format> formatNamed(const QByteArray& name);

struct PlainRow
{
    QByteArray url;
    QByteArray title;
    QList<QByteArray> engines;
    QByteArray content;
};

// A list row's plain cells. A main-list row names its engines in its engine cell (several
// separated by " · "); a news row is named by its source, given as engines.
PlainRow plainRow(const ResultRow& row, ResultList list, const QList<QByteArray>& engines = {});

class FormatPrinter
{
  public:
    explicit FormatPrinter(Format format) : m_format(format) {}
    void add(const ResultRow& row, const PlainRow& plain);
    void flush();

  private:
    Format m_format;
    RowPrinter m_rows;
    int m_rank = 0;
};

} // namespace Cli
