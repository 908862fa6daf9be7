// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Small widgets made the same way on every page and dialog.
namespace Widgets {

// A push button named `name` that Enter never presses on its own.
QPushButton* button(const char* name, const QString& text, QWidget* parent);
// A label named `name` whose text is always shown as plain text.
QLabel* plainLabel(const char* name, const QString& text, QWidget* parent);

} // namespace Widgets
