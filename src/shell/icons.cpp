// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "shell/icons.h"

#include "shell/fonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <cmath>

namespace Icons {

// Draws the program's pictures with QPainter, so nothing is loaded from files. glyph makes a
// gradient rounded tile with white centred text, and legendImage turns an index into one such tile
// at 16 pixels. programImage paints the globe, scaled, onto a sky tile, and programIcon gathers it
// at four sizes.
QIcon glyph(const QString& text, const QColor& color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient fill(0, 0, 0, size);
    fill.setColorAt(0, color.lighter(135));
    fill.setColorAt(1, color.darker(115));
    p.setPen(QPen(color.darker(150), 1));
    p.setBrush(fill);
    // The corner radius is one fifth of the side; the 0.5 offset and size-1 width put the 1-pixel
    // border on pixel centres.
    const double radius = size / 5.0;
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), radius, radius);
    // Two characters get a smaller font: on a 32 tile, 32*2/5 = 12 pixels against 32*3/5 = 19 for
    // one character, with integer division.
    QFont font = Fonts::song(text.size() > 1 ? size * 2 / 5 : size * 3 / 5);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

QIcon legendImage(int index)
{
    static const struct
    {
        const char* text;
        QRgb color;
    } images[] = {
        {"U", 0x2e7d32},  {"搜", 0x1565c0}, {"链", 0x6a1b9a}, {"详", 0xef6c00}, {"工", 0x455a64},
        {"查", 0xc62828}, {"览", 0x00838f}, {"默", 0x283593}, {"?", 0x8d6e63},  {"设", 0x546e7a},
        {"新", 0xad1457}, {"蛛", 0x4e342e}, {"图", 0x00695c}, {"存", 0x37474f}, {"介", 0x9e9d24},
    };
    // An index outside the 15 entries gives a null icon rather than reading past the table.
    if (index < 0 || index >= int(std::size(images)))
        return {};
    return glyph(QString::fromUtf8(images[index].text), QColor(images[index].color), 16);
}

void paintGlobe(QPainter& p)
{
    QRadialGradient globe(QPointF(96, 96), 70, QPointF(76, 76));
    globe.setColorAt(0, QColor(160, 220, 255));
    globe.setColorAt(1, QColor(20, 90, 170));
    p.setPen(Qt::NoPen);
    p.setBrush(globe);
    p.drawEllipse(QPointF(100, 100), 64, 64);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.5));
    p.setBrush(Qt::NoBrush);
    for (int dy : {-40, -20, 0, 20, 40}) {
        // Each latitude line ends on the circle of radius 64: at dy = 40, half = sqrt(4096 - 1600)
        // ≈ 50.
        const double half = std::sqrt(64.0 * 64 - dy * dy);
        p.drawLine(QPointF(100 - half, 100 + dy), QPointF(100 + half, 100 + dy));
    }
    // Meridians are ellipses of full height 64 and widths 20, 44 and 64; the last is the outline
    // circle.
    for (int w : {20, 44, 64})
        p.drawEllipse(QPointF(100, 100), w, 64);
    p.setPen(QPen(QColor(255, 210, 60), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(128, 128), 30, 30);
    p.drawLine(QPointF(150, 150), QPointF(182, 182));
}

QImage programImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, size, size);
    sky.setColorAt(0, QColor(18, 52, 120));
    sky.setColorAt(1, QColor(60, 140, 210));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    const double radius = size * 0.18;
    p.drawRoundedRect(QRectF(0, 0, size, size), radius, radius);

    // The globe's square (30 .. 192) fills the tile less a small margin.
    const double margin = size * 0.06;
    // The globe spans 30..192, which is 162 units. At size 32 the margin is 1.92 and scale is (32
    // - 3.84) / 162 ≈ 0.174. A globe point p lands at margin + scale * (p - 30).
    const double scale = (size - 2 * margin) / 162.0;
    p.translate(margin, margin);
    p.scale(scale, scale);
    p.translate(-30, -30);
    paintGlobe(p);
    return image;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addPixmap(QPixmap::fromImage(programImage(size)));
    return icon;
}

} // namespace Icons
