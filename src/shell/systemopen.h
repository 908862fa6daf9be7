// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QString>
#include <QUrl>

// Handing addresses to the system's "open" action. Addresses come from web pages and record
// files, so only web addresses (and mail addresses where a link label asks for them) are
// handed on: a local path or another scheme would start whatever program the system
// associates with it.
namespace SystemOpen {

// http, https or ftp address; an address without a scheme is taken as http. Invalid for
// anything else (about:blank, file:, javascript:, local paths, empty text).
QUrl webUrl(const QString& address);
// As webUrl, and mailto: addresses too.
QUrl linkUrl(const QString& address);

// The default browser with the address (untrimmed text is fine); false when refused.
bool openInDefaultBrowser(const QString& address);
// What the user is told when the desktop has no browser for a web address.
QString noBrowserText(const QString& address);
// A link label's click; false when refused.
bool openLink(const QString& address);

} // namespace SystemOpen
