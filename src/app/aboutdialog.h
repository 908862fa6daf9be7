// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about window. A hidden label shows, and stays, once the mouse passes over an
// invisible button lying on the picture.
class AboutDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent = nullptr);

    QLabel* hiddenLabel() const { return m_hidden; }
    QPushButton* invisibleButton() const { return m_secret; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* m_hidden;
    QPushButton* m_secret;
};
