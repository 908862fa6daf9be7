// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "category/ui/domainpage.h"

#include "category/auxsearch.h"
#include "category/ui/pageactions.h"
#include "category/ui/pagepictures.h"
#include "platform/ansicodec.h"
#include "shell/pagehost.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Where each box sits on the page: ".com.cn" comes before ".net.cn" here, unlike the order in
// which the parameters are appended.
const char* const kLayoutOrder[] = {"comm", "nett",  "orgg",   "ccc",    "tvv",    "shh",
                                    "bizz", "infoo", "comcnn", "netcnn", "govcnn", "orgcnn"};

// A null `style` leaves the label's default look; otherwise the style sheet is applied to this
// label only.
QLabel* label(const char* name, const QString& text, QWidget* parent, const char* style = nullptr)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    if (style)
        l->setStyleSheet(QLatin1String(style));
    return l;
}

} // namespace

DomainPage::DomainPage(PageHost* host, QWidget* parent) : QWidget(parent), m_host(host)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 8, 6, 6);
    layout->setSpacing(6);

    auto* image7 = new QLabel(this);
    image7->setObjectName(QStringLiteral("domainImage"));
    image7->setPixmap(PagePictures::banner(QStringLiteral("域名注册"),
                                           QStringLiteral("Domain Names"), QColor(0x6a1b9a),
                                           QSize(210, 48)));
    image7->setAlignment(Qt::AlignCenter);
    layout->addWidget(image7);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(label("wwwLabel", QStringLiteral("WWW."), this));
    m_domainEdit = new QLineEdit(this);
    m_domainEdit->setObjectName(QStringLiteral("domainEdit"));
    nameRow->addWidget(m_domainEdit, 1);
    layout->addLayout(nameRow);
    auto* checkRow = new QHBoxLayout;
    checkRow->addStretch(1);
    auto* check = new QPushButton(QStringLiteral("注册/查询"), this);
    check->setObjectName(QStringLiteral("domainCheckButton"));
    checkRow->addWidget(check);
    layout->addLayout(checkRow);
    connect(check, &QPushButton::clicked, this, &DomainPage::checkDomain);
    connect(m_domainEdit, &QLineEdit::returnPressed, this, &DomainPage::checkDomain);

    // m_boxes follows the order of domainBoxes, which is the parameter order that domainTicks
    // reports. The on-screen order is set separately below.
    for (const AuxSearch::DomainBox& box : AuxSearch::domainBoxes()) {
        auto* c = new QCheckBox(box.caption, this);
        c->setObjectName(box.objectName);
        c->setChecked(box.tickedAtStart);
        m_boxes.append(c);
    }
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    int cell = 0;
    // Boxes are looked up by object name, so each name in kLayoutOrder must equal a box's
    // objectName. Three go per row: cell 8, ".com.cn", lands at row 2, column 2.
    for (const char* name : kLayoutOrder) {
        grid->addWidget(findChild<QCheckBox*>(QLatin1String(name)), cell / 3, cell % 3);
        ++cell;
    }
    layout->addLayout(grid);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    layout->addWidget(label("commonNameHeading", QStringLiteral("通用域名注册"), this,
                            "QLabel { color: blue; font-weight: bold; }"));
    layout->addWidget(label("commonNameText", QStringLiteral("立即注册你的CNNIC通用网址"), this));
    layout->addWidget(
        label("commonNameTrial", QStringLiteral("(免费试用10天)"), this, "QLabel { color: red; }"));
    m_quickDomain = new QLineEdit(this);
    m_quickDomain->setObjectName(QStringLiteral("commonNameEdit"));
    layout->addWidget(m_quickDomain);
    auto* quickRow = new QHBoxLayout;
    quickRow->addStretch(1);
    auto* quick = new QPushButton(QStringLiteral("快速注册"), this);
    quick->setObjectName(QStringLiteral("commonNameButton"));
    quickRow->addWidget(quick);
    layout->addLayout(quickRow);
    connect(quick, &QPushButton::clicked, this, &DomainPage::quickCheckDomain);
    connect(m_quickDomain, &QLineEdit::returnPressed, this, &DomainPage::quickCheckDomain);
    layout->addStretch(1);

    // The maker's second site and the outside site behind the two small pictures.
    auto* pictures = new QHBoxLayout;
    // The first picture is remembered so eventFilter can tell which of the two was clicked.
    auto* image3 = m_secondSite = new QLabel(this);
    image3->setObjectName(QStringLiteral("productBanner"));
    image3->setPixmap(PagePictures::banner(QStringLiteral("Vantorin"), QString(), QColor(0x2e7d32),
                                           QSize(100, 30)));
    image3->setToolTip(QStringLiteral("访问我们的网站"));
    auto* image14 = new QLabel(this);
    image14->setObjectName(QStringLiteral("webBanner"));
    image14->setPixmap(
        PagePictures::banner(QStringLiteral("Web"), QString(), QColor(0x00838f), QSize(100, 30)));
    // Both pictures get this page as their event filter and a hand cursor.
    for (QLabel* picture : {image3, image14}) {
        picture->setCursor(Qt::PointingHandCursor);
        picture->installEventFilter(this);
        pictures->addWidget(picture);
    }
    layout->addLayout(pictures);
}

// The link runs on a left-button release that is still inside the picture, so pressing and then
// dragging off the picture runs nothing. The event is still passed on, not consumed.
bool DomainPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The filter is installed only on the two picture labels, so `watched` is always one of
        // them.
        const auto* picture = static_cast<QWidget*>(watched);
        if (mouse->button() == Qt::LeftButton &&
            picture->rect().contains(mouse->position().toPoint()))
            PageActions::runLink(m_host, picture == m_secondSite ? AuxSearch::Link::SecondSite
                                                                 : AuxSearch::Link::OutsideSite);
    }
    return QWidget::eventFilter(watched, event);
}

QList<bool> DomainPage::domainTicks() const
{
    QList<bool> ticks;
    for (const QCheckBox* box : m_boxes)
        ticks.append(box->isChecked());
    return ticks;
}

// The domain name is converted to ANSI and sent with the ticks in parameter order.
void DomainPage::checkDomain()
{
    PageActions::run(m_host, this,
                     AuxSearch::domainCheck(Ansi::fromUnicode(m_domainEdit->text()), domainTicks()),
                     m_dialogs);
}

// Ignores the boxes; only the common-name text is used.
void DomainPage::quickCheckDomain()
{
    PageActions::run(m_host, this,
                     AuxSearch::commonNameRegistration(Ansi::fromUnicode(m_quickDomain->text())),
                     m_dialogs);
}
