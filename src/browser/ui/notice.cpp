// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/notice.h"

#include <QMessageBox>

// open() returns at once instead of waiting, and WA_DeleteOnClose deletes the box when it closes,
// so the returned pointer is usable only until then.
QMessageBox* showNotice(QWidget* parent, const QString& text, const QString& caption)
{
    auto* box = new QMessageBox(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("notice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}
