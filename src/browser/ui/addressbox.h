// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QComboBox>

// The address box of the browser toolbar: shows the current tab's address, completes from
// the typed-address history, and hands the text over when Enter is pressed.
class AddressBox : public QComboBox
{
    Q_OBJECT
  public:
    explicit AddressBox(QWidget* parent = nullptr);

    // Shows the address unless the user is typing in the box.
    void showAddress(const QString& address);
    void setHistory(const QStringList& history);

  signals:
    void addressEntered(const QString& text);

  private:
    void enter(const QString& text);

    bool m_edited = false;
    bool m_chosen = false;
};
