// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "settings/keywordhistory.h"

#include "platform/ansicodec.h"
#include "settings/settingsstore.h"

namespace KeywordHistory {
namespace {

Settings::Store store(const QString& path)
{
    // An empty path selects the program's own settings file; any other path selects that file.
    return path.isEmpty() ? Settings::Store() : Settings::Store(path);
}

// One line of the file holds the whole history, so TAB separates entries and no entry may
// hold a line break.
QString storable(const QString& keyword)
{
    QString text = keyword;
    // Every control character becomes a space, TAB and line breaks included: "a\tb\n" becomes "a
    // b" after trimming.
    for (QChar& c : text)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return text.trimmed();
}

} // namespace

QStringList added(QStringList history, const QString& keyword)
{
    const QString entry = storable(keyword);
    if (entry.isEmpty())
        return history;
    // Equal entries are compared exactly, case included; removing them all keeps the history free
    // of duplicates.
    history.removeAll(entry);
    history.prepend(entry);
    while (history.size() > Size)
        history.removeLast();
    return history;
}

QStringList read(const QString& path)
{
    const QString stored = Ansi::toUnicode(store(path).read(Settings::KeywordHistory));
    QStringList history;
    for (const QString& part : stored.split(QLatin1Char('\t'))) {
        const QString entry = storable(part);
        // When reading, the first of several equal entries wins and reading stops adding at Size,
        // so a hand-edited file cannot grow the list.
        if (!entry.isEmpty() && !history.contains(entry) && history.size() < Size)
            history.append(entry);
    }
    return history;
}

bool write(const QStringList& history, const QString& path)
{
    QStringList entries;
    for (const QString& entry : history)
        entries.append(storable(entry));
    // An entry that storable turns to nothing is dropped, so no empty field lands between TABs.
    entries.removeAll(QString());
    return store(path).write(Settings::KeywordHistory,
                             Ansi::fromUnicode(entries.mid(0, Size).join(QLatin1Char('\t'))));
}

} // namespace KeywordHistory
