// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QUrl>

namespace CategorySearch {

// The URL a browser tab opens for an address built by the look-ups: the bytes are read in
// the ANSI code page, so a typed keyword reaches the service as its characters (sent UTF-8
// encoded), whatever the code page; an absolute local path becomes a file URL. Blanks and
// other characters not allowed in a URL are percent-encoded; existing escapes stay.
QUrl addressToUrl(const QByteArray& address);

// The 8-bit form of a local file path, as the link commands hand it on.
QByteArray localAddress(const QString& path);

} // namespace CategorySearch
