// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/resultrow.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The state of a result list that record files read and write: its rows, its number of
// columns and its delimiter character (unset until a read detects one).
struct RecordList
{
    QList<ResultRow> rows;
    int columnCount = 6; // the main list's columns: URL, Title, Search, (marker), Contents, :::
    char delimiter = 0;  // 0: unset, "," is used

    char effectiveDelimiter() const { return delimiter ? delimiter : ','; }
    bool operator==(const RecordList&) const = default;
};

// Result record files ("*.KVX"): no header, one CRLF-ended line per row, fields joined by the
// list's delimiter. A field holding the delimiter or a double quote is written in double
// quotes with its quotes doubled, so that it reads back as it was; a line break inside a
// cell is written as a blank, so a row is always one line; the engine cell is written as the
// engine's plain name. On reading, a quote that does not close on its line is read as files
// without quoting always were, and never takes the lines after it.
// Files are written as UTF-8; a file is read as UTF-8 when all of it is valid UTF-8 (a
// byte-order mark allowed), else as GBK (GB18030), as the older Windows program wrote them.
// Rows hold UTF-8 either way.
namespace RecordFile {

enum class SaveResult { Saved, NothingToSave, Failed };

// The name written for the name chosen in the save dialog: ".KVX" is always appended.
QString saveFileName(const QString& chosen);

// The file's bytes: caption, then each cell k (1-based) while the list has at least k
// columns and the row at least k cells, each after the delimiter; CRLF after every row.
QByteArray serialize(const RecordList& list);

// Saves the list to saveFileName(chosen). An empty list (no rows or no columns) writes
// nothing. The file is replaced through a temporary file, so a failed save leaves what
// was there; errorText then says why.
SaveResult save(const RecordList& list, const QString& chosen, QString* errorText = nullptr);

// The delimiter the first two lines agree on, or 0 when none qualifies.
char detectDelimiter(const QByteArray& line1, const QByteArray& line2);

// Splits one line (without its line end) into a row and appends it to the list, adding
// untitled columns as the fields need them.
void appendLine(RecordList& list, const QByteArray& line, char delimiter);

// Reads a record file and appends its rows (the list is not cleared); detects the list's
// delimiter first when it is unset. Returns false with errorText "File cannot be opened"
// when the file cannot be opened (the list unchanged), or with another text when reading
// fails midway (the rows read so far stay).
bool open(RecordList& list, const QString& path, QString* errorText = nullptr);

inline constexpr char CannotOpen[] = "File cannot be opened";

} // namespace RecordFile
