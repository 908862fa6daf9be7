// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The upgrade info file a mirror publishes: 8-bit text in which a key is written as
// "#name=" anywhere in the file. Keys match without regard to ASCII letter case and only
// the first occurrence of a key counts; a missing key reads as the empty text.
namespace InfoFile {

// Single-line value: from after the "=" to the first byte below 32 or the end of the text.
QByteArray value(const QByteArray& text, const QByteArray& key);
// Block value: "{" right after the "=" up to the first "}" (the rest of the text when
// there is none), braces excluded. Without the "{" the key is read as a single line.
QByteArray blockValue(const QByteArray& text, const QByteArray& key);

// Addresses to download: `url`, then `url0`, each when not empty, then url<N> counting up
// from the number of files already collected plus one, up to the first missing or empty key.
QList<QByteArray> fileList(const QByteArray& text);

// A listed download with the keys beside its address: `url` goes with `sha256` and `size`,
// `urlN` with `sha256N` and `sizeN`. The values are as written (empty when missing).
struct ListedFile
{
    QByteArray number; // the digits after "url" ("" for `url` itself)
    QByteArray url;
    QByteArray sha256; // 64 hexadecimal digits
    QByteArray size;   // decimal bytes
};
// The files of fileList() in the same order, each with its digest and size.
QList<ListedFile> listedFiles(const QByteArray& text);

enum class Method { SelfUpgrade = 0, ExternalSetup = 1, OpenInBrowser = 2 };
// From the first character of `method`; when that is empty, "y"/"Y" in `redirect` means
// OpenInBrowser.
Method method(const QByteArray& text);

enum class VersionControl { ByNumber, ByDate };
// ByNumber: the `version` value is a newer version than versionNumber (isNewerVersion).
// ByDate: the `date` value (MM/DD/YYYY) sorts after versionDate in YYYYMMDD form.
bool upgradeExists(const QByteArray& text, VersionControl control, const QByteArray& versionNumber,
                   const QByteArray& versionDate);
// Versions are decimal numbers or dotted numbers ("300", "3.1.2"), blanks around them
// ignored; missing parts count as 0, so "3.1" equals "3.1.0". False when either is not a
// version: an info file whose version cannot be read never offers an upgrade.
bool isNewerVersion(const QByteArray& announced, const QByteArray& installed);
bool isVersion(const QByteArray& text);
// "MM/DD/YYYY" (one- or two-digit month and day) as "YYYYMMDD"; empty when malformed.
QByteArray sortableDate(const QByteArray& mmddyyyy);

// Local name of a listed download: the part of its address after the last "/".
QByteArray remoteFileName(const QByteArray& url);
// False for a name that would land outside the program's folder or on the folder itself:
// empty, ".", "..", or holding a path separator or a NUL.
bool isSafeFileName(const QByteArray& name);

} // namespace InfoFile
