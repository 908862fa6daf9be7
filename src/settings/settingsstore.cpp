#include "settings/settingsstore.h"

#include "platform/ansicodec.h"
#include "platform/appdir.h"
#include "platform/ini.h"

namespace Settings {
namespace {

const QString FileName = QStringLiteral("Quorvane.ini");

QByteArray textDefault(const TextKey& key)
{
    return Ansi::fromUnicode(QString::fromUtf8(key.defUtf8));
}

IniFile writer(const QString& path)
{
    IniFile ini(path);
    // It may hold the proxy password.
    ini.setNewFilePermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ini;
}

} // namespace

Values Values::defaults()
{
    Values v;
    v.fontName = textDefault(FontName);
    v.fontName2 = textDefault(FontName2);
    return v;
}

Store::Store() = default;

Store::Store(QString path) : m_path(std::move(path)) {}

QString Store::readPath() const
{
    return m_path.isEmpty() ? AppDir::readPath(FileName) : m_path;
}

QString Store::writePath() const
{
    return m_path.isEmpty() ? AppDir::writablePath(FileName) : m_path;
}

bool Store::read(const BoolKey& key) const
{
    return IniFile(readPath()).readBool(key.section, key.key, key.def);
}

int Store::read(const IntKey& key) const
{
    return IniFile(readPath()).readInteger(key.section, key.key, key.def);
}

QByteArray Store::read(const TextKey& key) const
{
    return IniFile(readPath()).readString(key.section, key.key, textDefault(key));
}

bool Store::write(const BoolKey& key, bool value) const
{
    return writer(writePath()).writeBool(key.section, key.key, value);
}

bool Store::write(const IntKey& key, int value) const
{
    return writer(writePath()).writeInteger(key.section, key.key, value);
}

bool Store::write(const TextKey& key, const QByteArray& value) const
{
    return writer(writePath()).writeString(key.section, key.key, value);
}

Values Store::readAll() const
{
    Values v;
    v.closeApp = read(CloseApp);
    v.closeAll = read(CloseAll);
    v.maximized = read(Maximized);
    v.fontName = read(FontName);
    v.fontSize = read(FontSize);
    v.fontName2 = read(FontName2);
    v.fontSize2 = read(FontSize2);
    v.font2Color = read(Font2Color);
    v.urlColor = read(UrlColor);
    v.mainpanColor = read(MainpanColor);
    v.useProxy = read(UseProxy);
    v.proxyServer = read(ProxyServer);
    v.proxyUsername = read(ProxyUsername);
    v.proxyPassword = read(ProxyPassword);
    v.proxyPort = read(ProxyPort);
    v.oldSet = read(OldSet);
    return v;
}

bool Store::writeAll(const Values& v) const
{
    return write(CloseApp, v.closeApp) && write(CloseAll, v.closeAll) &&
           write(Maximized, v.maximized) && write(FontName, v.fontName) &&
           write(FontSize, v.fontSize) && write(FontName2, v.fontName2) &&
           write(FontSize2, v.fontSize2) && write(Font2Color, v.font2Color) &&
           write(UrlColor, v.urlColor) && write(MainpanColor, v.mainpanColor) &&
           write(UseProxy, v.useProxy) && write(ProxyServer, v.proxyServer) &&
           write(ProxyUsername, v.proxyUsername) && write(ProxyPassword, v.proxyPassword) &&
           write(ProxyPort, v.proxyPort) && write(OldSet, v.oldSet);
}

QList<QByteArray> Store::readStartGroup(const QByteArray& userName) const
{
    const IniFile ini(readPath());
    const QByteArray section = userName + "startgroup";
    const qsizetype n = ini.readSection(section).size();
    QList<QByteArray> group;
    group.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        group.append(ini.readString(section, QByteArray::number(i)));
    return group;
}

QList<QByteArray> startPagesToOpen(const QList<QByteArray>& startGroup)
{
    return startGroup.mid(1, MaxStartPages);
}

} // namespace Settings
