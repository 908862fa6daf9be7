// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "upgrade/ui/upgradedialog.h"

#include "platform/ansicodec.h"
#include "platform/appdir.h"
#include "platform/programtitle.h"
#include "shell/fonts.h"
#include "shell/pagehost.h"
#include "upgrade/autoupgrader.h"
#include "upgrade/ui/upgradepicture.h"
#include "upgrade/ui/upgradeprompt.h"
#include "upgrade/ui/upgradewizard.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Modal; it returns only after OK or the close box, and the object name lets the box be found
// among the open windows.
void showMessage(QWidget* parent, const char* name, QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, programTitle(), text, QMessageBox::Ok, parent);
    box.setObjectName(QLatin1String(name));
    box.exec();
}

} // namespace

// The upgrader is a child of this window, so it is destroyed with it.
UpgradeDialog::UpgradeDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_auto(new AutoUpgrader(this))
{
    setObjectName(QStringLiteral("UpgradeDialog"));
    m_auto->setObjectName(QStringLiteral("auto"));
    setWindowTitle(QStringLiteral("Vantorin在线升级程序"));
    const QFont font = Fonts::song();
    setFont(font);
    // Nothing is laid out by a layout: every widget gets a fixed position in this 415 × 323
    // window.
    setFixedSize(415, 323);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("headerPanel"));
    panel->setGeometry(8, 8, 130, 262);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto* image = new QLabel(panel);
    image->setObjectName(QStringLiteral("headerImage"));
    // The picture sits 2 px inside the sunken panel, within the panel's frame.
    image->setGeometry(2, 2, 126, 258);
    image->setPixmap(upgradePicture(126, 258));

    m_title = new QLabel(QStringLiteral("Vantorin在线升级程序"), this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    QFont bold = font;
    bold.setBold(true);
    bold.setPixelSize(16);
    m_title->setFont(bold);
    m_title->setGeometry(152, 16, 255, 24);
    auto* choose = new QLabel(QStringLiteral("请选择升级站点:"), this);
    choose->setObjectName(QStringLiteral("mirrorPrompt"));
    choose->setGeometry(152, 60, 255, 18);

    // Mirrors come from the list file in the program folder, in file order, one radio button each,
    // 30 px apart; with an empty list there are no buttons and none is checked.
    m_mirrors =
        UpgradeSetup::readMirrors(AppDir::filePath(QLatin1String(UpgradeSetup::mirrorsFileName)));
    int top = 88;
    for (const UpgradeMirror& mirror : std::as_const(m_mirrors)) {
        auto* button = new QRadioButton(Ansi::toUnicode(mirror.caption), this);
        button->setObjectName(QString::fromLatin1(mirror.key));
        button->setGeometry(168, top, 239, 22);
        // The tooltip shows the info file address the button would check.
        button->setToolTip(QString::fromLatin1(mirror.infoFileUrl()));
        top += 30;
        m_mirrorButtons.append(button);
    }
    // One button is checked from the start, so "开始升级" always has a mirror to use.
    if (!m_mirrorButtons.isEmpty())
        m_mirrorButtons.first()->setChecked(true);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("buttonLine"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(8, 278, 399, 2);

    m_start = new QPushButton(QStringLiteral("开始升级"), this);
    m_start->setObjectName(QStringLiteral("startButton"));
    m_start->setGeometry(222, 288, 88, 26);
    // As the default button, "开始升级" is what Enter presses.
    m_start->setDefault(true);
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setGeometry(318, 288, 88, 26);
    connect(m_start, &QPushButton::clicked, this, &UpgradeDialog::startUpgrade);
    connect(m_close, &QPushButton::clicked, this, &UpgradeDialog::closeWindow);

    // Runs last, because the state handler it connects enables and disables m_start.
    loadSettings();
}

UpgradeDialog::~UpgradeDialog()
{
    // Deletes a wizard still open at this point; after closeWizard the pointer is already null,
    // deleteLater disposes of that wizard, and this does nothing.
    delete m_wizard;
}

void UpgradeDialog::loadSettings()
{
    // The program path set next overrides whatever configure() put there.
    UpgradeSetup::configure(*m_auto);
    // The running program is the one the replacer starts again, in the folder its files
    // are found in.
    m_auto->setProgramPath(
        AppDir::filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    // The title is only replaced when the application carries a non-empty applicationTitle
    // property.
    const QString title = qApp->property("applicationTitle").toString();
    if (!title.isEmpty())
        m_auto->setApplicationTitle(title);

    // Questions are asked from the event loop, after the upgrade's step has ended.
    connect(m_auto, &AutoUpgrader::questionAsked, this, &UpgradeDialog::answerQuestion,
            Qt::QueuedConnection);
    connect(m_auto, &AutoUpgrader::credentialsWanted, this, &UpgradeDialog::answerCredentials,
            Qt::QueuedConnection);
    connect(m_auto, &AutoUpgrader::aborted, this, &UpgradeDialog::autoAborted);
    connect(m_auto, &AutoUpgrader::noUpdateAvailable, this, &UpgradeDialog::autoNoUpdateAvailable);
    connect(m_auto, &AutoUpgrader::readOnlyInstall, this, &UpgradeDialog::autoReadOnlyInstall);
    // The start button can be pressed only while the upgrader is idle, which keeps a second check
    // from starting.
    connect(m_auto, &AutoUpgrader::stateChanged, this, [this](AutoUpgrader::State state) {
        m_start->setEnabled(state == AutoUpgrader::State::Idle);
    });
    connect(m_auto, &AutoUpgrader::downloadStarted, this, &UpgradeDialog::openWizard);
    connect(m_auto, &AutoUpgrader::restartRequested, this, [this] {
        // Set before accept(), so that run() still reads it after exec() returns.
        m_restart = true;
        closeWizard();
        accept();
    });
}

UpgradeWizard* UpgradeDialog::wizard() const
{
    return m_wizard;
}

UpgradeMirror UpgradeDialog::selectedMirror() const
{
    // The first checked button's index picks the mirror; value() gives a default mirror when the
    // index has no entry, such as with an empty list.
    for (int i = 0; i < m_mirrorButtons.size(); ++i) {
        if (m_mirrorButtons[i]->isChecked())
            return m_mirrors.value(i);
    }
    return m_mirrors.value(0);
}

void UpgradeDialog::startUpgrade()
{
    // The address must not change under a running check: a 401 repeats it.
    if (m_auto->isBusy())
        return;
    // The address is taken anew from the selection on every start, so a mirror changed between
    // checks applies to the next one.
    m_auto->setInfoFileUrl(selectedMirror().infoFileUrl());
    m_auto->checkUpdate();
}

void UpgradeDialog::closeWindow()
{
    close();
}

void UpgradeDialog::reject()
{
    using State = AutoUpgrader::State;
    const State state = m_auto->state();
    // Only these two states ask first; in any other state the window closes at once.
    if (state == State::FetchingFiles || state == State::WaitingForFinish) {
        if (!confirmAbort())
            return;
    }
    QDialog::reject();
}

bool UpgradeDialog::confirmAbort()
{
    // The transfer is held while the user thinks it over; yes stops it for good.
    m_auto->pause();
    // The prompt runs a nested event loop in which this window can be deleted; then false is
    // returned and nothing more is touched.
    QPointer<UpgradeDialog> self(this);
    const bool yes = showPrompt(m_auto->abortQuestion());
    if (!self)
        return false;
    // Yes ends the transfer for good; no lets the paused transfer continue.
    if (yes)
        m_auto->abort();
    else
        m_auto->resume();
    return yes;
}

void UpgradeDialog::answerQuestion(const UpgradePrompt& question)
{
    // The upgrader may be gone by the time the user answers; then the answer is dropped.
    QPointer<AutoUpgrader> upgrader(m_auto);
    const bool yes = showPrompt(question);
    if (upgrader)
        upgrader->answer(yes);
}

void UpgradeDialog::answerCredentials(const CredentialsPrompt& prompt)
{
    QPointer<AutoUpgrader> upgrader(m_auto);
    QString user = prompt.user;
    QString password;
    const bool given = UpgradePasswordDialog::ask(dialogParent(), prompt, user, password);
    if (!upgrader)
        return;
    // Cancelling the password dialog is passed on as a "no" to the upgrader's question.
    if (given)
        upgrader->giveCredentials(user, password);
    else
        upgrader->answer(false);
}

void UpgradeDialog::autoAborted(const UpgradeFailure& failure)
{
    // The wizard goes first, so the notice and the warning are parented to this window.
    closeWizard();
    if (!failure.noticeText.isEmpty()) {
        QPointer<UpgradeDialog> self(this);
        // The connection notice, with a single OK button, comes before the warning, and only when
        // the failure carries notice text.
        showPrompt(UpgradePrompt{UpgradePrompt::Kind::ConnectionLost, UpgradePrompt::Icon::Error,
                                 failure.noticeCaption, failure.noticeText,
                                 UpgradeTexts::text(m_auto->language(), UpgradeTexts::Ok),
                                 QString(), false});
        if (!self)
            return;
    }
    showMessage(this, "autoAborted", QMessageBox::Warning, failure.message());
}

void UpgradeDialog::autoReadOnlyInstall(const QByteArray& version)
{
    showMessage(this, "readOnlyInstall", QMessageBox::Information, packageManagerNotice(version));
}

void UpgradeDialog::autoNoUpdateAvailable()
{
    showMessage(this, "autoNoUpdateAvailable", QMessageBox::Information,
                QStringLiteral("没有发现最新的升级数据包,您现在的软件版本无须升级!!"));
}

bool UpgradeDialog::showPrompt(const UpgradePrompt& prompt)
{
    return showUpgradePrompt(dialogParent(), prompt);
}

QWidget* UpgradeDialog::dialogParent() const
{
    // A hidden wizard is not used as parent, so that no question appears under an invisible
    // window.
    if (m_wizard && m_wizard->isVisible())
        return m_wizard;
    return const_cast<UpgradeDialog*>(this);
}

void UpgradeDialog::openWizard(const UpgradeOffer&)
{
    // With the wizard turned off, the download runs without a progress window.
    if (!m_auto->wizardEnabled())
        return;
    // A wizard left from an earlier download is removed before the new one is made.
    closeWizard();
    m_wizard = new UpgradeWizard(m_auto->language(), this);
    // With the wizard as receiver, these connections end when it is deleted.
    connect(m_auto, &AutoUpgrader::fileStarted, m_wizard, &UpgradeWizard::startFile);
    connect(m_auto, &AutoUpgrader::progress, m_wizard, &UpgradeWizard::showProgress);
    // The wizard is the context object, so the lambda's raw pointer is never called after the
    // wizard has gone.
    connect(m_auto, &AutoUpgrader::filesComplete, m_wizard, [wizard = m_wizard.data(), this] {
        wizard->showCompleted(m_auto->applicationTitle());
    });
    connect(m_wizard, &UpgradeWizard::cancelRequested, this, &UpgradeDialog::wizardCancel);
    connect(m_wizard, &UpgradeWizard::finishRequested, this, &UpgradeDialog::wizardFinish);
    m_wizard->show();
}

void UpgradeDialog::closeWizard()
{
    if (!m_wizard)
        return;
    // Deletion is deferred because this can run from the wizard's own signal, such as
    // finishRequested.
    m_wizard->hide();
    m_wizard->deleteLater();
    m_wizard = nullptr;
}

void UpgradeDialog::wizardCancel()
{
    // Cancel means something only while files come in; in other states it is ignored.
    if (m_auto->state() == AutoUpgrader::State::FetchingFiles)
        confirmAbort();
}

void UpgradeDialog::wizardFinish()
{
    closeWizard();
    // The wizard is closed before finish(), which may request the restart that accepts this
    // window.
    m_auto->finish();
}

void UpgradeDialog::installCommands(PageHost* host)
{
    QWidget* main = host->hostWidget();
    // A command the host does not provide is skipped; the main window is the connection's context,
    // so the connection ends with it.
    for (Command command : {Command::ToolbarUpgrade, Command::Upgrade})
        if (QAction* action = host->command(command))
            connect(action, &QAction::triggered, main, [main] { run(main); });
}

void UpgradeDialog::run(QWidget* mainWindow)
{
    // Guarded because the main window can be destroyed while the dialog's event loop runs.
    QPointer<QWidget> window(mainWindow);
    QPointer<UpgradeDialog> dialog = new UpgradeDialog(mainWindow);
    dialog->exec();
    // Read before the delete; a dialog destroyed during exec() counts as no restart.
    const bool restart = dialog && dialog->restartRequested();
    delete dialog;
    // The replacer waits for this process to end; other windows must not keep it alive.
    if (restart && window && window->close())
        QCoreApplication::quit();
}

bool UpgradeDialog::afterUpgradeStart(const QStringList& arguments)
{
    // Creating the component clears away the replacer copy left in the temporary folder.
    AutoUpgrader upgrader;
    // The downloads are swept from the executable's folder whether or not this is a start after an
    // upgrade.
    AutoUpgrader::removeLeftDownloads(AppDir::exeDir());
    return upgrader.handleAfterRestart(arguments);
}

void UpgradeDialog::announceCompleted(QWidget* mainWindow)
{
    // Said only now that the new files are in place and running.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Vantorin"),
                                QStringLiteral("升级完成，当前版本 %1")
                                    .arg(QString::fromLatin1(UpgradeSetup::installedVersion(
                                        AppDir::filePath(QStringLiteral("fastsearch.dat"))))),
                                QMessageBox::Ok, mainWindow);
    box->setObjectName(QStringLiteral("upgradeCompleted"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, and WA_DeleteOnClose frees the box when the user closes it.
    box->open();
}
