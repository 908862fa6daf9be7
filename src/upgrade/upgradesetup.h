// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class AutoUpgrader;

// One of the four upgrade mirrors offered by the upgrade window.
struct UpgradeMirror
{
    QByteArray key;     // "link4", "link1", "link2", "link3"
    QByteArray caption; // 8-bit text, as in the file
    QByteArray address; // the mirror's folder, or the info file's full address
    QByteArray infoFileUrl() const;
};

// Where the upgrade finds its mirrors and the installed version.
namespace UpgradeSetup {

inline constexpr char infoFileName[] = "vantorin3.inf";
inline constexpr char mirrorsFileName[] = "upgrade.ini";

// The shipped mirrors, top to bottom; the first is selected when the window opens.
QList<UpgradeMirror> defaultMirrors();
// The mirrors of upgrade.ini (section per key, `caption` and `address`), top to bottom; an
// entry missing from the file (or the whole file) keeps its shipped value.
QList<UpgradeMirror> readMirrors(const QString& iniPath);
// A folder address (ending in "/") gets the info file's name appended; an address that
// already names a file is used as it stands.
QByteArray infoFileUrl(const QByteArray& address);

// Public keys an info file may be signed with: the project's own, then those of the section
// [keys] of upgrade.ini (any key name, the value as upgrade-keygen prints it), for a mirror
// of one's own. Values that are not keys are passed over.
QList<QByteArray> trustedKeys(const QString& iniPath);

// The installed data version: `number` of [autoup] in fastsearch.dat, default "300".
QByteArray installedVersion(const QString& fastsearchPath);

// The settings the upgrade window gives its component: version from fastsearch.dat beside
// the executable, trusted keys, restart parameter, shown messages and wizard language.
void configure(AutoUpgrader& upgrader);

} // namespace UpgradeSetup
