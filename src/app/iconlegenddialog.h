// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QDialog>

class QTreeWidget;

// The icon legend: one row per icon of the result lists with what it means. Shown at once
// and left open; each command opens another one.
class IconLegendDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit IconLegendDialog(QWidget* parent = nullptr);
    QTreeWidget* list() const { return m_list; }

  private:
    QTreeWidget* m_list;
};
