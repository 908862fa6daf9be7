// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The few system settings the program reads and writes, kept in a small INI file of our own
// in the user's config folder: one section per key path, one entry per value name. Values
// are 8-bit text, as the rest of the program keeps them.
namespace Registry {

// The store's file; overridable for tests (empty restores the default).
QString storePath();
void setStorePath(const QString& path);

// A value under a key; def when the key or the value is missing.
QByteArray readString(const QByteArray& key, const QByteArray& name, const QByteArray& def = {});
int readInteger(const QByteArray& key, const QByteArray& name, int def);
bool keyExists(const QByteArray& key);
// Creates the key when it is missing; false when the store cannot be written.
bool writeString(const QByteArray& key, const QByteArray& name, const QByteArray& value);
bool writeInteger(const QByteArray& key, const QByteArray& name, int value);

// Login name of the user running the program; empty when it cannot be found.
QByteArray windowsUserName();

// The command with which web addresses are opened; empty when never set.
QByteArray GetHttpOpenCommand();
bool SetHttpOpenCommand(const QByteArray& command);

// Typed-address history: the values "url1" to "url25" that exist and are not empty, in order.
QList<QByteArray> typedUrls();
// Replaces the history with at most 25 addresses (the first ones given).
bool setTypedUrls(const QList<QByteArray>& urls);
constexpr int MaxTypedUrls = 25;
// The history with url first: an earlier copy of it dropped, at most 25 entries.
QList<QByteArray> typedUrlsWith(QList<QByteArray> history, const QByteArray& url);
// Writes url first into the stored history.
bool addTypedUrl(const QByteArray& url);

// Internet settings.
QByteArray startPage(); // empty when not set
QByteArray userAgent(); // empty when not set
// Connection limits per server written when the spider's concurrency is set: n for
// HTTP/1.1 servers, n + 2 for HTTP/1.0 ones.
bool setMaxConnections(int n);

// Key paths and value names used above.
inline constexpr char HttpOpenCommandKey[] = "http\\shell\\open\\command";
inline constexpr char DefaultValueName[] = "(Default)";
inline constexpr char TypedUrlsKey[] = "Software\\Internet Explorer\\TypedURLs";
inline constexpr char BrowserMainKey[] = "Software\\Internet Explorer\\Main";
inline constexpr char InternetSettingsKey[] = "Software\\CurrentVersion\\Internet Settings";

} // namespace Registry
