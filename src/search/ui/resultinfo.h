#pragma once

#include "search/resultrow.h"

#include <QString>

// What selecting a row shows; missing cells count as empty text.
namespace ResultInfo {

// A main-list row: the information bar and the link checker's address.
struct ListInfo
{
    QString url;   // UrlLabel1 and UrlLabel2, caption and address: Trim(caption)
    QString title; // Label2: "Title : " + Trim(cell 1)
    QString memo;  // "Contents : " + cell 4 + CRLF + cell 1 + CRLF + "URL: " + caption
    bool operator==(const ListInfo&) const = default;
};
ListInfo listInfo(const ResultRow& row);

// A news-list row: nothing trimmed.
struct NewsInfo
{
    QString url;   // UrlLabel3, caption and address
    QString title; // Label25: "Title : " + cell 1
    bool operator==(const NewsInfo&) const = default;
};
NewsInfo newsInfo(const ResultRow& row);

// Whether an open command does anything with the label's address.
bool canOpen(const QString& address);
// Drops characters of code 32 and below at both ends.
QString trim(const QString& text);

} // namespace ResultInfo
