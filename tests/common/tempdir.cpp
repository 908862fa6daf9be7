// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString TestDir::createFile(const QString& name, const QByteArray& contents) const
{
    const QString full = m_dir.filePath(name);
    // Parent folders are created first, so a name such as "a/b.txt" works.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    // If the file cannot be opened nothing is written, but its path is still returned.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(contents);
    return full;
}

QByteArray TestDir::readFile(const QString& name) const
{
    QFile f(m_dir.filePath(name));
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
