// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>

// The named character references of HTML ("&eacute;", "&rarr;", "&NotEqualTilde;" ...).
namespace NamedEntities {

struct Entry
{
    const char* name; // without "&" and ";"
    char32_t first;
    char32_t second = 0; // a few names stand for two characters
};

// The entry of a name (case matters); null when HTML has no such name.
const Entry* find(const QByteArray& name);

// The longest name, for scanners that look for the ";".
inline constexpr int MaxNameLength = 31;

} // namespace NamedEntities
