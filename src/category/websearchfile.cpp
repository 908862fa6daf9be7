// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "category/websearchfile.h"

#include "platform/appdir.h"
#include "platform/ini.h"

namespace CategorySearch {

WebSearchFile::WebSearchFile(QString path) : m_path(std::move(path)) {}

QString WebSearchFile::defaultPath()
{
    return AppDir::filePath(QStringLiteral("websearch.dat"));
}

HalvesReader WebSearchFile::reader() const
{
    // The lambda owns an IniFile built on the path, so the returned reader keeps working on its
    // own.
    return [ini = IniFile(m_path)](const QByteArray& section, const QByteArray& key) {
        return ini.readString(section, key);
    };
}

QList<QByteArray> WebSearchFile::addresses(int category, const QByteArray& keyword,
                                           const QList<bool>& ticks) const
{
    // Builds a fresh reader for each call, so every search reads the file again.
    return CategorySearch::addresses(category, keyword, ticks, reader());
}

} // namespace CategorySearch
