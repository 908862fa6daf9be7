// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QWidget>

class DownloadManager;
class QPushButton;
class QTreeWidget;

// "下载": the list of the run's downloads with their size, speed and state, and the buttons
// to open a file or its folder, cancel a running download and clear the finished ones.
class DownloadsWindow : public QWidget
{
    Q_OBJECT
  public:
    DownloadsWindow(DownloadManager* manager, QWidget* parent);

    QTreeWidget* list() const { return m_tree; }

  private:
    void addRow(int row);
    void updateRow(int row);
    void reload();
    void updateButtons();
    int selectedRow() const;

    DownloadManager* m_manager;
    QTreeWidget* m_tree;
    QPushButton* m_open;
    QPushButton* m_openFolder;
    QPushButton* m_cancel;
    QPushButton* m_clear;
};
