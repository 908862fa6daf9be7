// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "shell/widgets.h"

#include <QLabel>
#include <QPushButton>

namespace Widgets {

QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Without auto-default the button never becomes a dialog's default button, so Enter pressed in
    // a dialog never presses it.
    button->setAutoDefault(false);
    return button;
}

QLabel* plainLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Plain text turns off rich-text detection, so text that holds tags is shown exactly as given.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace Widgets
