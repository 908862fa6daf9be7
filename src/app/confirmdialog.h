// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

// The shared confirmation: a question, a "do not ask again" box, OK and Cancel.
class ConfirmDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit ConfirmDialog(QWidget* parent = nullptr);

    void setTexts(const QString& caption, const QString& question, const QString& checkText);
    QLabel* questionLabel() const { return m_label; }
    QCheckBox* dontAskBox() const { return m_check; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

  private:
    QLabel* m_label;
    QCheckBox* m_check;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
