// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/favoritespage.h"

#include "browser/favorites.h"
#include "browser/ui/notice.h"
#include "shell/fonts.h"
#include "shell/pagehost.h"

#include <QAction>
#include <QListWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// PathRole holds the entry's native path as bytes and KindRole its Favorites::Entry kind as an
// int; onActivated reads both back to choose between entering a folder and opening a shortcut.
constexpr int PathRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;

} // namespace

FavoritesPage::FavoritesPage(PageHost* host, QWidget* parent) : QWidget(parent), m_host(host)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("favToolBar"));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_bar->setIconSize(QSize(16, 16));
    // Each action is registered in m_commands under its Command and returned, so the caller can
    // connect it; only "向上" is connected here, and the other two reach callers through command().
    auto add = [this](Command command, const char* name, const QString& text,
                      QStyle::StandardPixmap icon) {
        QAction* action = m_bar->addAction(style()->standardIcon(icon), text);
        action->setObjectName(QLatin1String(name));
        return m_commands.add(command, action);
    };
    connect(
        add(Command::FavoritesUp, "favUp", QStringLiteral("向上"), QStyle::SP_FileDialogToParent),
        &QAction::triggered, this, &FavoritesPage::goUp);
    add(Command::FavoritesAdd, "favAddPage", QStringLiteral("添加"), QStyle::SP_DialogYesButton);
    add(Command::FavoritesOrganize, "favOrganize", QStringLiteral("整理"),
        QStyle::SP_FileDialogDetailedView);
    layout->addWidget(m_bar);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("favoritesList"));
    m_list->setFont(Fonts::song(13));
    m_list->setIconSize(QSize(16, 16));
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list, 1);

    connect(m_list, &QListWidget::itemActivated, this, &FavoritesPage::onActivated);
    // With a host, a chosen address switches to the browser and opens in a blank tab; without one,
    // urlSelected is still emitted and only outside listeners act on it.
    if (m_host)
        connect(this, &FavoritesPage::urlSelected, this, [this](const QString& url) {
            m_host->showBrowser();
            m_host->openInBlankTab(url);
        });

    // First use: the folder is made when it is missing; a failure is told by the menu rebuild.
    Favorites::ensureFolder();
    // The page starts on the Favorites folder itself, the same listing "向上" gives.
    goUp();
}

// m_folder is set before listing so that reload can return to it. The two icons are fetched once
// per call and shared by every row; an empty folder leaves the list with no current row.
void FavoritesPage::showFolder(const QByteArray& nativeFolder)
{
    m_folder = nativeFolder;
    m_list->clear();
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon linkIcon = style()->standardIcon(QStyle::SP_FileLinkIcon);
    for (const Favorites::Entry& entry : Favorites::list(nativeFolder)) {
        const bool isFolder = entry.kind == Favorites::Entry::Folder;
        auto* item = new QListWidgetItem(isFolder ? folderIcon : linkIcon, entry.displayName);
        item->setData(PathRole, entry.nativePath);
        item->setData(KindRole, int(entry.kind));
        item->setToolTip(entry.displayName);
        m_list->addItem(item);
    }
    // Selecting row 0 gives keyboard activation a target at once; an empty list keeps currentRow
    // at -1.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void FavoritesPage::reload()
{
    // The row is saved first because showFolder resets the selection to row 0; it is put back only
    // if it still exists, so row 5 in a list now 3 long stays at row 0.
    const int row = m_list->currentRow();
    // A folder that was never set, or that was removed or renamed while shown, falls back to the
    // Favorites folder.
    if (m_folder.isEmpty() || !Favorites::isFolder(m_folder))
        m_folder = Favorites::nativeFolderPath();
    showFolder(m_folder);
    if (row >= 0 && row < m_list->count())
        m_list->setCurrentRow(row);
}

void FavoritesPage::goUp()
{
    showFolder(Favorites::nativeFolderPath());
}

// A row out of range gives a null item and nothing happens.
void FavoritesPage::activate(int row)
{
    if (QListWidgetItem* item = m_list->item(row))
        onActivated(item);
}

void FavoritesPage::onActivated(QListWidgetItem* item)
{
    // Folders are opened in place; a shortcut is resolved to its address, and an empty address
    // shows a notice naming the entry instead of emitting urlSelected.
    const QByteArray path = item->data(PathRole).toByteArray();
    if (item->data(KindRole).toInt() == Favorites::Entry::Folder) {
        showFolder(path);
        return;
    }
    const QString url = Favorites::resolve(path);
    if (url.isEmpty()) {
        showNotice(this, QStringLiteral("“%1”中没有可打开的地址。").arg(item->text()));
        return;
    }
    emit urlSelected(url);
}
