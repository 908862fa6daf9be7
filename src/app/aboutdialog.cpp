// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "app/aboutdialog.h"

#include "app/splashscreen.h"
#include "platform/version.h"
#include "shell/fonts.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// Scales the 180x212 area of the splash picture that starts at x=10 into the whole 160x200 frame.
// It then writes the caption in white bold 18-pixel text, centred on a 28-pixel band from y=168 to
// y=196 near the bottom.
QPixmap aboutPicture()
{
    // The splash picture's globe, cut to the frame.
    const QPixmap splash = SplashScreen::picture();
    // 160x200 is the size of the label inside the frame in the constructor (the frame is 164x204
    // and the label is inset by 2), so the picture fills it without being scaled again.
    QPixmap picture(160, 200);
    QPainter p(&picture);
    p.drawPixmap(QRect(0, 0, 160, 200), splash, QRect(10, 0, 180, 212));
    p.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 168, 160, 28), Qt::AlignCenter, QStringLiteral("Vantorin"));
    return picture;
}

// A click opens the link through the desktop's handler instead of only emitting linkActivated. The
// interaction flags also let the link be reached and activated by keyboard, and let the text be
// selected.
QLabel* linkLabel(QWidget* parent, const QString& address, const QString& caption)
{
    auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(address, caption), parent);
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    return label;
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("关于"));
    setModal(true);
    // Every child is placed by absolute geometry inside this 413x369 area, so a different size
    // would leave the widgets where they are.
    setFixedSize(413, 369);
    const QFont font = Fonts::song();
    setFont(font);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(8, 8, 164, 204);
    auto* picture = new QLabel(frame);
    picture->setGeometry(2, 2, 160, 200);
    picture->setPixmap(aboutPicture());

    auto* product = new QLabel(QStringLiteral("Vantorin Ver%1专业版").arg(programVersion()), this);
    product->setGeometry(184, 16, 220, 20);
    QFont bold = font;
    bold.setBold(true);
    product->setFont(bold);
    (new QLabel(QStringLiteral("搜索引擎版本号:0.91B"), this))->setGeometry(184, 44, 220, 18);
    (new QLabel(QStringLiteral("网址:"), this))->setGeometry(184, 76, 220, 18);
    linkLabel(this, QStringLiteral("https://vantorin.org/"), QStringLiteral("vantorin.org"))
        ->setGeometry(196, 96, 210, 18);
    (new QLabel(QStringLiteral("技术支持:"), this))->setGeometry(184, 128, 220, 18);
    linkLabel(this, QStringLiteral("https://vantorin.org/"), QStringLiteral("在线支持"))
        ->setGeometry(196, 148, 210, 18);
    linkLabel(this, QStringLiteral("mailto:support@vantorin.org"),
              QStringLiteral("support@vantorin.org"))
        ->setGeometry(196, 168, 210, 18);

    auto* credits = new QPlainTextEdit(this);
    credits->setObjectName(QStringLiteral("creditsText"));
    credits->setGeometry(8, 222, 397, 100);
    credits->setReadOnly(true);
    credits->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    credits->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: aqua; }"));
    credits->setPlainText(
        QStringLiteral("Vantorin 专业版 %1\n"
                       "一个把多个搜索引擎的结果汇集在一起的元搜索工具，并带有多页面浏览器。\n\n"
                       "许可证: GPL-3.0-or-later\n"
                       "Vantorin 是自由软件：你可以按照自由软件基金会发布的 GNU 通用公共许可证"
                       "第 3 版或（由你选择）任何更新的版本使用、研究、修改和再发布它。"
                       "它不附带任何担保。许可证全文见随程序发布的 LICENSE 或 "
                       "https://www.gnu.org/licenses/gpl-3.0.html\n\n"
                       "设计与编程: Vantorin 开发组\n"
                       "搜索引擎定义: fastsearch.dat，可以自行编辑\n"
                       "界面: Qt 6   网络: libcurl   浏览: QtWebEngine\n\n"
                       "感谢所有提出意见和报告问题的用户！")
            .arg(programVersion()));

    auto* quit = new QPushButton(QStringLiteral("退 出"), this);
    quit->setObjectName(QStringLiteral("quitButton"));
    quit->setFlat(true);
    quit->setGeometry(166, 334, 80, 26);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);

    // Placed below the support links, in the space right of the picture. It starts hidden, and
    // only eventFilter shows it.
    m_hidden = new QLabel(QStringLiteral("你的风采,我的精彩"), this);
    m_hidden->setObjectName(QStringLiteral("hiddenLabel"));
    QFont hiddenFont = font;
    hiddenFont.setPixelSize(14);
    m_hidden->setFont(hiddenFont);
    m_hidden->setStyleSheet(QStringLiteral("color: fuchsia;"));
    m_hidden->setGeometry(184, 192, 220, 22);
    m_hidden->hide();

    // Lies on the picture; nothing of it shows.
    m_secret = new QPushButton(this);
    m_secret->setObjectName(QStringLiteral("secretButton"));
    m_secret->setFlat(true);
    m_secret->setFocusPolicy(Qt::NoFocus);
    m_secret->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // This is the frame's origin 8,8 plus an offset inside the frame. The 34x34 square covers
    // frame pixels 7 to 40 across and 79 to 112 down, on the picture.
    m_secret->setGeometry(8 + 7, 8 + 79, 34, 34);
    // With tracking on, MouseMove arrives without any button held, so merely passing the pointer
    // over the square reaches eventFilter.
    m_secret->setMouseTracking(true);
    m_secret->installEventFilter(this);
    // Puts the button above the frame and its picture label, which lie under the same square, so
    // the pointer's events go to the button.
    m_secret->raise();

    // Centres the dialog on the primary screen's available area. Without a screen, the dialog
    // stays where Qt puts it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Entering, mouse moves or hover moves over the button all show the label. The event is always
// passed on to QDialog::eventFilter and never consumed, so the button behaves as usual.
bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_secret &&
        (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove ||
         event->type() == QEvent::HoverMove))
        m_hidden->show();
    return QDialog::eventFilter(watched, event);
}
