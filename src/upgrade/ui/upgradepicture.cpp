// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "upgrade/ui/upgradepicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap upgradePicture(int width, int height)
{
    // The pixmap starts with undefined contents; the gradient fill below covers all of it.
    QPixmap pixmap(width, height);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(0x0d, 0x47, 0xa1));
    sky.setColorAt(1, QColor(0x42, 0xa5, 0xf5));
    painter.fillRect(pixmap.rect(), sky);

    // An arrow pointing up over a disc: a release coming down to be put in place.
    const qreal cx = width / 2.0;
    // Every shape is measured in an eighth of the shorter side: for 126 × 258 that is 15.75 px,
    // which keeps the arrow and disc in proportion at any size.
    const qreal unit = qMin(width, height) / 8.0;
    const qreal top = height * 0.22;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    // The translucent disc has a radius of 3 units and is centred 2.2 units below the arrow's tip,
    // behind the arrow's upper part.
    painter.drawEllipse(QPointF(cx, top + 2.2 * unit), 3 * unit, 3 * unit);
    QPainterPath arrow;
    arrow.moveTo(cx, top);
    arrow.lineTo(cx + 2 * unit, top + 2 * unit);
    arrow.lineTo(cx + 0.8 * unit, top + 2 * unit);
    arrow.lineTo(cx + 0.8 * unit, top + 4.2 * unit);
    arrow.lineTo(cx - 0.8 * unit, top + 4.2 * unit);
    arrow.lineTo(cx - 0.8 * unit, top + 2 * unit);
    arrow.lineTo(cx - 2 * unit, top + 2 * unit);
    arrow.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);

    QFont font(QStringLiteral("Sans"));
    font.setBold(true);
    // The title font grows with the width but never goes below 10 px: 126 px wide gives 18 px.
    font.setPixelSize(qMax(10, width / 7));
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The title fills the band from 68% to 82% of the height, and the smaller second line fills
    // the band from 80% to 90%.
    painter.drawText(QRectF(0, height * 0.68, width, height * 0.14), Qt::AlignCenter,
                     QStringLiteral("Vantorin"));
    font.setBold(false);
    font.setPixelSize(qMax(9, width / 11));
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 200));
    painter.drawText(QRectF(0, height * 0.80, width, height * 0.1), Qt::AlignCenter,
                     QStringLiteral("Update"));
    return pixmap;
}
