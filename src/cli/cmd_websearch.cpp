// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// vantorin-cli websearch [--dir DIR] [--form all|any|logic|exact] [--ticks LIST] INDEX KEYWORD...
// Prints, one a line, the addresses the category search opens in new tabs for the category
// at INDEX (0 to 18): the typed words joined by single blanks and converted by the form
// (default all); the engines ticked are those the category ticks when chosen, or LIST:
// "start" (the start state), "all", "none", or engine indexes separated by commas.
#include "category/categorytable.h"
#include "category/websearchfile.h"
#include "cli/command.h"
#include "search/keyword.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace {

std::optional<int> toIndex(const QByteArray& text, int limit)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value >= limit)
        return std::nullopt;
    return value;
}

std::optional<QList<bool>> ticksFrom(const QByteArray& text, int category)
{
    const int engines = int(CategoryTable::categories().at(category).engines.size());
    if (text == "start") {
        if (category != CategoryTable::StartCategory)
            return std::nullopt;
        return CategoryTable::startTicks();
    }
    if (text == "all" || text == "none")
        return QList<bool>(engines, text == "all");
    QList<bool> ticks(engines, false);
    for (const QByteArray& item : text.split(',')) {
        const std::optional<int> i = toIndex(item.trimmed(), engines);
        if (!i)
            return std::nullopt;
        ticks[*i] = true;
    }
    return ticks;
}

int runWebsearch(const QList<QByteArray>& args)
{
    QByteArray dir, formName = "all", ticksText;
    QList<QByteArray> positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QByteArray& arg = args.at(i);
        QByteArray* target = arg == "--dir"     ? &dir
                             : arg == "--form"  ? &formName
                             : arg == "--ticks" ? &ticksText
                                                : nullptr;
        if (target) {
            if (i + 1 >= args.size())
                return Cli::usage("websearch");
            *target = args.at(++i);
        } else if (arg.startsWith("--")) {
            return Cli::usage("websearch");
        } else {
            positional.append(arg);
        }
    }
    if (positional.size() < 2)
        return Cli::usage("websearch");
    const std::optional<int> category = toIndex(positional.first(), CategoryTable::count());
    const std::optional<KeywordForm> form = Keyword::formFromName(formName);
    if (!category || !form)
        return Cli::usage("websearch");
    std::optional<QList<bool>> ticks = CategoryTable::defaultTicks(*category);
    if (!ticksText.isEmpty())
        ticks = ticksFrom(ticksText, *category);
    if (!ticks)
        return Cli::usage("websearch");

    const QString path =
        dir.isEmpty() ? CategorySearch::WebSearchFile::defaultPath()
                      : QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("websearch.dat"));
    const QByteArray typed = positional.mid(1).join(' ');
    const CategorySearch::WebSearchFile file(path);
    const CategorySearch::Run run =
        CategorySearch::search(typed, *form, *category, *ticks, file.reader());
    for (const QByteArray& address : run.addresses) {
        const QByteArray line = address + '\n';
        fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    // The program opens these tabs even without the file; here the missing file is an error.
    if (!QFileInfo(path).isReadable()) {
        Cli::error(QStringLiteral("cannot read %1").arg(QDir::toNativeSeparators(path)));
        return Cli::Failed;
    }
    return Cli::Ok;
}

const Cli::Registration
    registration("websearch",
                 "[--dir DIR] [--form all|any|logic|exact] [--ticks LIST] INDEX KEYWORD...",
                 runWebsearch);

} // namespace
