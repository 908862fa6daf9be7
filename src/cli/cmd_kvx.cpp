// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// vantorin-cli kvx [--save NAME] [--format tsv|json] FILE...
// Reads record files in order into one list, as the append command does, prints its rows,
// and with --save saves the list as the save command does for the name chosen in its dialog.
// A file in which no line is a record adds nothing and makes the exit status 1.
#include "cli/command.h"
#include "cli/scriptoutput.h"
#include "search/recordcheck.h"
#include "search/recordfile.h"

#include <QFile>

namespace {

int runKvx(const QList<QByteArray>& args)
{
    QList<QString> files;
    QString saveName;
    bool haveSave = false;
    Cli::Format format = Cli::Format::Rows;
    bool haveFormat = false;
    bool optionsDone = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QByteArray& arg = args[i];
        if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && arg == "--save") {
            if (haveSave || i + 1 >= args.size() || args[i + 1].isEmpty())
                return Cli::usage("kvx");
            haveSave = true;
            saveName = QFile::decodeName(args[++i]);
        } else if (!optionsDone && arg == "--format") {
            if (haveFormat || i + 1 >= args.size())
                return Cli::usage("kvx");
            haveFormat = true;
            const auto named = Cli::formatNamed(args[++i]);
            if (!named) {
                Cli::error(QStringLiteral("no output format %1; known: tsv json")
                               .arg(QString::fromLocal8Bit(args[i])));
                return Cli::usage("kvx");
            }
            format = *named;
        } else if (!optionsDone && arg.startsWith("--")) {
            return Cli::usage("kvx");
        } else {
            files.append(QFile::decodeName(arg));
        }
    }
    if (files.isEmpty())
        return Cli::usage("kvx");

    int exit = Cli::Ok;
    RecordList list;
    for (const QString& file : files) {
        QString error;
        RecordList read = list;
        read.rows.clear();
        const bool ok = RecordFile::open(read, file, &error);
        if (!RecordCheck::anyRecord(read.rows)) {
            Cli::error(file + QStringLiteral(": ") +
                       (ok ? QStringLiteral("no line is a record; nothing read") : error));
            exit = Cli::Failed;
            continue;
        }
        if (!ok) {
            Cli::error(file + QStringLiteral(": ") + error);
            exit = Cli::Failed;
        }
        list.columnCount = read.columnCount;
        list.delimiter = read.delimiter;
        list.rows.append(read.rows);
    }
    Cli::FormatPrinter printer(format);
    for (const ResultRow& row : list.rows)
        printer.add(row, Cli::plainRow(row, ResultList::Main));
    printer.flush();
    if (haveSave) {
        QString error;
        if (RecordFile::save(list, saveName, &error) == RecordFile::SaveResult::Failed) {
            Cli::error(error);
            exit = Cli::Failed;
        }
    }
    return exit;
}

const Cli::Registration registration("kvx", "[--save NAME] [--format tsv|json] FILE...", runKvx);

} // namespace
