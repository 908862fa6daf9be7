// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QString>
#include <QStringList>

// The keywords searched last, newest first, kept with the settings.
namespace KeywordHistory {

inline constexpr int Size = 25;

// The history with keyword put first: an earlier equal entry moves up, the oldest falls off
// beyond Size. Blanks at the ends are dropped; an empty keyword changes nothing.
QStringList added(QStringList history, const QString& keyword);

// The stored history of the settings file at path (empty: the program's own).
QStringList read(const QString& path = {});
bool write(const QStringList& history, const QString& path = {});

} // namespace KeywordHistory
