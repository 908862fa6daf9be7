// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "添加到收藏夹": the name of the new favourite and the folder it goes into.
class AddFavoriteDialog : public QDialog
{
    Q_OBJECT
  public:
    AddFavoriteDialog(const QString& title, const QString& url, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    QByteArray folder() const;
    // Selects the folder when it is listed; false otherwise.
    bool selectFolder(const QByteArray& nativePath);

    QLineEdit* nameEdit() const { return m_name; }
    QComboBox* folderBox() const { return m_folder; }
    QPushButton* okButton() const { return m_ok; }

  public slots:
    // "新建文件夹": asks for a name and creates it in the folder selected.
    void newFolder();

  private:
    void loadFolders(const QByteArray& select);

    QLineEdit* m_name;
    QComboBox* m_folder;
    QPushButton* m_ok;
};
