// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/organizefavoritesdialog.h"

#include "browser/ui/notice.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column 0 of each tree item holds the entry's native path as bytes (PathRole) and its kind as an
// int (KindRole).
constexpr int PathRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;

// Depth-first search that tests the item itself before its children and returns the first match.
// The invisible root has no path data, so an empty path would match it; selectPath rejects empty
// paths before calling.
QTreeWidgetItem* findItem(QTreeWidgetItem* item, const QByteArray& path)
{
    if (item->data(0, PathRole).toByteArray() == path)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = findItem(item->child(i), path))
            return found;
    return nullptr;
}

} // namespace

// The four operation buttons come from one table of object name, label and slot. autoDefault is
// off so that none of them becomes the default button when it has focus. 关闭 accepts, and the tree
// is filled by reload at the end.
OrganizeFavoritesDialog::OrganizeFavoritesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OrganizeFavoritesDialog"));
    setWindowTitle(QStringLiteral("整理收藏夹"));
    resize(520, 380);

    auto* intro = new QLabel(QStringLiteral("要创建新文件夹，请单击“创建文件夹”按钮。要重命名或删除"
                                            "项目，请选择该项并单击“重命名”或“删除”。"),
                             this);
    intro->setWordWrap(true);
    intro->setMaximumWidth(180);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(intro);
    const struct
    {
        const char* name;
        const char* text;
        void (OrganizeFavoritesDialog::*slot)();
    } actions[] = {{"orgCreateFolder", "创建文件夹(&C)", &OrganizeFavoritesDialog::askCreateFolder},
                   {"orgRename", "重命名(&R)", &OrganizeFavoritesDialog::askRename},
                   {"orgMove", "移至文件夹(&M)...", &OrganizeFavoritesDialog::askMove},
                   {"orgDelete", "删除(&D)", &OrganizeFavoritesDialog::askDelete}};
    for (const auto& action : actions) {
        // The labels are narrow literals holding UTF-8 text, hence fromUtf8.
        auto* button = new QPushButton(QString::fromUtf8(action.text), this);
        button->setObjectName(QLatin1String(action.name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action.slot);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("orgClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("orgTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_tree, 1);
    reload();
}

// The selection is saved by path before clear() deletes the items, then restored if that path is
// still in the tree; otherwise the first top-level item is selected, as after deleting the
// selected entry.
void OrganizeFavoritesDialog::reload()
{
    const QByteArray selected = selectedEntry().nativePath;
    m_tree->clear();
    addChildren(m_tree->invisibleRootItem(), Favorites::nativeFolderPath(), 0);
    if (!selectPath(selected) && m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

// Root entries are listed at depth 0 and each folder recurses with depth + 1 while depth < 32, so
// folders found at depth 32 are listed but left without children.
void OrganizeFavoritesDialog::addChildren(QTreeWidgetItem* parent, const QByteArray& folder,
                                          int depth)
{
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon linkIcon = style()->standardIcon(QStyle::SP_FileLinkIcon);
    for (const Favorites::Entry& entry : Favorites::list(folder)) {
        auto* item = new QTreeWidgetItem(parent, {entry.displayName});
        const bool isFolder = entry.kind == Favorites::Entry::Folder;
        item->setIcon(0, isFolder ? folderIcon : linkIcon);
        item->setData(0, PathRole, entry.nativePath);
        item->setData(0, KindRole, int(entry.kind));
        if (isFolder && depth < 32)
            addChildren(item, entry.nativePath, depth + 1);
    }
}

// With no current item a default Entry is returned, and callers test nativePath.isEmpty(); the
// kind is recovered by casting the stored int.
Favorites::Entry OrganizeFavoritesDialog::selectedEntry() const
{
    Favorites::Entry entry;
    if (QTreeWidgetItem* item = m_tree->currentItem()) {
        entry.kind = Favorites::Entry::Kind(item->data(0, KindRole).toInt());
        entry.displayName = item->text(0);
        entry.nativePath = item->data(0, PathRole).toByteArray();
    }
    return entry;
}

// Returns whether the path was found; the current item is left alone when it was not.
bool OrganizeFavoritesDialog::selectPath(const QByteArray& nativePath)
{
    if (nativePath.isEmpty())
        return false;
    QTreeWidgetItem* item = findItem(m_tree->invisibleRootItem(), nativePath);
    if (item)
        m_tree->setCurrentItem(item);
    return item;
}

// For a shortcut the path is cut at its last '/', so "a/b/c.url" gives "a/b".
QByteArray OrganizeFavoritesDialog::targetFolder() const
{
    const Favorites::Entry entry = selectedEntry();
    if (entry.nativePath.isEmpty())
        return Favorites::nativeFolderPath();
    if (entry.kind == Favorites::Entry::Folder)
        return entry.nativePath;
    return entry.nativePath.left(entry.nativePath.lastIndexOf('/'));
}

// createFolder reports the new folder's path, which is selected after the reload; changed is
// emitted only on success.
bool OrganizeFavoritesDialog::createFolderNamed(const QString& name)
{
    QByteArray created;
    QString error;
    if (!Favorites::createFolder(targetFolder(), name, &created, &error)) {
        showError(error);
        return false;
    }
    reload();
    selectPath(created);
    emit changed();
    return true;
}

// With nothing selected this returns false without a message, because error stays empty; a failure
// shows its message only when one was given.
bool OrganizeFavoritesDialog::renameSelected(const QString& name)
{
    const Favorites::Entry entry = selectedEntry();
    QString error;
    if (entry.nativePath.isEmpty() || !Favorites::rename(entry, name, &error)) {
        if (!error.isEmpty())
            showError(error);
        return false;
    }
    reload();
    emit changed();
    return true;
}

bool OrganizeFavoritesDialog::moveSelected(const QByteArray& folder)
{
    const Favorites::Entry entry = selectedEntry();
    QString error;
    if (entry.nativePath.isEmpty() || !Favorites::move(entry, folder, &error)) {
        if (!error.isEmpty())
            showError(error);
        return false;
    }
    reload();
    // The new path is the target folder plus the old base name, so moving "x/y/z.url" into "x/w"
    // selects "x/w/z.url"; if that is not found, reload's choice stands.
    selectPath(folder + '/' + Favorites::baseName(entry.nativePath));
    emit changed();
    return true;
}

bool OrganizeFavoritesDialog::deleteSelected()
{
    const Favorites::Entry entry = selectedEntry();
    QString error;
    if (entry.nativePath.isEmpty() || !Favorites::remove(entry, &error)) {
        if (!error.isEmpty())
            showError(error);
        return false;
    }
    reload();
    emit changed();
    return true;
}

void OrganizeFavoritesDialog::askCreateFolder()
{
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("创建文件夹"), QStringLiteral("文件夹名称:"),
                              QLineEdit::Normal, QStringLiteral("新建文件夹"), &ok);
    // Cancelling sets ok to false and nothing is created; an accepted name, even empty, goes to
    // createFolderNamed.
    if (ok)
        createFolderNamed(name);
}

void OrganizeFavoritesDialog::askRename()
{
    const Favorites::Entry entry = selectedEntry();
    if (entry.nativePath.isEmpty())
        return;
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("重命名"), QStringLiteral("新名称:"),
                              QLineEdit::Normal, entry.displayName, &ok);
    // An unchanged name skips the rename altogether.
    if (ok && name != entry.displayName)
        renameSelected(name);
}

void OrganizeFavoritesDialog::askMove()
{
    const Favorites::Entry entry = selectedEntry();
    if (entry.nativePath.isEmpty())
        return;
    // names and paths are parallel lists: an empty relativeName is the Favorites folder itself,
    // shown as "收藏夹", and others show as "收藏夹/" plus that name. The non-editable list starts on
    // the first folder, and the choice is mapped back by indexOf, which takes the first of equal
    // labels.
    QStringList names;
    QList<QByteArray> paths;
    for (const Favorites::FolderInfo& info : Favorites::folders()) {
        names.append(info.relativeName.isEmpty() ? QStringLiteral("收藏夹")
                                                 : QStringLiteral("收藏夹/") + info.relativeName);
        paths.append(info.nativePath);
    }
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        this, QStringLiteral("浏览文件夹"), QStringLiteral("移至文件夹:"), names, 0, false, &ok);
    const int index = int(names.indexOf(chosen));
    if (ok && index >= 0)
        moveSelected(paths[index]);
}

void OrganizeFavoritesDialog::askDelete()
{
    const Favorites::Entry entry = selectedEntry();
    if (entry.nativePath.isEmpty())
        return;
    // A folder gets the stronger question, which warns that everything in it goes too; only Yes
    // deletes.
    const QString question =
        entry.kind == Favorites::Entry::Folder
            ? QStringLiteral("确实要删除文件夹“%1”及其中的全部内容吗？").arg(entry.displayName)
            : QStringLiteral("确实要删除“%1”吗？").arg(entry.displayName);
    if (QMessageBox::question(this, QStringLiteral("确认删除"), question) == QMessageBox::Yes)
        deleteSelected();
}

// The notice is not waited for, so the failing operation returns false at once.
void OrganizeFavoritesDialog::showError(const QString& text)
{
    showNotice(this, text);
}
