// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/favoritesmenu.h"

#include "browser/favorites.h"

#include <QAction>
#include <QMenu>

namespace FavoritesMenu {
namespace {

// The property that marks the top-level actions added here, so clear removes only those and leaves
// the menu's own items.
const char* const listedMark = "favoritesListed";
// Deeper folders stay reachable through the favourites page; a linked folder that holds
// itself must not make the menu endless.
constexpr int maxDepth = 8;

// Depth 0 is the menu itself. Folders met at depth maxDepth are skipped, so at most eight levels
// of submenus are built.
void addEntries(QMenu* menu, const QByteArray& folder, int depth,
                const std::function<void(const QString&)>& open)
{
    for (const Favorites::Entry& entry : Favorites::list(folder)) {
        QAction* action = nullptr;
        if (entry.kind == Favorites::Entry::Folder) {
            if (depth >= maxDepth)
                continue;
            auto* sub = new QMenu(entry.displayName, menu);
            addEntries(sub, entry.nativePath, depth + 1, open);
            // An empty folder gets a disabled placeholder entry, so its submenu still opens.
            if (sub->isEmpty())
                sub->addAction(QStringLiteral("(空)"))->setEnabled(false);
            action = menu->addMenu(sub);
        } else {
            action = menu->addAction(entry.displayName);
            const QByteArray path = entry.nativePath;
            // The path is resolved only when the entry is chosen; an empty result opens nothing.
            QObject::connect(action, &QAction::triggered, menu, [path, open] {
                const QString url = Favorites::resolve(path);
                if (!url.isEmpty())
                    open(url);
            });
        }
        // Only top-level actions are marked; deeper ones go when their submenu is deleted.
        if (depth == 0)
            action->setProperty(listedMark, true);
    }
}

} // namespace

void clear(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (!action->property(listedMark).toBool())
            continue;
        menu->removeAction(action);
        // A submenu was created as a child of the menu, and deleting it also removes its own
        // action. Plain entries and the separator belong to the menu. deleteLater keeps them alive
        // if clear runs from one of their own signals.
        if (QMenu* sub = action->menu())
            sub->deleteLater();
        else if (action->parent() == menu)
            action->deleteLater();
    }
}

void fill(QMenu* menu, const QByteArray& folder, const std::function<void(const QString&)>& open)
{
    clear(menu);
    // Clearing comes first, so a missing or empty folder leaves no entries and no separator
    // behind.
    if (folder.isEmpty() || Favorites::list(folder).isEmpty())
        return;
    menu->addSeparator()->setProperty(listedMark, true);
    addEntries(menu, folder, 0, open);
}

} // namespace FavoritesMenu
