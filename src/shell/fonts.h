// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

// The program's fonts.
namespace Fonts {

// The face of the windows, dialogs, lists and drawn glyphs: "宋体" at a size in pixels.
inline QFont song(int pixelSize = 12)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixelSize);
    return font;
}

// A result list's font as the settings keep it (face in the Chinese code page, size in
// points); a size no list can show reads as the default.
QFont stored(const QByteArray& name, int pointSize, bool italic = false, bool bold = false);

} // namespace Fonts
