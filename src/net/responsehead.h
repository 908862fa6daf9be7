// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QByteArrayView>

// What a server sent before the body of one answer. A transfer may see several heads
// (interim 1xx answers, redirects); each status line starts a new one.
struct ResponseHead
{
    // Lines of one head kept verbatim for callers that show them; a server that sends
    // without end cannot make us keep more than this.
    static constexpr qsizetype DefaultKeep = 256 * 1024;

    int status = 0;            // 0 when the status line carries no number
    qint64 contentLength = -1; // -1 when absent or not a number
    QByteArray location;       // trimmed value, empty when absent
    QByteArray contentType;    // trimmed value, empty when absent
    QByteArray raw;            // the head's lines as received, at most `keep` bytes
    qsizetype keep = DefaultKeep;
    bool complete = false; // the blank line that ends the head has been seen
};

enum class HeadLine { StatusLine, Field, End, Other };

// Reads one line of a response head (CRLF included, as libcurl hands it over) into head.
HeadLine readHeadLine(ResponseHead& head, QByteArrayView line);
