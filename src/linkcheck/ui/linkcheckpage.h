// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QWidget>

class LinkChecker;
class LinkLabel;
class QLabel;
class QToolButton;
class Downloader;

// The link check page of the results' information bar ("链接检查"): the address under check
// and the check's stage and outcome. The page owns the downloader that checks; its progress,
// response and completion handlers are those of LinkChecker.
class LinkCheckPage : public QWidget
{
    Q_OBJECT
  public:
    explicit LinkCheckPage(QWidget* parent = nullptr);

    // The selected result's trimmed address: caption and address of the address link.
    void setAddress(const QByteArray& address);
    // Stage "...", outcome " ..." (another row was selected).
    void resetLabels();

    LinkLabel* urlLabel() const { return m_urlLabel; }
    QLabel* stage() const { return m_stage; }
    QLabel* outcome() const { return m_outcome; }
    QToolButton* checkButton() const { return m_check; }
    Downloader* downloader() const { return m_downloader; }
    LinkChecker* checker() const { return m_checker; }

  public slots:
    // Checks the address of the address link as it stands.
    void checkLink();
    // The results page's check commands: show this page first, then check.
    void showAndCheck();

  private:
    LinkLabel* m_urlLabel;
    QLabel* m_stage;
    QLabel* m_outcome;
    QToolButton* m_check;
    Downloader* m_downloader;
    LinkChecker* m_checker;
};
