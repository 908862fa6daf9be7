// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/resultrow.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdio>
#include <functional>

// Sub-commands of vantorin-cli register themselves with a static Cli::Registration.
// A command gets its arguments (without the program and command names) and returns
// the exit code: 0 success, 1 a fetch failed or input could not be read, 2 wrong usage.
namespace Cli {

// Arguments are the raw bytes of the command line (8-bit text stays bytes).
using Handler = std::function<int(const QList<QByteArray>& args)>;

struct Registration
{
    Registration(const char* name, const char* usage, Handler handler);
};

enum Exit { Ok = 0, Failed = 1, Usage = 2 };

// Row output: the caption, then each cell, separated by TAB; inside a field backslash, TAB,
// CR and LF are written as \\, \t, \r, \n; other bytes raw.
QByteArray escapeField(const QByteArray& field);
// Appends the escaped field to out.
void appendEscaped(QByteArray& out, const QByteArray& field);
QByteArray formatRow(const ResultRow& row);
void printRow(const ResultRow& row); // to stdout, with a trailing LF, flushed at once

// Rows to stdout through one buffer, written in large blocks: for commands that print many
// rows at once, where a write per row would cost more than finding them.
class RowPrinter
{
  public:
    ~RowPrinter() { flush(); }
    void add(const ResultRow& row);
    void flush();

  private:
    QByteArray m_buffer;
};

// Prints "vantorin-cli: <message>" to stderr.
void error(const QString& message);
// Prints the command's usage line to stderr and returns Usage.
int usage(const char* command);

} // namespace Cli
