// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary folder removed with the object, with a helper to lay files in it.
class TestDir
{
  public:
    TestDir() = default;
    QString path() const { return m_dir.path(); }
    // Path with trailing separator, as the program's folder is used.
    QString dirWithSlash() const { return m_dir.path() + QLatin1Char('/'); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Writes the bytes to name (folders created); returns the full path.
    QString createFile(const QString& name, const QByteArray& contents) const;
    QByteArray readFile(const QString& name) const;

  private:
    QTemporaryDir m_dir;
};
