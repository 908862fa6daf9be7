// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QString>
#include <functional>

class QWidget;

// The modal dialogs the search pages show, replaceable so that tests can answer them.
struct PageDialogs
{
    // A message box with an OK button.
    std::function<void(QWidget* parent, const QString& text)> message;
    // An error message box.
    std::function<void(QWidget* parent, const QString& text)> error;
    // File dialogs: the chosen name, or empty when cancelled.
    std::function<QString(QWidget* parent, const QString& proposed, const QString& filter)>
        saveFileName;
    std::function<QString(QWidget* parent, const QString& filter)> openFileName;
    // A yes/no question; true for yes. Unset: yes.
    std::function<bool(QWidget* parent, const QString& text)> question;

    bool ask(QWidget* parent, const QString& text) const
    {
        return !question || question(parent, text);
    }

    // The real dialogs.
    static PageDialogs standard();
};
