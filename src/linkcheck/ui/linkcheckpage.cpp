// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "linkcheck/ui/linkcheckpage.h"

#include "linkcheck/linkcheck.h"
#include "net/downloader.h"
#include "platform/ansicodec.h"
#include "shell/homeimage.h"
#include "shell/linklabel.h"
#include "shell/widgets.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

LinkCheckPage::LinkCheckPage(QWidget* parent) : QWidget(parent)
{
    // Every plain label gets this page as its parent.
    auto plainLabel = [this](const char* name, const QString& text) {
        return Widgets::plainLabel(name, text, this);
    };
    // Until setAddress is called, a check uses this placeholder address.
    m_urlLabel = new LinkLabel(QStringLiteral("About:blank"), this);
    m_urlLabel->setObjectName(QStringLiteral("checkedAddress"));
    m_stage = plainLabel("stageText", LinkCheck::InitialStage);
    m_outcome = plainLabel("outcomeText", LinkCheck::InitialOutcome);
    m_check = new QToolButton(this);
    m_check->setObjectName(QStringLiteral("checkButton"));
    m_check->setText(QStringLiteral("链接检查"));
    m_check->setAutoRaise(true);
    auto* image = new HomeImage("linkCheckImage", 5, this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->addWidget(plainLabel("addressHeading", QStringLiteral("URL :")), 0, 0);
    grid->addWidget(m_urlLabel, 0, 1);
    grid->addWidget(plainLabel("stageHeading", QStringLiteral("情况:")), 1, 0);
    grid->addWidget(m_stage, 1, 1);
    grid->addWidget(plainLabel("outcomeHeading", QStringLiteral("结果:")), 2, 0);
    grid->addWidget(m_outcome, 2, 1);
    // The button spans both text columns of row 3. The image fills column 2 over rows 0–3, and the
    // stretching row 4 keeps everything at the top.
    grid->addWidget(m_check, 3, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(image, 0, 2, 4, 1, Qt::AlignTop | Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);

    // The downloader is a child of the page and must exist before the checker, which takes its
    // pointer.
    m_downloader = new Downloader(this);
    m_downloader->setObjectName(QStringLiteral("linkDownloader"));
    m_checker = new LinkChecker(m_downloader, this);
    // The labels start with the same initial texts the checker holds, then follow its signals.
    connect(m_checker, &LinkChecker::stageChanged, m_stage, &QLabel::setText);
    connect(m_checker, &LinkChecker::outcomeChanged, m_outcome, &QLabel::setText);

    connect(m_check, &QToolButton::clicked, this, &LinkCheckPage::checkLink);
}

void LinkCheckPage::setAddress(const QByteArray& address)
{
    // The bytes are decoded with the ANSI codec. The same text becomes both caption and address,
    // so checkLink checks exactly what is shown.
    const QString text = Ansi::toUnicode(address);
    m_urlLabel->setCaption(text);
    m_urlLabel->setUrl(text);
}

void LinkCheckPage::resetLabels()
{
    m_checker->reset();
}

void LinkCheckPage::checkLink()
{
    // Reads the label at click time, so the check always follows the latest setAddress.
    m_checker->check(m_urlLabel->url());
}

void LinkCheckPage::showAndCheck()
{
    // Walks up to the nearest enclosing tab widget and brings this page forward there. Without
    // one, the check still runs.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* infoTabs = qobject_cast<QTabWidget*>(w)) {
            infoTabs->setCurrentWidget(this);
            break;
        }
    }
    checkLink();
}
