// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/enginerun.h"

#include <QDialog>

class QLabel;
class QTableWidget;

// The engines of a search or a self-test, one row each: engine, outcome, rows, time.
class EngineReportDialog : public QDialog
{
    Q_OBJECT
  public:
    EngineReportDialog(const QString& title, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }
    void setSummary(const QString& text);
    void setReports(const QList<EngineReport>& reports);

  private:
    QLabel* m_summary;
    QTableWidget* m_table;
};
