// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "browser/favorites.h"

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;

// "整理收藏夹": the Favorites folder as a tree, with new folder, rename, move and delete.
class OrganizeFavoritesDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit OrganizeFavoritesDialog(QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    // The entry selected; a null path when none is.
    Favorites::Entry selectedEntry() const;
    bool selectPath(const QByteArray& nativePath);
    // Where a new folder goes: the folder selected, the folder of the shortcut selected, or
    // the Favorites folder.
    QByteArray targetFolder() const;

    // The operations without their questions; each shows its error and returns false.
    bool createFolderNamed(const QString& name);
    bool renameSelected(const QString& name);
    bool moveSelected(const QByteArray& folder);
    bool deleteSelected();

  public slots:
    void reload();
    void askCreateFolder();
    void askRename();
    void askMove();
    void askDelete();

  signals:
    // Something in the Favorites folder changed.
    void changed();

  private:
    void addChildren(QTreeWidgetItem* parent, const QByteArray& folder, int depth);
    void showError(const QString& text);

    QTreeWidget* m_tree;
};
