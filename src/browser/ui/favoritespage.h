// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "shell/commandtable.h"

#include <QByteArray>
#include <QWidget>

class PageHost;
class QListWidget;
class QListWidgetItem;
class QToolBar;

// The favourites page ("收藏夹"): one folder of the user's Favorites at a time, with "向上"
// (back to the Favorites folder itself), "添加" and "整理" (wired by the browser commands).
class FavoritesPage : public QWidget
{
    Q_OBJECT
  public:
    explicit FavoritesPage(PageHost* host, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; } // FavoritesListView1
    QToolBar* toolBar() const { return m_bar; }
    // The toolbar's commands.
    QAction* command(Command command) const { return m_commands.find(command); }
    QByteArray folder() const { return m_folder; }

    // Lists a folder, with its first entry selected.
    void showFolder(const QByteArray& nativeFolder);
    // Lists the current folder again (the Favorites folder when it is gone).
    void reload();
    // What a double-click does to the row.
    void activate(int row);

  public slots:
    void goUp(); // "向上": the Favorites folder itself

  signals:
    void urlSelected(const QString& url);

  private:
    void onActivated(QListWidgetItem* item);

    PageHost* m_host;
    CommandTable m_commands;
    QToolBar* m_bar;
    QListWidget* m_list;
    QByteArray m_folder;
};
