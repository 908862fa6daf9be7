// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class HttpClients;
struct ProxySettings;

// Decisions of the options window that need no window.
namespace OptionsRules {

// The proxy goes to every instance that takes one (all but the quiet one).
void applyProxy(const HttpClients& clients, const ProxySettings& proxy);

// The browser command that confirming the window stores: the chosen browser's when the box
// to make it the default is ticked, else the command shown (unchanged). Nothing when the box
// is ticked but no browser was chosen: that command would name no program.
std::optional<QByteArray> commandOnConfirm(bool makeDefault, const QString& chosenPath,
                                           const QByteArray& shownCommand);

// The command that restoring writes back; nothing when none was saved (writing the empty
// text would clear the system's command).
std::optional<QByteArray> commandToRestore(const QByteArray& oldSet);

// The 8-bit text to store for an edit field: the bytes that were loaded while the user left
// the text as it was shown (so that bytes the character set cannot show survive a confirm),
// else the edited text in the 8-bit character set.
QByteArray editedText(const QString& now, const QByteArray& loaded);

// Why the window refuses a field's value, for the user; empty when the value is fine.
// The proxy address: required while the proxy is on; a host name or address has no blanks.
QString proxyServerProblem(bool useProxy, const QString& server);
// The port: a number from 1 to 65535 (port receives it when fine).
QString proxyPortProblem(const QString& text, int* port = nullptr);
// A list font's size in points.
QString fontSizeProblem(int size);

} // namespace OptionsRules
