// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "upgrade/upgradesetup.h"

#include "platform/appdir.h"
#include "platform/ini.h"
#include "upgrade/autoupgrader.h"
#include "upgrade/upgradesignature.h"

QByteArray UpgradeMirror::infoFileUrl() const
{
    // Hands off to UpgradeSetup::infoFileUrl, so the folder-or-file rule lives in one place.
    return UpgradeSetup::infoFileUrl(address);
}

namespace UpgradeSetup {

// Each key is also the name of that mirror's section in upgrade.ini, and the order here is the
// order shown.
QList<UpgradeMirror> defaultMirrors()
{
    return {
        {"link4", "vantorin.org(官方网站)", "https://vantorin.org/update/"},
        {"link1", "《软件》杂志网站", "https://mirror1.vantorin.org/update/"},
        {"link2", "163/169 中国电信", "https://mirror2.vantorin.org/update/"},
        {"link3", "mirror3.vantorin.org", "https://mirror3.vantorin.org/update/"},
    };
}

QList<UpgradeMirror> readMirrors(const QString& iniPath)
{
    const IniFile ini(iniPath);
    // Starts from the shipped list, so only these four keys are read; any other section of the
    // file is ignored.
    QList<UpgradeMirror> mirrors = defaultMirrors();
    for (UpgradeMirror& m : mirrors) {
        const QByteArray address = ini.readString(m.key, "address");
        // With no address, the entry keeps its shipped caption as well, even when the file gives a
        // caption.
        if (address.isEmpty())
            continue;
        m.address = address;
        // A mirror of one's own without a caption shows its address.
        m.caption = ini.readString(m.key, "caption", address);
    }
    return mirrors;
}

QByteArray infoFileUrl(const QByteArray& address)
{
    return address.endsWith('/') ? address + infoFileName : address;
}

QList<QByteArray> trustedKeys(const QString& iniPath)
{
    QList<QByteArray> keys = UpgradeSignature::builtInKeys();
    const IniFile ini(iniPath);
    // Built-in keys come first, then the ini keys in the order the file gives them; values that do
    // not decode and keys already in the list are dropped.
    for (const QByteArray& name : ini.readSection("keys")) {
        const QByteArray key = UpgradeSignature::decodePublicKey(ini.readString("keys", name));
        if (!key.isEmpty() && !keys.contains(key))
            keys << key;
    }
    return keys;
}

QByteArray installedVersion(const QString& fastsearchPath)
{
    // The value is returned as text, not parsed; when the entry is missing it is "300".
    return IniFile(fastsearchPath).readString("autoup", "number", "300");
}

void configure(AutoUpgrader& upgrader)
{
    // Both fastsearch.dat and upgrade.ini are looked up in the application folder through AppDir.
    upgrader.setVersionNumber(installedVersion(AppDir::filePath(QStringLiteral("fastsearch.dat"))));
    upgrader.setVersionControl(InfoFile::VersionControl::ByNumber);
    upgrader.setTrustedKeys(trustedKeys(AppDir::filePath(QLatin1String(mirrorsFileName))));
    upgrader.setVersionDate("05/20/2002");
    upgrader.setRestartParams(QStringLiteral("/afterupgrade"));
    upgrader.setShowMessages(AutoUpgrader::AskUpgrade | AutoUpgrader::ConnLost |
                             AutoUpgrader::LostFile | AutoUpgrader::PasswordRequest);
    upgrader.setLanguage(UpgradeTexts::languageForLocale(QLocale::system()));
    upgrader.setWizardEnabled(true);
}

} // namespace UpgradeSetup
