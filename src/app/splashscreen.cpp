#include "app/splashscreen.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_picture(picture())
{
    setObjectName(QStringLiteral("SplashScreen"));
    setFixedSize(m_picture.size());
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(800);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timer.stop();
        m_timerEnabled = false;
    });
    m_timer.start();
}

SplashScreen* SplashScreen::showAndWait()
{
    auto* splash = new SplashScreen;
    splash->show();
    splash->repaint();
    while (splash->timerEnabled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);
    return splash;
}

QPixmap SplashScreen::picture()
{
    QPixmap pixmap(480, 212);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 480, 212);
    sky.setColorAt(0, QColor(18, 52, 120));
    sky.setColorAt(1, QColor(60, 140, 210));
    p.fillRect(pixmap.rect(), sky);

    // A globe with a magnifying glass over it.
    QRadialGradient globe(QPointF(96, 96), 70, QPointF(76, 76));
    globe.setColorAt(0, QColor(160, 220, 255));
    globe.setColorAt(1, QColor(20, 90, 170));
    p.setPen(Qt::NoPen);
    p.setBrush(globe);
    p.drawEllipse(QPointF(100, 100), 64, 64);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1.5));
    p.setBrush(Qt::NoBrush);
    for (int dy : {-40, -20, 0, 20, 40}) {
        const double half = std::sqrt(64.0 * 64 - dy * dy);
        p.drawLine(QPointF(100 - half, 100 + dy), QPointF(100 + half, 100 + dy));
    }
    for (int w : {20, 44, 64})
        p.drawEllipse(QPointF(100, 100), w, 64);
    p.setPen(QPen(QColor(255, 210, 60), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(128, 128), 30, 30);
    p.drawLine(QPointF(150, 150), QPointF(182, 182));

    p.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(46);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(200, 40, 270, 56), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Vantorin"));

    QFont sub(QStringLiteral("宋体"));
    sub.setPixelSize(20);
    p.setFont(sub);
    p.drawText(QRect(202, 100, 270, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("让你网络搜索更轻松!"));
    sub.setPixelSize(14);
    p.setFont(sub);
    p.setPen(QColor(255, 230, 150));
    p.drawText(QRect(202, 136, 270, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("专业版 Pro 3.1"));
    p.setPen(QColor(220, 230, 255));
    p.drawText(QRect(202, 176, 270, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("正在启动，请稍候..."));
    p.setPen(QPen(QColor(255, 255, 255, 120), 1));
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).drawPixmap(0, 0, m_picture);
}
