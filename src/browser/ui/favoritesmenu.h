// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QMenu;

namespace FavoritesMenu {

// Lists a favourites folder at the end of the menu, after a separator: subfolders as
// submenus, shortcuts as items that hand their address to open. Entries an earlier call
// added are replaced; the menu's own items stay.
void fill(QMenu* menu, const QByteArray& folder, const std::function<void(const QString&)>& open);

// Removes what fill added.
void clear(QMenu* menu);

} // namespace FavoritesMenu
