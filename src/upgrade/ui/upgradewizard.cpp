// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "upgrade/ui/upgradewizard.h"

#include "shell/widgets.h"
#include "upgrade/transferfigures.h"
#include "upgrade/ui/upgradepicture.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Creates a progress bar with an object name so it can be found by name, with a range of 0 to 100
// so it takes percentages as they are, and starts it empty.
QProgressBar* namedBar(const char* name, QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

} // namespace

// Lays out the picture on the left and a right column holding the title, a hidden note, the
// current-file group and the all-files group, with a separator and the finish and cancel buttons
// below. Finish starts disabled and reads "Next" until showCompleted changes it.
UpgradeWizard::UpgradeWizard(UpgradeTexts::Language language, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_language(language)
{
    using namespace UpgradeTexts;
    setObjectName(QStringLiteral("upgradeWizard"));
    setWindowTitle(text(language, WizardCaption));

    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    outer->addLayout(body);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setPixmap(upgradePicture(118, 218));
    // The fixed size matches the size of the pixmap asked for just above, so the frame fits the
    // picture exactly.
    m_picture->setFixedSize(118, 218);
    m_picture->setFrameShape(QFrame::Panel);
    m_picture->setFrameShadow(QFrame::Sunken);
    body->addWidget(m_picture, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    m_title = Widgets::plainLabel("title", text(language, DownloadingFiles), this);
    QFont bold = m_title->font();
    bold.setBold(true);
    // The title is bold and 1.2 times the label's normal point size, for example 9pt becomes
    // 10.8pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_title->setFont(bold);
    right->addWidget(m_title);

    m_note = Widgets::plainLabel("note", QString(), this);
    m_note->setWordWrap(true);
    // Stays hidden and empty while files download; showCompleted fills it in and shows it.
    m_note->hide();
    right->addWidget(m_note);

    m_currentGroup = new QGroupBox(text(language, CurrentFile), this);
    m_currentGroup->setObjectName(QStringLiteral("currentGroup"));
    auto* current = new QVBoxLayout(m_currentGroup);
    m_from = Widgets::plainLabel("fromLabel", text(language, DownloadingFrom), m_currentGroup);
    current->addWidget(m_from);
    m_address = new QLineEdit(m_currentGroup);
    m_address->setObjectName(QStringLiteral("address"));
    // Read-only, so the user can select and copy the address but cannot edit it.
    m_address->setReadOnly(true);
    current->addWidget(m_address);
    m_currentBar = namedBar("currentBar", m_currentGroup);
    current->addWidget(m_currentBar);
    auto* figures = new QHBoxLayout;
    m_size = Widgets::plainLabel("sizeLabel", QString(), m_currentGroup);
    m_rate = Widgets::plainLabel("rateLabel", QString(), m_currentGroup);
    figures->addWidget(m_size);
    figures->addWidget(m_rate);
    current->addLayout(figures);
    // Shows the "Preparing" text until the first showProgress replaces it.
    m_time = Widgets::plainLabel("timeLabel", text(language, Preparing), m_currentGroup);
    current->addWidget(m_time);
    right->addWidget(m_currentGroup);

    m_allGroup = new QGroupBox(text(language, AllFiles), this);
    m_allGroup->setObjectName(QStringLiteral("allGroup"));
    auto* all = new QVBoxLayout(m_allGroup);
    m_allLabel = Widgets::plainLabel("allLabel", QString(), m_allGroup);
    all->addWidget(m_allLabel);
    m_allBar = namedBar("allBar", m_allGroup);
    all->addWidget(m_allBar);
    right->addWidget(m_allGroup);
    right->addStretch(1);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_finish = new QPushButton(text(language, Next), this);
    m_finish->setObjectName(QStringLiteral("finishButton"));
    // Kept disabled while downloading; showCompleted is the only place that enables it.
    m_finish->setEnabled(false);
    m_cancel = new QPushButton(text(language, Cancel), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(m_finish);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);

    // Must come before sizeHint is read, because the fixed size below is taken from the hint, and
    // a width set afterwards would not make the window wider.
    m_address->setMinimumWidth(300);
    // Sized for the download; the end state keeps the size and leaves the space empty.
    setFixedSize(sizeHint());

    // The button is also guarded by m_completed, on top of being disabled. The window hides before
    // the signal is emitted, so whatever runs on finishRequested sees it already hidden.
    connect(m_finish, &QPushButton::clicked, this, [this] {
        if (!m_completed)
            return;
        hide();
        emit finishRequested();
    });
    // Only emits the signal and leaves the window open; what the cancel means is up to the
    // connected code.
    connect(m_cancel, &QPushButton::clicked, this, &UpgradeWizard::cancelRequested);
}

// The shown number is 1-based: index 0 of count 3 gives "Downloading 1 of 3". The current bar goes
// back to zero, and the overall bar is set from transferFigures' overallPercent for this index and
// count.
void UpgradeWizard::startFile(int index, int count, const QString& url)
{
    m_address->setText(url);
    // Scrolls the field back to the start, so a long address shows its beginning rather than its
    // end.
    m_address->setCursorPosition(0);
    m_currentBar->setValue(0);
    m_allLabel->setText(UpgradeTexts::downloadingNOfM(m_language, index + 1, count));
    m_allBar->setValue(transferFigures(0, -1, 0, index, count).overallPercent);
}

// Only copies figures and texts that were already worked out; all formatting happens before
// UpgradeProgress arrives here.
void UpgradeWizard::showProgress(const UpgradeProgress& progress)
{
    m_currentBar->setValue(progress.figures.percent);
    m_allBar->setValue(progress.figures.overallPercent);
    m_size->setText(progress.sizeText);
    m_rate->setText(progress.rateText);
    m_time->setText(progress.timeText);
}

void UpgradeWizard::showCompleted(const QString& appTitle)
{
    // Set first, so that from now on both the finish button and reject() mean "go on".
    m_completed = true;
    m_title->setText(UpgradeTexts::text(m_language, UpgradeTexts::DownloadCompleted));
    m_note->setText(UpgradeTexts::completedNote(m_language, appTitle));
    m_note->show();
    m_currentGroup->hide();
    m_allGroup->hide();
    // Cancel is disabled once every file is in; finish becomes OK and the default button, so Enter
    // triggers it.
    m_cancel->setEnabled(false);
    m_finish->setText(UpgradeTexts::text(m_language, UpgradeTexts::Ok));
    m_finish->setEnabled(true);
    m_finish->setDefault(true);
    m_finish->setFocus();
}

// Does not call QDialog::reject, so pressing Escape or closing the window never closes the dialog
// by itself. Before completion it only emits cancelRequested, and the caller decides what happens
// next.
void UpgradeWizard::reject()
{
    // Closing the window: at the end it means go on, before it means cancel.
    if (m_completed) {
        hide();
        emit finishRequested();
    } else {
        emit cancelRequested();
    }
}
