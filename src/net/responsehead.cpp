// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "net/responsehead.h"

// Folds one raw head line from libcurl into the running head and says what kind of line it was. A
// status line clears the head but keeps its keep limit, so each answer in a redirect chain starts
// afresh; "HTTP/1.1 200 OK" yields 200 and "HTTP/2 204" yields 204. An empty line marks the head
// complete. A line with a colon after at least one byte is a field, and only content-length,
// location and content-type are kept from it. Every line is then added to raw until keep bytes are
// held.
HeadLine readHeadLine(ResponseHead& head, QByteArrayView raw)
{
    // Read in place: only the values kept are copied.
    const QByteArrayView line = raw.trimmed();
    HeadLine kind = HeadLine::Other;
    if (line.startsWith("HTTP/")) {
        const qsizetype keep = head.keep;
        head = ResponseHead();
        head.keep = keep;
        // The status is the second word; words are split at single blanks.
        const qsizetype blank = line.indexOf(' ');
        if (blank >= 0) {
            QByteArrayView word = line.sliced(blank + 1);
            if (const qsizetype end = word.indexOf(' '); end >= 0)
                word = word.first(end);
            head.status = word.toInt();
        }
        kind = HeadLine::StatusLine;
    } else if (line.isEmpty()) {
        head.complete = true;
        kind = HeadLine::End;
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        kind = HeadLine::Field;
        const QByteArrayView name = line.first(colon).trimmed();
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 v = value.toLongLong(&ok);
            // A negative or non-numeric value such as "-5" or "abc" counts as absent.
            head.contentLength = ok && v >= 0 ? v : -1;
        } else if (name.compare("location", Qt::CaseInsensitive) == 0) {
            head.location = value.toByteArray();
        } else if (name.compare("content-type", Qt::CaseInsensitive) == 0) {
            head.contentType = value.toByteArray();
        }
    }
    // The last line may go in cut short: with keep 10 and raw at 8 bytes, only 2 bytes of the next
    // line are added.
    const qsizetype room = head.keep - head.raw.size();
    if (room > 0)
        head.raw.append(raw.first(qMin(room, raw.size())));
    return kind;
}
