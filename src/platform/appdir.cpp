// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "platform/appdir.h"

#include "platform/ini.h"
#include "platform/override.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <fcntl.h>
#include <unistd.h>

namespace {

Override<QString>& exeOverride()
{
    static Override<QString> dir;
    return dir;
}

Override<QString>& userOverride()
{
    static Override<QString> dir;
    return dir;
}

Override<QString>& configOverride()
{
    static Override<QString> dir;
    return dir;
}

// Adds the separator only when it is missing, so "a/b" and "a/b/" both give "a/b/" and callers can
// append a file name directly.
QString withSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// Trying is the only sure test: permission bits say nothing about read-only mounts,
// and nothing at all for root.
bool folderWritable(const QString& dir)
{
    // mkstemp replaces the trailing six X's in place and creates the file exclusively, so an
    // existing file is not touched; the probe is removed at once.
    const QByteArray probe = QFile::encodeName(dir + QStringLiteral(".vantorin-probe-XXXXXX"));
    QByteArray name = probe;
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(name.constData());
    return true;
}

} // namespace

namespace AppDir {

QString exeDir()
{
    if (const QString dir = exeOverride().get(); !dir.isEmpty())
        return dir;
    // Without an application object the path comes from the /proc/self/exe link, resolved once and
    // kept for later calls.
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    static const QString fromProc =
        withSlash(QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath());
    return fromProc;
}

QString filePath(const QString& name)
{
    return exeDir() + name;
}

void setExeDir(const QString& dir)
{
    // Stored with its separator so exeDir() can hand it back unchanged; an empty argument clears
    // the override.
    exeOverride().set(dir.isEmpty() ? QString() : withSlash(dir));
}

bool mayWriteIn(const QString& dir)
{
    const QString folder = withSlash(dir);
    // The marker is checked first, so a package-managed folder is refused, even for root, without
    // a probe file being created.
    return !QFileInfo::exists(folder + QStringLiteral("package-managed")) && folderWritable(folder);
}

QString userDataDir()
{
    if (const QString dir = userOverride().get(); !dir.isEmpty())
        return dir;
    // Not the per-application location: the program and its command-line tool must share it.
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/vantorin"));
}

void setUserDataDir(const QString& dir)
{
    userOverride().set(dir.isEmpty() ? QString() : withSlash(dir));
}

QString configDir()
{
    if (const QString dir = configOverride().get(); !dir.isEmpty())
        return dir;
    // The data-folder override comes before the standard config location, so overriding only the
    // data folder moves the config folder with it.
    if (const QString dir = userOverride().get(); !dir.isEmpty())
        return dir;
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/vantorin"));
}

void setConfigDir(const QString& dir)
{
    configOverride().set(dir.isEmpty() ? QString() : withSlash(dir));
}

bool exeDirWritable()
{
    return mayWriteIn(exeDir());
}

QString writablePath(const QString& name)
{
    const QString user = userDataDir() + name;
    // A user copy that already exists wins even when the executable's folder could be written.
    if (QFileInfo::exists(user))
        return user;
    const QString shipped = filePath(name);
    const QFileInfo shippedInfo(shipped);
    // A shipped file that exists but cannot be written sends the write to the user's folder, even
    // when its folder is writable.
    if (exeDirWritable() && (!shippedInfo.exists() || shippedInfo.isWritable()))
        return shipped;
    QDir().mkpath(userDataDir());
    // The shipped contents are copied with owner-only read and write; if the shipped file cannot
    // be opened, the user's path is returned with no file there yet.
    if (shippedInfo.exists()) {
        QFile in(shipped);
        if (in.open(QIODevice::ReadOnly))
            writeFileAtomically(user, in.readAll(),
                                QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return user;
}

QString readPath(const QString& name)
{
    const QString user = userDataDir() + name;
    // Unlike writablePath(), this neither creates folders nor copies anything.
    return QFileInfo::exists(user) ? user : filePath(name);
}

} // namespace AppDir
