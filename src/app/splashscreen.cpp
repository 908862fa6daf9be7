// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "app/splashscreen.h"

#include "platform/version.h"
#include "shell/fonts.h"
#include "shell/icons.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>

// The splash has a fixed size equal to the picture. Its timer fires once after 800 ms; that tick
// stops it and clears m_timerEnabled, which is the flag showAndWait polls.
SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_picture(picture())
{
    setObjectName(QStringLiteral("SplashScreen"));
    setFixedSize(m_picture.size());
    m_timer.setObjectName(QStringLiteral("closeTimer"));
    m_timer.setInterval(800);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timer.stop();
        m_timerEnabled = false;
    });
    m_timer.start();
}

// The splash is made on the heap with no parent and is returned still shown, so the caller must
// close and delete it.
SplashScreen* SplashScreen::showAndWait()
{
    auto* splash = new SplashScreen;
    splash->show();
    // Paints at once, so the picture is on screen before the wait loop starts.
    splash->repaint();
    // Each pass sleeps until an event arrives or at most 50 ms passes, so the loop does not spin
    // while the 800 ms run out.
    while (splash->timerEnabled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);
    return splash;
}

// The picture is drawn entirely by code; its 480 x 212 size also sets the widget's size.
QPixmap SplashScreen::picture()
{
    QPixmap pixmap(480, 212);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // The gradient runs diagonally from the top-left corner to the bottom-right one.
    QLinearGradient sky(0, 0, 480, 212);
    sky.setColorAt(0, QColor(18, 52, 120));
    sky.setColorAt(1, QColor(60, 140, 210));
    p.fillRect(pixmap.rect(), sky);

    Icons::paintGlobe(p);

    p.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(46);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(200, 40, 270, 56), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Vantorin"));

    p.setFont(Fonts::song(20));
    p.drawText(QRect(202, 100, 270, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("让你网络搜索更轻松!"));
    p.setFont(Fonts::song(14));
    p.setPen(QColor(255, 230, 150));
    p.drawText(QRect(202, 136, 270, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("专业版 Pro ") + programVersion());
    p.setPen(QColor(220, 230, 255));
    p.drawText(QRect(202, 176, 270, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("正在启动，请稍候..."));
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    // Shrinking the rectangle by one pixel keeps the right and bottom edges of the 1-pixel border
    // inside the pixmap.
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).drawPixmap(0, 0, m_picture);
}
