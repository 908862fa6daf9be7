// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

class QPainter;

// The program's pictures, drawn rather than shipped.
namespace Icons {

// A rounded tile in the colour with the glyph (one or two characters) in white.
QIcon glyph(const QString& text, const QColor& color, int size = 32);
// The small images of the result lists and the icon legend, by index 0..14.
QIcon legendImage(int index);

// The splash picture's globe with the magnifying glass, in the splash's own 480 x 212 frame
// (it fills about x, y = 32 .. 190).
void paintGlobe(QPainter& painter);
// The program's icon: the globe on a tile of the splash sky, size x size pixels. Needs no
// application object, so that the build can render the installed icons.
QImage programImage(int size);
// The window icon, at the sizes the installed icons come in.
QIcon programIcon();

} // namespace Icons
