// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "platform/registry.h"

#include "platform/ini.h"
#include "platform/override.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <pwd.h>
#include <unistd.h>

namespace {

// A function-local static, created on first use and shared by every caller in the process; an
// empty value means the default path.
Override<QString>& overridePath()
{
    static Override<QString> path;
    return path;
}

// Used only for writes: it creates the parent folder first, since the atomic write puts its
// temporary file there, and gives a newly created store owner-only read and write.
IniFile store()
{
    const QString path = Registry::storePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    IniFile ini(path);
    ini.setNewFilePermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ini;
}

} // namespace

namespace Registry {

QString storePath()
{
    // An override set by setStorePath wins; otherwise the file lives under the platform's generic
    // config folder.
    if (const QString path = overridePath().get(); !path.isEmpty())
        return path;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vantorin/registry.ini");
}

void setStorePath(const QString& path)
{
    overridePath().set(path);
}

QByteArray readString(const QByteArray& key, const QByteArray& name, const QByteArray& def)
{
    return IniFile(storePath()).readString(key, name, def);
}

int readInteger(const QByteArray& key, const QByteArray& name, int def)
{
    return IniFile(storePath()).readInteger(key, name, def);
}

// Each key path is a section of the INI file, so a key exists when its section does, even with no
// values in it.
bool keyExists(const QByteArray& key)
{
    return IniFile(storePath()).sectionExists(key);
}

bool writeString(const QByteArray& key, const QByteArray& name, const QByteArray& value)
{
    return store().writeString(key, name, value);
}

bool writeInteger(const QByteArray& key, const QByteArray& name, int value)
{
    return store().writeInteger(key, name, value);
}

QByteArray windowsUserName()
{
    // Uses the password database entry for the effective user first, then USER, then LOGNAME; the
    // first non-empty one wins.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QByteArray(pw->pw_name);
    for (const char* var : {"USER", "LOGNAME"}) {
        const QByteArray value = qgetenv(var);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QByteArray GetHttpOpenCommand()
{
    return readString(HttpOpenCommandKey, DefaultValueName);
}

bool SetHttpOpenCommand(const QByteArray& command)
{
    return writeString(HttpOpenCommandKey, DefaultValueName, command);
}

QList<QByteArray> typedUrls()
{
    const IniFile ini(storePath());
    QList<QByteArray> urls;
    // Empty or missing slots are skipped, so gaps in the numbering close up in the returned list.
    for (int i = 1; i <= MaxTypedUrls; ++i) {
        const QByteArray url = ini.readString(TypedUrlsKey, "url" + QByteArray::number(i));
        if (!url.isEmpty())
            urls.append(url);
    }
    return urls;
}

bool setTypedUrls(const QList<QByteArray>& urls)
{
    IniFile ini = store();
    // The section is erased first so that slots beyond the new list's length do not keep old
    // addresses; the writes then number the list from url1.
    if (!ini.eraseSection(TypedUrlsKey))
        return false;
    for (int i = 0; i < urls.size() && i < MaxTypedUrls; ++i) {
        if (!ini.writeString(TypedUrlsKey, "url" + QByteArray::number(i + 1), urls[i]))
            return false;
    }
    return true;
}

QList<QByteArray> typedUrlsWith(QList<QByteArray> history, const QByteArray& url)
{
    if (url.isEmpty())
        return history;
    // Example: history [a, b, c] with url b gives [b, a, c]; every earlier copy of url is dropped
    // before it goes in front, then the list is cut to 25.
    history.removeAll(url);
    history.prepend(url);
    return history.mid(0, MaxTypedUrls);
}

bool addTypedUrl(const QByteArray& url)
{
    return setTypedUrls(typedUrlsWith(typedUrls(), url));
}

QByteArray startPage()
{
    return readString(BrowserMainKey, "Start Page");
}

QByteArray userAgent()
{
    return readString(InternetSettingsKey, "User Agent");
}

bool setMaxConnections(int n)
{
    IniFile ini = store();
    // Example: n = 4 writes 4 and 6. The second write is not attempted when the first fails.
    return ini.writeInteger(InternetSettingsKey, "MaxConnectionsPerServer", n) &&
           ini.writeInteger(InternetSettingsKey, "MaxConnectionsPer1_0Server", n + 2);
}

} // namespace Registry
