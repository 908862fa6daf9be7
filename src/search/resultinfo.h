// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/resultrow.h"

#include <QString>

// What selecting a row shows; missing cells count as empty text.
namespace ResultInfo {

// A main-list row: the information bar and the link checker's address.
struct ListInfo
{
    QString
        url; // the info bar's and link check's address links, caption and address: Trim(caption)
    QString title; // the info bar's title: "Title : " + Trim(cell 1)
    QString memo;  // "Contents : " + cell 4 + CRLF + cell 1 + CRLF + "URL: " + caption
    bool operator==(const ListInfo&) const = default;
};
ListInfo listInfo(const ResultRow& row);

// A news-list row: nothing trimmed.
struct NewsInfo
{
    QString url;   // the news address link, caption and address
    QString title; // the news title: "Title : " + cell 1
    bool operator==(const NewsInfo&) const = default;
};
NewsInfo newsInfo(const ResultRow& row);

// Whether an open command does anything with the label's address.
bool canOpen(const QString& address);
// Drops characters of code 32 and below at both ends.
QString trim(const QString& text);

} // namespace ResultInfo
