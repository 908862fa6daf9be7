// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "linkcheck/ui/led.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

Led::Led(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_OpaquePaintEvent);
}

qint64 Led::clamp(qint64 sample)
{
    return std::clamp(sample, Minimum, Maximum);
}

void Led::addSample(qint64 sample)
{
    m_samples.append(clamp(sample));
    if (m_samples.size() > Capacity)
        m_samples.removeFirst();
    ++m_steps;
    update();
}

void Led::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const qreal step = qreal(width()) / Capacity;

    // The grid moves left with the bars, one step per sample.
    p.setPen(QColor(0, 96, 0));
    const qreal shift = std::fmod(m_steps * step, qreal(GridStep));
    for (qreal x = GridStep - shift; x < width(); x += GridStep)
        p.drawLine(QPointF(x, 0), QPointF(x, height()));
    for (int y = height() - 1; y >= 0; y -= GridStep)
        p.drawLine(0, y, width(), y);

    if (m_samples.isEmpty())
        return;
    // Bars are scaled to the largest sample on screen, so small transfers still show.
    const qint64 top = *std::max_element(m_samples.cbegin(), m_samples.cend());
    const qreal scale = qreal(height() - 2) / qreal(std::max(top, Minimum));
    const qreal barWidth = std::max<qreal>(1.0, step);
    for (int i = 0; i < m_samples.size(); ++i) {
        const qreal x = width() - (m_samples.size() - i) * step;
        const qreal h = std::max<qreal>(1.0, m_samples.at(i) * scale);
        p.fillRect(QRectF(x, height() - h, barWidth, h), QColor(0, 255, 0));
    }
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
