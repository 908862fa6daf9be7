// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/addfavoritedialog.h"

#include "browser/favorites.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Builds the add-to-favourites dialog: the address as selectable read-only text, an editable name
// prefilled with the page title, and a combo box of favourite folders whose items carry each
// folder's native path as data. OK is enabled only while Favorites::safeFileName of the name is
// non-empty, and this is checked again on every edit. The folder list is filled from
// Favorites::folders at construction and refilled after newFolder creates a folder, so that the
// new folder becomes the selection. After exec, the caller reads title() and folder().
AddFavoriteDialog::AddFavoriteDialog(const QString& title, const QString& url, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AddFavoriteDialog"));
    setWindowTitle(QStringLiteral("添加到收藏夹"));

    auto* intro = new QLabel(QStringLiteral("Vantorin 将把该页添加到您的收藏夹。"), this);
    auto* address = new QLabel(url, this);
    address->setObjectName(QStringLiteral("favUrl"));
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    address->setWordWrap(true);
    m_name = new QLineEdit(title, this);
    m_name->setObjectName(QStringLiteral("favName"));
    m_name->setMinimumWidth(320);
    m_folder = new QComboBox(this);
    m_folder->setObjectName(QStringLiteral("favFolder"));
    auto* newFolder = new QPushButton(QStringLiteral("新建文件夹(&W)..."), this);
    newFolder->setObjectName(QStringLiteral("favNewFolder"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("地址:"), address);
    form->addRow(QStringLiteral("名称(&N):"), m_name);
    form->addRow(QStringLiteral("创建到(&I):"), m_folder);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    buttons->addButton(newFolder, QDialogButtonBox::ActionRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(newFolder, &QPushButton::clicked, this, &AddFavoriteDialog::newFolder);
    connect(m_name, &QLineEdit::textChanged, this,
            [this] { m_ok->setEnabled(!Favorites::safeFileName(this->title()).isEmpty()); });
    // The textChanged connection fires only on later edits, so the starting state comes from the
    // title passed in; a title that safeFileName turns empty starts with OK disabled.
    m_ok->setEnabled(!Favorites::safeFileName(title).isEmpty());
    // Starts on the root favourites folder; when that path is not listed, the first item added
    // stays current.
    loadFolders(Favorites::nativeFolderPath());
}

QString AddFavoriteDialog::title() const
{
    return m_name->text().trimmed();
}

void AddFavoriteDialog::setTitle(const QString& title)
{
    m_name->setText(title);
}

QByteArray AddFavoriteDialog::folder() const
{
    // The item data is the native path stored by loadFolders; with no folder listed, the result is
    // an empty byte array.
    return m_folder->currentData().toByteArray();
}

bool AddFavoriteDialog::selectFolder(const QByteArray& nativePath)
{
    // findData compares the stored native paths exactly against the path given.
    const int index = m_folder->findData(nativePath);
    if (index >= 0)
        m_folder->setCurrentIndex(index);
    return index >= 0;
}

void AddFavoriteDialog::newFolder()
{
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("新建文件夹"), QStringLiteral("文件夹名称:"),
                              QLineEdit::Normal, {}, &ok);
    // Cancel ends here. A name confirmed with OK, even an empty one, goes on to createFolder,
    // which decides whether it is acceptable.
    if (!ok)
        return;
    QByteArray created;
    QString error;
    // The new folder is created under the folder selected now. On failure, createFolder's error
    // text is shown and the list is left unchanged.
    if (!Favorites::createFolder(folder(), name, &created, &error)) {
        QMessageBox::warning(this, QStringLiteral("提示信息"), error);
        return;
    }
    // The whole list is reloaded so the new folder appears, then selected through the path
    // createFolder returned.
    loadFolders(created);
}

void AddFavoriteDialog::loadFolders(const QByteArray& select)
{
    // Clearing first lists each folder only once each time the list is rebuilt.
    m_folder->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const Favorites::FolderInfo& info : Favorites::folders())
        m_folder->addItem(icon,
                          info.relativeName.isEmpty()
                              ? QStringLiteral("收藏夹")
                              : QStringLiteral("收藏夹/") + info.relativeName,
                          info.nativePath);
    selectFolder(select);
}
