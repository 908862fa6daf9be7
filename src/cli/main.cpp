// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "cli/command.h"

#include <QCoreApplication>
#include <cstdio>
#include <map>
#include <string>

namespace Cli {
namespace {

struct Entry
{
    const char* usage;
    Handler handler;
};

// A function-local static is built on first call, so Registration objects constructed during
// static initialisation in other files always find the map ready, whatever order those files
// initialise in. Being a std::map, it keeps names sorted, so the help listing comes out
// alphabetical.
std::map<std::string, Entry>& registry()
{
    static std::map<std::string, Entry> commands;
    return commands;
}

} // namespace

Registration::Registration(const char* name, const char* usage, Handler handler)
{
    // A second registration under the same name replaces the first one's usage and handler.
    registry()[name] = Entry{usage, std::move(handler)};
}

// Escapes by bytes: "a<TAB>b\c" becomes "a\tb\\c". The inner scan stops only at backslash, TAB, CR
// or LF, so the default branch is reached only for LF.
void appendEscaped(QByteArray& out, const QByteArray& field)
{
    const char* p = field.constData();
    const char* end = p + field.size();
    // Copy the runs between special bytes in one go; most fields have none.
    while (p < end) {
        const char* run = p;
        while (p < end && *p != '\\' && *p != '\t' && *p != '\r' && *p != '\n')
            ++p;
        out.append(run, p - run);
        if (p == end)
            break;
        switch (*p) {
        case '\\':
            out.append("\\\\", 2);
            break;
        case '\t':
            out.append("\\t", 2);
            break;
        case '\r':
            out.append("\\r", 2);
            break;
        default:
            out.append("\\n", 2);
            break;
        }
        // Steps past the special byte just escaped, so the next run starts after it.
        ++p;
    }
}

QByteArray escapeField(const QByteArray& field)
{
    QByteArray out;
    // Escaping never shrinks a field, so the input size is a lower bound for the output.
    out.reserve(field.size());
    appendEscaped(out, field);
    return out;
}

QByteArray formatRow(const ResultRow& row)
{
    QByteArray line;
    appendEscaped(line, row.caption);
    for (const QByteArray& cell : row.cells) {
        line += '\t';
        appendEscaped(line, cell);
    }
    return line;
}

void printRow(const ResultRow& row)
{
    // The LF is added after escaping, so it ends the row, while any LF inside a field stays
    // escaped.
    const QByteArray line = formatRow(row) + '\n';
    fwrite(line.constData(), 1, size_t(line.size()), stdout);
    // Flushing each row lets a reader on a pipe see it at once, before the next row is found.
    fflush(stdout);
}

void RowPrinter::add(const ResultRow& row)
{
    appendEscaped(m_buffer, row.caption);
    for (const QByteArray& cell : row.cells) {
        m_buffer += '\t';
        appendEscaped(m_buffer, cell);
    }
    m_buffer += '\n';
    // Writes once the buffer reaches 65536 bytes; one long row can take it past that before the
    // write.
    if (m_buffer.size() >= (1 << 16))
        flush();
}

void RowPrinter::flush()
{
    if (!m_buffer.isEmpty())
        fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), stdout);
    // Flushes stdio even when the buffer is empty, so earlier direct writes to stdout are pushed
    // out as well.
    fflush(stdout);
    m_buffer.clear();
}

void error(const QString& message)
{
    fprintf(stderr, "vantorin-cli: %s\n", message.toLocal8Bit().constData());
}

int usage(const char* command)
{
    // An unknown command name prints nothing, but Usage is still returned.
    auto it = registry().find(command);
    if (it != registry().end())
        fprintf(stderr, "usage: vantorin-cli %s %s\n", command, it->second.usage);
    return Usage;
}

} // namespace Cli

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Same name as the program, so both find the same user data folder.
    QCoreApplication::setApplicationName(QStringLiteral("vantorin"));
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    auto& commands = Cli::registry();
    const bool help = !args.isEmpty() && (args.first() == "--help" || args.first() == "-h");
    // Without a command, with -h or --help, or with an unknown name, prints the list of all
    // registered commands.
    if (args.isEmpty() || help || !commands.count(args.first().toStdString())) {
        // Asked for, the overview is the answer; otherwise it explains a mistake.
        FILE* out = help ? stdout : stderr;
        if (!help && !args.isEmpty())
            fprintf(stderr, "vantorin-cli: unknown command %s\n", args.first().constData());
        fprintf(out, "usage: vantorin-cli COMMAND [ARGS...]\ncommands:\n");
        for (const auto& [name, entry] : commands)
            fprintf(out, "  %s %s\n", name.c_str(), entry.usage);
        return help ? Cli::Ok : Cli::Usage;
    }
    const std::string name = args.takeFirst().toStdString();
    // "--help" anywhere after the command wins, even where it would be an option's value, e.g.
    // "websearch --dir --help". "-h" is only recognised before the command.
    if (args.contains("--help")) {
        fprintf(stdout, "usage: vantorin-cli %s %s\n", name.c_str(), commands[name].usage);
        return Cli::Ok;
    }
    // operator[] cannot insert here, because the name was found in the map above.
    return commands[name].handler(args);
}
