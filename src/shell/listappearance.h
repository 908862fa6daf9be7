// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QColor>
#include <QFont>

// Look of the fast search result list, as read at start (and set again by the options window).
struct ListAppearance
{
    QFont font;        // Font/FontName, FontSize
    QFont detailFont;  // Font/FontName2, FontSize2
    QColor urlColor;   // URL/URL_Color
    QColor background; // Mainpan/Mainpan_Color
    // Font/Font2_Color: not read at start (invalid, the list's own colour) until the options
    // window is confirmed.
    QColor detailColor;
};

// A colour stored with red in the low byte, then green, then blue.
inline QColor colorFromBgr(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline int bgrFromColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
