// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// The record-file reader on any file: delimiter detection, line splitting and field
// splitting. Every line gives at most one row (a quoted line break joins lines), and what is
// read is written and read back to as many rows.
#include "fuzzsupport.h"
#include "search/recordfile.h"

namespace {

struct Scratch
{
    QString path = Fuzz::scratchFile("records.KVX");
    ~Scratch() { QFile::remove(path); }
};

qsizetype lineCount(const QByteArray& contents)
{
    qsizetype n = contents.count('\n');
    if (!contents.isEmpty() && !contents.endsWith('\n'))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scratch scratch;
    const QByteArray contents(reinterpret_cast<const char*>(data), qsizetype(size));
    Fuzz::writeFile(scratch.path, contents);

    RecordList list;
    QString error;
    FUZZ_CHECK(RecordFile::open(list, scratch.path, &error));
    const qsizetype rows = list.rows.size();
    FUZZ_CHECK(rows <= lineCount(contents));
    // Reading again appends with the delimiter already found.
    const char delimiter = list.delimiter;
    FUZZ_CHECK(RecordFile::open(list, scratch.path, &error));
    FUZZ_CHECK(list.delimiter == delimiter);
    FUZZ_CHECK(list.rows.size() == 2 * rows);

    // What is read can be written and read again, row for row.
    Fuzz::writeFile(scratch.path, RecordFile::serialize(list));
    RecordList again;
    again.delimiter = list.effectiveDelimiter();
    FUZZ_CHECK(RecordFile::open(again, scratch.path, &error));
    FUZZ_CHECK(again.rows.size() == list.rows.size());
    return 0;
}
