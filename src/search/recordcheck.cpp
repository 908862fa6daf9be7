// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/recordcheck.h"

#include <algorithm>

namespace RecordCheck {
namespace {

bool isText(const QByteArray& field)
{
    for (const char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7F)
            return false;
    }
    // What the reader could not decode became U+FFFD.
    return !field.contains("\xEF\xBF\xBD");
}

} // namespace

bool isRecord(const ResultRow& row)
{
    return (!row.caption.isEmpty() || !row.cells.isEmpty()) && isText(row.caption) &&
           std::all_of(row.cells.cbegin(), row.cells.cend(), isText);
}

bool anyRecord(const QList<ResultRow>& rows)
{
    return std::any_of(rows.cbegin(), rows.cend(), isRecord);
}

} // namespace RecordCheck
