// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "category/ui/pagepictures.h"

#include "shell/fonts.h"

#include <QLinearGradient>
#include <QPainter>

namespace PagePictures {

QPixmap banner(const QString& title, const QString& subtitle, const QColor& color, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient fill(0, 0, size.width(), size.height());
    fill.setColorAt(0, color.lighter(140));
    fill.setColorAt(1, color.darker(120));
    p.setPen(QPen(color.darker(160), 1));
    p.setBrush(fill);
    // The half-pixel offset and the one-pixel-smaller size keep the one-pixel border inside the
    // pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);

    // The title font is 2/5 of the height with a floor of 10: 19 for a 48-high banner, 12 for a
    // 30-high one.
    QFont font = Fonts::song(qMax(10, size.height() * 2 / 5));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // With a subtitle, the title is centred in the top 3/5 of the height (28 of 48). Without one,
    // it is centred over the whole banner.
    const QRect top(0, 0, size.width(), subtitle.isEmpty() ? size.height() : size.height() * 3 / 5);
    p.drawText(top, Qt::AlignCenter, title);
    if (!subtitle.isEmpty()) {
        font.setBold(false);
        // The subtitle is a quarter of the height with a floor of 9, which is 12 for 48. Its box
        // starts 2 pixels above the title area's bottom edge: at y = 25 for a 48-high banner, and
        // 20 pixels tall.
        font.setPixelSize(qMax(9, size.height() / 4));
        p.setFont(font);
        p.drawText(QRect(0, top.bottom() - 2, size.width(), size.height() - top.height()),
                   Qt::AlignHCenter | Qt::AlignTop, subtitle);
    }
    return pixmap;
}

} // namespace PagePictures
