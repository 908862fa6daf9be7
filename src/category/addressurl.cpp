// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "category/addressurl.h"

#include "platform/ansicodec.h"

namespace CategorySearch {

// The address bytes are decoded from the ANSI code page first, so QUrl receives characters rather
// than code-page bytes.
QUrl addressToUrl(const QByteArray& address)
{
    const QString text = Ansi::toUnicode(address);
    // Only a leading slash selects a file URL; every other text goes to the tolerant parse.
    if (text.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(text);
    return QUrl(text, QUrl::TolerantMode);
}

QByteArray localAddress(const QString& path)
{
    return Ansi::fromUnicode(path);
}

} // namespace CategorySearch
