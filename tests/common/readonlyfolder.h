// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QString>

// Makes a folder read-only for everyone, root included (the immutable attribute), for as long
// as the object lives: what a system-wide install looks like to the program. held() is false
// where the file system or the missing privilege does not allow it.
class ReadOnlyFolder
{
  public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool held() const { return m_held; }

  private:
    bool setImmutable(bool on);
    QString m_path;
    bool m_held = false;
};
