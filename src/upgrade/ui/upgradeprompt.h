// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "upgrade/autoupgrader.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Object name of the message box that shows a prompt of this kind ("askUpgrade", ...).
QString upgradePromptName(UpgradePrompt::Kind kind);

// Shows the upgrade's question or message modally; true when the first (Yes) button was
// chosen. A prompt without noText has one button.
bool showUpgradePrompt(QWidget* parent, const UpgradePrompt& prompt);

// The user name and password asked for a protected file (status 401).
class UpgradePasswordDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit UpgradePasswordDialog(const CredentialsPrompt& prompt, QWidget* parent = nullptr);

    QString user() const;
    QString password() const;
    QLabel* textLabel() const { return m_text; }
    QLabel* userLabel() const { return m_userLabel; }
    QLabel* passwordLabel() const { return m_passwordLabel; }
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Shows the dialog modally; on OK sets user and password and returns true.
    static bool ask(QWidget* parent, const CredentialsPrompt& prompt, QString& user,
                    QString& password);

  private:
    QLabel* m_text;
    QLabel* m_userLabel;
    QLabel* m_passwordLabel;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
