// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct LinkFound;
struct ScanError;

// The decisions of the image spider pages, apart from their widgets.
namespace ImageSpider {

// The address box's first text.
inline const QString AddressHint = QStringLiteral("http://[搜索网站的网址]");

// What the type list shows instead of "mail": mail addresses are never listed.
inline const QString RefusedType = QStringLiteral("不能添加此类型");

// The message that refuses a start address, or empty when the scan may start.
QString startRefusal(const QString& address);

// The line "添加类型" appends to the type list for the typed text.
QString typeLineFor(const QString& typed);
// True when the typed type is refused (mail addresses are never listed as files).
bool refusesType(const QString& typed);

// The scope choices of the page, in the order of the link-scan modes.
QStringList scopeChoices();

// Status bar texts: the counts while a scan runs, and the closing line.
QString progressText(int inQueue, int downloading, int done, int errors);
// The closing line also counts what the scan left out: page links beyond the queue limit and
// pages read only up to the size a fetch keeps.
QString endText(bool stopped, int files, int errors, int droppedLinks = 0, int cutPages = 0);

// The failures of a scan, one a line: address, code, cause and the page that held the link.
QString errorLines(const QList<ScanError>& errors);

// The results list as saved by "保存列表": type, TAB, address, one link a line.
QByteArray listText(const QList<QPair<QByteArray, QByteArray>>& rows);

// The type list's lines as the spider takes them: one per line, 8-bit.
QByteArray typeListText(const QStringList& lines);

// A found link as a row of the results list: the type as "%-4s " formats it, and the address.
struct LinkRow
{
    QString caption;
    QString url;
    bool operator==(const LinkRow&) const = default;
};
LinkRow linkRow(const LinkFound& link);

// Caption of the pages' message boxes: the application's title.
QString messageTitle();

// The file name a saved picture is offered under: the last segment of the address's path.
QString suggestedFileName(const QString& url);

} // namespace ImageSpider
