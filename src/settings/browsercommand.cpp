// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "settings/browsercommand.h"

#include "platform/registry.h"

#include <QFile>
#include <QProcess>

namespace BrowserCommand {
namespace {

// Only space and tab count as blanks here, so any other whitespace, a line break for instance,
// stays inside a word or a program name.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Words from position i on; double quotes group blanks and are dropped.
QStringList words(const QString& text, qsizetype i)
{
    // The start position i is the first character after the program, so each blank or quote from
    // there on is handled by this loop.
    QStringList result;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && isBlank(text.at(i)))
            ++i;
        if (i >= n)
            break;
        QString word;
        bool quoted = false;
        // A quote only toggles grouping, so it may sit inside a word: a"b c"d gives the single
        // word ab cd. An unclosed quote runs the word to the end of the text.
        for (; i < n && (quoted || !isBlank(text.at(i))); ++i) {
            if (text.at(i) == QLatin1Char('"'))
                quoted = !quoted;
            else
                word.append(text.at(i));
        }
        // A word is appended even when empty, so a lone pair of quotes yields an empty argument.
        result.append(word);
    }
    return result;
}

} // namespace

QByteArray forBrowser(const QString& path)
{
    // No blank comes between the closing quote and -nohome, because parse ends a quoted program at
    // its closing quote: "/opt/web/b"-nohome splits into the program /opt/web/b and the word
    // -nohome.
    return '"' + QFile::encodeName(path) + "\"-nohome";
}

std::optional<Launch> parse(const QByteArray& command, const QString& address)
{
    // Decoding with the file system's encoding mirrors forBrowser's encodeName, so the program
    // path comes back as it was stored.
    const QString text = QFile::decodeName(command);
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    Launch launch;
    // A quoted program ends at the next quote, with no escaping. Without a closing quote the rest
    // of the text is the program and no words follow.
    if (i < text.size() && text.at(i) == QLatin1Char('"')) {
        const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
        const qsizetype end = close < 0 ? text.size() : close;
        launch.program = text.mid(i + 1, end - i - 1);
        i = close < 0 ? text.size() : close + 1;
    } else {
        const qsizetype start = i;
        // An unquoted program runs to the first blank, and any quotes in it stay as literal
        // characters.
        while (i < text.size() && !isBlank(text.at(i)))
            ++i;
        launch.program = text.mid(start, i - start);
    }
    // An empty command, blanks only, or an empty quoted pair name no program.
    if (launch.program.trimmed().isEmpty())
        return std::nullopt;

    launch.arguments = words(text, i);
    // Today's browsers take the old "-nohome" switch for an address or refuse to start.
    launch.arguments.removeIf([](const QString& a) {
        // Only a whole word is matched, in any case: -NoHome is dropped, -nohome2 is kept.
        return a.compare(QLatin1String("-nohome"), Qt::CaseInsensitive) == 0;
    });
    bool placed = false;
    for (QString& argument : launch.arguments) {
        if (argument.contains(QLatin1String("%1"))) {
            // The address is put into the argument's text, never split, so an address with blanks
            // stays one argument. Several %1 arguments each get it.
            argument.replace(QLatin1String("%1"), address);
            placed = true;
        }
    }
    if (!placed)
        launch.arguments.append(address);
    return launch;
}

bool isSafeAddress(const QString& address)
{
    return !address.isEmpty() && !address.startsWith(QLatin1Char('-'));
}

OpenResult open(const QByteArray& command, const QString& address)
{
    // A blank command is told apart from one that cannot be parsed, so the caller can fall back to
    // the desktop's handler.
    if (command.trimmed().isEmpty())
        return OpenResult::NoCommand;
    const std::optional<Launch> launch = parse(command, address);
    // parse does not look at the address, so it is checked here before anything is started.
    if (!launch || !isSafeAddress(address))
        return OpenResult::Refused;
    // The program is started directly from the split list, without a shell.
    return QProcess::startDetached(launch->program, launch->arguments) ? OpenResult::Started
                                                                       : OpenResult::Failed;
}

OpenResult openWithStored(const QString& address)
{
    return open(Registry::GetHttpOpenCommand(), address);
}

} // namespace BrowserCommand
