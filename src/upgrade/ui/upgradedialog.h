// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "upgrade/upgradesetup.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

class QLabel;
class QPushButton;
class QRadioButton;
class AutoUpgrader;
class PageHost;
class UpgradeWizard;
struct CredentialsPrompt;
struct UpgradeFailure;
struct UpgradeOffer;
struct UpgradePrompt;

// The online upgrade window: the user picks one of four mirrors and starts the upgrade.
// The upgrader does the work; this window asks its questions, shows the password dialog, the
// wizard and the two messages of its own.
class UpgradeDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit UpgradeDialog(QWidget* parent = nullptr);
    ~UpgradeDialog() override;

    // Connects the upgrade commands of the toolbar and the options menu to run().
    static void installCommands(PageHost* host);
    // Opens a new upgrade window on the main window and waits for it; when the upgrade has
    // handed over to the file replacer, asks the main window to close (its close confirmation
    // applies) and ends the program when it does.
    static void run(QWidget* mainWindow);
    // At program start: true when the file replacer restarted the program after an
    // upgrade; the replacer copy it ran from is cleared away then.
    // The downloads of an upgrade that was killed are swept away then.
    static bool afterUpgradeStart(const QStringList& arguments);
    // After such a start: tells the user that the upgrade is complete (without waiting).
    static void announceCompleted(QWidget* mainWindow);

    AutoUpgrader* upgrader() const { return m_auto; }
    const QList<UpgradeMirror>& mirrors() const { return m_mirrors; }
    // link4, link1, link2, link3, top to bottom.
    const QList<QRadioButton*>& mirrorButtons() const { return m_mirrorButtons; }
    UpgradeMirror selectedMirror() const;
    QPushButton* startButton() const { return m_start; }
    QPushButton* closeButton() const { return m_close; }
    // The progress window while files come in; null otherwise.
    UpgradeWizard* wizard() const;
    // The replacer runs: the program should close.
    bool restartRequested() const { return m_restart; }

  public slots:
    void startUpgrade(); // "开始升级"
    void closeWindow();  // "关闭"
    // Close box, Esc and "关闭": a running upgrade is given up only when the user agrees.
    void reject() override;

  private:
    void loadSettings();
    void autoAborted(const UpgradeFailure& failure);
    void autoReadOnlyInstall(const QByteArray& version);
    void autoNoUpdateAvailable();
    bool showPrompt(const UpgradePrompt& prompt);
    void answerQuestion(const UpgradePrompt& question);
    void answerCredentials(const CredentialsPrompt& prompt);
    // Pauses the download, asks whether to give it up and aborts or resumes it.
    bool confirmAbort();
    void openWizard(const UpgradeOffer& offer);
    void closeWizard();
    void wizardCancel();
    void wizardFinish();
    // Parent of the questions: the wizard while it is up, else this window.
    QWidget* dialogParent() const;

    AutoUpgrader* m_auto;
    QList<UpgradeMirror> m_mirrors;
    QList<QRadioButton*> m_mirrorButtons;
    QLabel* m_title;
    QPushButton* m_start;
    QPushButton* m_close;
    QPointer<UpgradeWizard> m_wizard;
    bool m_restart = false;
};
