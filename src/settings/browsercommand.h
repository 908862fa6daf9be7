// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The command with which "open with the default browser" starts a browser, kept by the
// registry layer (GetHttpOpenCommand / SetHttpOpenCommand). It is a program, quoted when its
// path holds blanks, followed by fixed arguments, for instance "/opt/web/b"-nohome. Paths are
// kept in the file system's encoding, so the program found is the one that was chosen.
namespace BrowserCommand {

struct Launch
{
    QString program;
    QStringList arguments;
    bool operator==(const Launch&) const = default;
};

// What the options window stores for a chosen browser: the quoted path immediately followed
// by "-nohome".
QByteArray forBrowser(const QString& path);

// Splits a stored command into the program and its arguments, the way a command line is
// split, without any shell: the program is the quoted text at the start or the first word;
// the rest are words, where double quotes group blanks and are dropped. Every "%1" in an
// argument stands for the address; without one the address is appended as the last argument.
// Either way the address is one argument, whatever it holds. A stored "-nohome" is dropped:
// the browser gets the address only. Nothing when no program is named.
std::optional<Launch> parse(const QByteArray& command, const QString& address);

enum class OpenResult {
    Started,
    NoCommand, // none stored: the desktop's own handler should open the address
    Refused,   // the stored command names no program, or the address would read as an option
    Failed,    // the program could not be started
};

// Whether an address may be handed to a browser program: not empty, and not starting with
// "-", which the program would take for one of its options.
bool isSafeAddress(const QString& address);

// Starts the given command with the address, detached.
OpenResult open(const QByteArray& command, const QString& address);
// The same with the stored command.
OpenResult openWithStored(const QString& address);

} // namespace BrowserCommand
