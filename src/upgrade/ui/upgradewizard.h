// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "upgrade/autoupgrader.h"
#include "upgrade/upgradetexts.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The progress window of the download: the file coming in and all files, then the end
// state whose finish button lets the upgrade go on. It only shows what the upgrader tells
// it; the caller decides what finishing and cancelling mean.
class UpgradeWizard : public QDialog
{
    Q_OBJECT
  public:
    explicit UpgradeWizard(UpgradeTexts::Language language, QWidget* parent = nullptr);

    // index is 0-based.
    void startFile(int index, int count, const QString& url);
    void showProgress(const UpgradeProgress& progress);
    // After the last file: title "Download completed!", the note, finish enabled.
    void showCompleted(const QString& appTitle);
    bool isCompleted() const { return m_completed; }

    QLabel* picture() const { return m_picture; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* noteLabel() const { return m_note; }
    QGroupBox* currentGroup() const { return m_currentGroup; }
    QGroupBox* allGroup() const { return m_allGroup; }
    QLabel* fromLabel() const { return m_from; }
    QLineEdit* addressField() const { return m_address; }
    QProgressBar* currentBar() const { return m_currentBar; }
    QLabel* sizeLabel() const { return m_size; }
    QLabel* rateLabel() const { return m_rate; }
    QLabel* timeLabel() const { return m_time; }
    QLabel* allLabel() const { return m_allLabel; }
    QProgressBar* allBar() const { return m_allBar; }
    QPushButton* finishButton() const { return m_finish; }
    QPushButton* cancelButton() const { return m_cancel; }

  signals:
    // The finish button, or closing the window once every file is in.
    void finishRequested();
    // The cancel button, or closing the window while files still come in.
    void cancelRequested();

  public slots:
    void reject() override;

  private:
    UpgradeTexts::Language m_language;
    bool m_completed = false;
    QLabel* m_picture;
    QLabel* m_title;
    QLabel* m_note;
    QGroupBox* m_currentGroup;
    QGroupBox* m_allGroup;
    QLabel* m_from;
    QLineEdit* m_address;
    QProgressBar* m_currentBar;
    QLabel* m_size;
    QLabel* m_rate;
    QLabel* m_time;
    QLabel* m_allLabel;
    QProgressBar* m_allBar;
    QPushButton* m_finish;
    QPushButton* m_cancel;
};
