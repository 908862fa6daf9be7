// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "app/confirmdialog.h"

#include "shell/fonts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

// The customize hint with only a title hint gives a title bar without close, minimize or maximize
// buttons. The dialog is therefore left through OK, Cancel or Escape, and it stays above other
// windows.
ConfirmDialog::ConfirmDialog(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ConfirmDialog"));
    setFont(Fonts::song());
    setFixedSize(378, 183);

    auto* picture = new QLabel(this);
    picture->setGeometry(16, 24, 40, 40);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(40, 40));

    // setTexts replaces this question.
    m_label = new QLabel(QStringLiteral("这样会关闭所有页，你确定吗？"), this);
    m_label->setObjectName(QStringLiteral("questionLabel"));
    m_label->setGeometry(72, 24, 290, 40);
    m_label->setWordWrap(true);

    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("dontAskBox"));
    m_check->setGeometry(72, 80, 290, 20);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setGeometry(96, 130, 80, 26);
    // As the default button, OK is the one pressed by Enter.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setGeometry(204, 130, 80, 26);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The box is cleared on every call, so a dialog reused for another question never starts with it
// ticked.
void ConfirmDialog::setTexts(const QString& caption, const QString& question,
                             const QString& checkText)
{
    setWindowTitle(caption);
    m_label->setText(question);
    m_check->setText(checkText);
    m_check->setChecked(false);
}
