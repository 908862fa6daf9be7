// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "settings/settingsstore.h"

#include "platform/ansicodec.h"
#include "platform/appdir.h"
#include "platform/ini.h"
#include "platform/secretstore.h"

#include <QDir>
#include <QFileInfo>
#include <tuple>

namespace Settings {
namespace {

// The same name is looked for in the config folder, the user data folder and beside the
// executable.
const QString FileName = QStringLiteral("Quorvane.ini");
// The name under which the secret store keeps the proxy password.
const QByteArray PasswordSecret = "proxy-password";
const auto OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

IniFile writer(const QString& path)
{
    // Every write goes through this, so the owner-only permissions are set before any key is
    // written.
    IniFile ini(path);
    // It may hold the proxy password.
    ini.setNewFilePermissions(OwnerOnly);
    return ini;
}

// A Field pairs the address of a key constant with the member of Values it fills. The Key type
// picks the read and write overload, so ColorKey fields go through the int ones.
template <typename Key, typename T> struct Field
{
    const Key* key;
    T Values::*member;
};
// The pointer stays valid because the keys passed are inline constexpr globals.
template <typename Key, typename T> constexpr Field<Key, T> field(const Key& key, T Values::*member)
{
    return {&key, member};
}

// The keys of Values in the file's order: the one list that reading and writing follow. The
// proxy password is read and written on its own (see Store::readProxyPassword).
constexpr auto Fields = std::make_tuple(
    field(CloseApp, &Values::closeApp), field(CloseAll, &Values::closeAll),
    field(Maximized, &Values::maximized), field(FontName, &Values::fontName),
    field(FontSize, &Values::fontSize), field(FontItalic, &Values::fontItalic),
    field(FontBold, &Values::fontBold), field(FontName2, &Values::fontName2),
    field(FontSize2, &Values::fontSize2), field(FontItalic2, &Values::fontItalic2),
    field(FontBold2, &Values::fontBold2), field(Font2Color, &Values::font2Color),
    field(UrlColor, &Values::urlColor), field(MainpanColor, &Values::mainpanColor),
    field(UseProxy, &Values::useProxy), field(ProxyServer, &Values::proxyServer),
    field(ProxyUsername, &Values::proxyUsername), field(ProxyPort, &Values::proxyPort),
    field(UserAgent, &Values::userAgent), field(OldSet, &Values::oldSet));

} // namespace

QByteArray defaultText(const TextKey& key)
{
    // The default is decoded from UTF-8, then encoded into the 8-bit set the file uses.
    return Ansi::fromUnicode(QString::fromUtf8(key.defUtf8));
}

int usableFontSize(int size)
{
    // For example, 5 and 73 read as 9, while 72 stays 72.
    return size >= MinFontSize && size <= MaxFontSize ? size : FontSize.def;
}

Store::Store() = default;

// With a path given, readPath and writePath both return it.
Store::Store(QString path) : m_path(std::move(path)) {}

QString Store::readPath() const
{
    if (!m_path.isEmpty())
        return m_path;
    // The order of reading is the user's file, then the user data folder copy, then the file
    // beside the executable. The last is returned without checking that it exists.
    const QString user = writePath();
    if (QFileInfo::exists(user))
        return user;
    // A copy that an earlier version kept among the user's data files.
    const QString earlier = AppDir::userDataDir() + FileName;
    return QFileInfo::exists(earlier) ? earlier : AppDir::filePath(FileName);
}

QString Store::writePath() const
{
    return m_path.isEmpty() ? AppDir::configDir() + FileName : m_path;
}

bool Store::prepareWrite() const
{
    const QString path = writePath();
    if (QFileInfo::exists(path))
        return true;
    // Without the folder nothing can be written, so the write is not attempted.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The user's file is missing here, so readPath names the earlier or portable file. An equal or
    // missing one leaves the first write to start an empty file.
    const QString defaults = readPath();
    if (defaults == path || !QFileInfo::exists(defaults))
        return true;
    QFile in(defaults);
    // The whole source is copied, so the first write keeps the values that were read before it.
    return in.open(QIODevice::ReadOnly) && writeFileAtomically(path, in.readAll(), OwnerOnly);
}

bool Store::read(const BoolKey& key) const
{
    // Each read opens the file afresh; a missing key gives the key's default.
    return IniFile(readPath()).readBool(key.section, key.key, key.def);
}

int Store::read(const IntKey& key) const
{
    return IniFile(readPath()).readInteger(key.section, key.key, key.def);
}

QByteArray Store::read(const TextKey& key) const
{
    return IniFile(readPath()).readString(key.section, key.key, defaultText(key));
}

bool Store::write(const BoolKey& key, bool value) const
{
    // The && skips the write when prepareWrite fails.
    return prepareWrite() && writer(writePath()).writeBool(key.section, key.key, value);
}

bool Store::write(const IntKey& key, int value) const
{
    return prepareWrite() && writer(writePath()).writeInteger(key.section, key.key, value);
}

bool Store::write(const TextKey& key, const QByteArray& value) const
{
    return prepareWrite() && writer(writePath()).writeString(key.section, key.key, value);
}

Values Store::readAll() const
{
    Values v;
    // The fold runs once per Field in Fields order: read(*f.key) picks the overload by key type
    // and assigns into the member.
    std::apply([&](const auto&... f) { ((v.*(f.member) = read(*f.key)), ...); }, Fields);
    v.proxyPassword = readProxyPassword();
    return v;
}

bool Store::writeAll(const Values& v) const
{
    const bool written =
        std::apply([&](const auto&... f) { return (write(*f.key, v.*(f.member)) && ...); }, Fields);
    return written && writeProxyPassword(v.proxyPassword);
}

bool Store::passwordInSecretStore() const
{
    SecretStore* secrets = SecretStore::installed();
    // No installed store, or one that is not available, means the file keeps the password.
    return secrets && secrets->available();
}

QByteArray Store::readProxyPassword() const
{
    // The file's value is read first so that it can serve as the fallback below.
    const QByteArray inFile = read(ProxyPassword);
    if (!passwordInSecretStore())
        return inFile;
    // A password an earlier version left in the file counts until one is kept as a secret.
    return SecretStore::installed()->lookup(PasswordSecret).value_or(inFile);
}

bool Store::writeProxyPassword(const QByteArray& password) const
{
    if (passwordInSecretStore()) {
        SecretStore* secrets = SecretStore::installed();
        // An empty password clears the secret instead of storing empty bytes.
        const bool kept = password.isEmpty() ? secrets->clear(PasswordSecret)
                                             : secrets->store(PasswordSecret, password);
        if (kept)
            return write(ProxyPassword, {});
    }
    if (!write(ProxyPassword, password))
        return false;
    // Files that an earlier version or a copy left readable by others are closed now.
    return QFile::setPermissions(writePath(), OwnerOnly);
}

QList<QByteArray> Store::readStartGroup(const QByteArray& userName) const
{
    const IniFile ini(readPath());
    const QByteArray section = userName + "startgroup";
    // Keys are counted and then read as "0" to n-1: a section with keys 0 and 2 gives n = 2, so
    // "1" reads as empty and "2" is never read.
    const qsizetype n = ini.readSection(section).size();
    QList<QByteArray> group;
    group.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        group.append(ini.readString(section, QByteArray::number(i)));
    return group;
}

QList<QByteArray> startPagesToOpen(const QList<QByteArray>& startGroup)
{
    // Entry 0 is skipped and at most nine follow: 12 entries open entries 1 to 9, and one or none
    // open nothing.
    return startGroup.mid(1, MaxStartPages);
}

} // namespace Settings
