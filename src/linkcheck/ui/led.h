// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QList>
#include <QWidget>

// The activity scope "led" of the main toolbar: the last transfer counts as bars over a
// scrolling grid, newest at the right.
class Led : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int Capacity = 100;
    static constexpr qint64 Minimum = 200;
    static constexpr qint64 Maximum = 9999999;
    static constexpr int GridStep = 8;

    explicit Led(QWidget* parent = nullptr);

    static qint64 clamp(qint64 sample);
    // Adds one sample (clamped) and scrolls one step.
    void addSample(qint64 sample);
    // Oldest first, at most Capacity.
    const QList<qint64>& samples() const { return m_samples; }
    // Samples added since the start; drives the grid's scrolling.
    qint64 steps() const { return m_steps; }

    QSize sizeHint() const override { return {160, 40}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QList<qint64> m_samples;
    qint64 m_steps = 0;
};
