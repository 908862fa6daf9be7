// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Which engines of each fast search category are switched on: the "num" key of each engine
// section of fastsetup.dat, shown with the engine's "name" from fastsearch.dat. Sina and Sohu2
// belong to two categories and share their key, so switching one of them in one category
// switches it in the other.
namespace EngineChoice {

struct Category
{
    const char* radio;           // the radio button's object name
    const char* captionUtf8;     // its caption
    QList<const char*> sections; // engine sections in list order
};

// The eight categories in the options window's order.
const QList<Category>& categories();
// Index of a category by radio button name; -1 when none.
int indexOf(const QByteArray& radio);

struct Line
{
    QString name; // empty when the engine has no name
    bool on = true;
    bool operator==(const Line&) const = default;
};

// The files read and written, beside the executable (a user copy wins; see AppDir).
QString namesPath();      // fastsearch.dat
QString flagsReadPath();  // fastsetup.dat
QString flagsWritePath(); // fastsetup.dat

// The lines of a category: each engine's name, and its flag (on when missing or not a number).
QList<Line> read(int category, const QString& namesFile, const QString& flagsFile);
// Writes the ticks as "num" of the category's sections, in order; extra ticks are ignored.
// False when the file could not be written (the sections written so far stay written).
bool write(int category, const QList<bool>& ticks, const QString& flagsFile);

} // namespace EngineChoice
