// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "upgrade/ui/upgradeprompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// Used as the box's object name; a kind value outside the listed cases gives an empty name.
QString upgradePromptName(UpgradePrompt::Kind kind)
{
    using Kind = UpgradePrompt::Kind;
    switch (kind) {
    case Kind::AskUpgrade:
        return QStringLiteral("askUpgrade");
    case Kind::SkipLostFile:
        return QStringLiteral("skipLostFile");
    case Kind::ContinueUnstorable:
        return QStringLiteral("continueUnstorable");
    case Kind::ConnectionLost:
        return QStringLiteral("connectionLost");
    case Kind::AskAbort:
        return QStringLiteral("askAbort");
    }
    return QString();
}

bool showUpgradePrompt(QWidget* parent, const UpgradePrompt& prompt)
{
    using Icon = UpgradePrompt::Icon;
    // On the heap: the parent may go away while the box waits (an upgrade aborted under it).
    QPointer<QMessageBox> guard = new QMessageBox(parent);
    QMessageBox& box = *guard;
    box.setObjectName(upgradePromptName(prompt.kind));
    box.setWindowTitle(prompt.caption);
    box.setText(prompt.text);
    // Plain text, so any markup in the prompt's text is shown as typed.
    box.setTextFormat(Qt::PlainText);
    switch (prompt.icon) {
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    if (prompt.stayOnTop)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QPushButton* yes = box.addButton(prompt.yesText, QMessageBox::YesRole);
    yes->setObjectName(QStringLiteral("yesButton"));
    box.setDefaultButton(yes);
    // Without a no text, Esc and the close box press yes, so a one-button notice answers true.
    if (!prompt.noText.isEmpty()) {
        QPushButton* no = box.addButton(prompt.noText, QMessageBox::NoRole);
        no->setObjectName(QStringLiteral("noButton"));
        box.setEscapeButton(no);
    } else {
        box.setEscapeButton(yes);
    }
    box.exec();
    // When the parent was destroyed during exec(), the box went with it, and the answer is false.
    if (!guard)
        return false;
    // True only when yes was the button clicked.
    const bool answer = guard->clickedButton() == yes;
    // Deleted here rather than left to the parent, which may live on long after the box.
    delete guard;
    return answer;
}

UpgradePasswordDialog::UpgradePasswordDialog(const CredentialsPrompt& prompt, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("passwordDialog"));
    setWindowTitle(prompt.caption);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(prompt.text, this);
    m_text->setObjectName(QStringLiteral("passwordText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    layout->addWidget(m_text);

    auto* form = new QFormLayout;
    m_user = new QLineEdit(prompt.user, this);
    m_user->setObjectName(QStringLiteral("userField"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setEchoMode(QLineEdit::Password);
    m_userLabel = new QLabel(prompt.userLabel, this);
    m_userLabel->setBuddy(m_user);
    m_passwordLabel = new QLabel(prompt.passwordLabel, this);
    m_passwordLabel->setBuddy(m_password);
    form->addRow(m_userLabel, m_user);
    form->addRow(m_passwordLabel, m_password);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(prompt.okText, QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    m_cancel = buttons->addButton(prompt.cancelText, QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The fixed size follows the layout's size hint, and the 320 px minimum keeps the wrapped text
    // from squeezing the dialog narrow.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_text->setMinimumWidth(320);

    (prompt.user.isEmpty() ? m_user : m_password)->setFocus();
}

QString UpgradePasswordDialog::user() const
{
    return m_user->text();
}

QString UpgradePasswordDialog::password() const
{
    return m_password->text();
}

bool UpgradePasswordDialog::ask(QWidget* parent, const CredentialsPrompt& prompt, QString& user,
                                QString& password)
{
    QPointer<UpgradePasswordDialog> dialog = new UpgradePasswordDialog(prompt, parent);
    // Accepted only counts when the dialog still exists after exec(); a dialog destroyed under it
    // counts as cancelled.
    const bool ok = dialog->exec() == QDialog::Accepted && dialog;
    if (ok) {
        // The caller's user and password are written only on OK; on cancel they keep what they
        // held.
        user = dialog->user();
        password = dialog->password();
    }
    // When the dialog is already gone, the guard is null and this delete does nothing.
    delete dialog;
    return ok;
}
