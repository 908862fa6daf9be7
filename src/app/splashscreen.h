// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

// The splash: our own 480 x 212 picture, up for about 0.8 s while the main window is built.
class SplashScreen : public QWidget
{
    Q_OBJECT
  public:
    explicit SplashScreen(QWidget* parent = nullptr);

    // The close timer: its first tick only disables it.
    bool timerEnabled() const { return m_timerEnabled; }
    static QPixmap picture();
    // Shows a splash and processes events until its timer has ticked; returns it still shown.
    static SplashScreen* showAndWait();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap m_picture;
    QTimer m_timer;
    bool m_timerEnabled = true;
};
