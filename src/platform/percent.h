// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>

// Percent-encoding of single bytes for addresses.
namespace Percent {

// Appends "%" and the byte's two upper-case hex digits.
inline void append(QByteArray& out, unsigned char c)
{
    static const char hex[] = "0123456789ABCDEF";
    out += '%';
    out += hex[c >> 4];
    out += hex[c & 15];
}

} // namespace Percent
