// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QString>

class QMessageBox;
class QWidget;

// A "提示信息" box with an OK button, modal to its window but not waited for, so that
// whatever raised it (the start sequence, say) goes on.
QMessageBox* showNotice(QWidget* parent, const QString& text,
                        const QString& caption = QStringLiteral("提示信息"));
