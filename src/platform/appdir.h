// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QString>

// The folder of the executable, where the shipped files lie, and where the files that the
// program writes live.
namespace AppDir {

// The executable's folder with its trailing separator.
QString exeDir();
// exeDir() + name.
QString filePath(const QString& name);
// Overrides the folder (tests and the command-line tool's --dir); empty restores it.
void setExeDir(const QString& dir);

// Whether the program may write in a folder of its own files: the folder can be written and
// holds no "package-managed" file (see exeDirWritable()).
bool mayWriteIn(const QString& dir);

// The user's own data folder with its trailing separator (shared by every program of
// the suite), used when the executable's folder cannot be written.
QString userDataDir();
// Overrides it (tests); empty restores it.
void setUserDataDir(const QString& dir);

// Whether the program may write beside its executable: the folder can be written and does
// not belong to the system's package manager, whose package ships the file
// "package-managed" there (root could write, but files there are the package's alone).
bool exeDirWritable();

// The user's config folder for the program with its trailing separator (~/.config/vantorin/),
// where the settings live. Follows setUserDataDir() when only that is overridden, so that
// tests and tools that move the user's folder move this one too.
QString configDir();
// Overrides it (tests); empty restores it.
void setConfigDir(const QString& dir);

// Where a file that the program writes (engine flags, favourites ...) lives.
// A copy the user already has in the data folder wins; otherwise beside the executable
// when exeDirWritable(); otherwise in the user's data folder, where the shipped
// file is copied first so that its contents carry over.
QString writablePath(const QString& name);
// Where to read such a file: the user's copy when there is one, else beside the executable.
QString readPath(const QString& name);

} // namespace AppDir
