#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The program's pictures, drawn rather than shipped.
namespace Icons {

// A rounded tile in the colour with the glyph (one or two characters) in white.
QIcon glyph(const QString& text, const QColor& color, int size = 32);
// The small images of the result lists and the icon legend, by index 0..14.
QIcon legendImage(int index);

} // namespace Icons
