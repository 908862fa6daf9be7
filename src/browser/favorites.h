// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The Favorites folder: a folder of Internet-shortcut files ("[InternetShortcut]" with
// "URL=") and subfolders. Paths are kept as the file system's own bytes, so that names
// brought from another system (GBK titles, say) stay reachable even when they are not
// valid in the locale's character set.
namespace Favorites {

// The user's data folder followed by "Favorites"; overridable (tests). No trailing slash.
QString folderPath();
void setFolderPath(const QString& path); // empty restores the default
QByteArray nativeFolderPath();
// Creates the folder when it is missing; false (and why) when it cannot be.
bool ensureFolder(QString* error = nullptr);

struct Entry
{
    enum Kind { Folder, Shortcut };
    Kind kind = Shortcut;
    QString displayName;   // the name shown: the file name without a shortcut suffix
    QByteArray nativePath; // full path, file-system bytes
};

// Subfolders, then shortcuts (.url files, web-link .desktop files, symbolic links to
// files), each group ordered by display name as a Chinese desktop orders them (pinyin,
// without regard to case, numbers by value). Hidden entries,
// desktop.ini and anything else are left out. An unreadable folder lists as empty.
QList<Entry> list(const QByteArray& folder);

// Every folder under the Favorites folder, depth first, with its path relative to the
// Favorites folder for display ("" for the folder itself, "工具/网站" deeper).
struct FolderInfo
{
    QString relativeName;
    QByteArray nativePath;
};
QList<FolderInfo> folders();

bool isFolder(const QByteArray& nativePath);

// The file name decoded for display: UTF-8 when it is valid UTF-8, else GBK.
QString decodeName(const QByteArray& name);
// The last component of a native path.
QByteArray baseName(const QByteArray& path);

// The address in the text of an Internet-shortcut file: the key URL of the section
// InternetShortcut (names in any case, CRLF or LF, UTF-8/UTF-16 byte-order marks, other
// sections and keys ignored); BASEURL of the section DEFAULT when URL is missing. Bytes
// that are not valid UTF-8 are read as GBK. Empty when there is none.
QString urlFromShortcutText(const QByteArray& text);
// The URL of a "[Desktop Entry]" of type Link; empty otherwise.
QString urlFromDesktopText(const QByteArray& text);
// The text written for a new shortcut (CRLF lines, as other systems expect).
QByteArray shortcutText(const QString& url);
// The address a shortcut entry opens; empty when it cannot be read or holds none.
QString resolve(const QByteArray& nativePath);

// A file name (no suffix) made from a page title: characters not allowed in file names on
// any common system replaced by "_", blanks and dots trimmed, at most 150 bytes; empty
// when nothing is left.
QString safeFileName(const QString& title);

// Each returns false with a message for the user when it fails; nothing is overwritten.
// Adds a shortcut named after the title (" (2)", " (3)" ... when taken) to the folder.
bool add(const QByteArray& folder, const QString& title, const QString& url,
         QByteArray* createdPath = nullptr, QString* error = nullptr);
bool createFolder(const QByteArray& parent, const QString& name, QByteArray* createdPath = nullptr,
                  QString* error = nullptr);
// A shortcut keeps its suffix: the new name is the display name.
bool rename(const Entry& entry, const QString& newName, QString* error = nullptr);
// Folders go with everything in them.
bool remove(const Entry& entry, QString* error = nullptr);
bool move(const Entry& entry, const QByteArray& targetFolder, QString* error = nullptr);

} // namespace Favorites
