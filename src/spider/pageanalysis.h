// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

class BaseUrl;

// How the spider finds links in a page: one walk over the page that reads tags the way a
// browser's HTML tokenizer does, then the checks, resolution and typing of every value found.
// All of it works on 8-bit text; only ASCII letters change case.
namespace PageAnalysis {

QByteArray upper(const QByteArray& s);
QByteArray lower(const QByteArray& s);
// Case-insensitive (ASCII) search; -1 when absent.
qsizetype indexOfCI(const QByteArray& haystack, const QByteArray& needle, qsizetype from = 0);
inline bool containsCI(const QByteArray& haystack, const QByteArray& needle)
{
    return indexOfCI(haystack, needle) >= 0;
}

// Where a link was found; the code travels with a queued page as its marker.
enum MarkerCode : char {
    CodeHref = 4,        // href (listed with "H")
    CodeValue = 5,       // a parameter's value that looks like a path
    CodeSrc = 6,         // src, background, data (listed with "S")
    CodeBase = 7,        // <base href>
    CodeSrcSet = 8,      // one picture of a srcset
    CodeCssUrl = 9,      // url( ... ) in a style sheet, element or attribute
    CodeStyleSheet = 10, // <link rel=stylesheet> or @import: a style sheet to read
};
constexpr int MarkerNone = 32;    // a link not taken from a page's text
constexpr int MarkerRefresh = 72; // a link taken from a refresh meta tag

struct RawValue
{
    QByteArray value;
    int marker = MarkerNone;
    bool operator==(const RawValue&) const = default;
};

// What one page holds: its link values in page order (character references decoded), the
// first <base href> and the first refresh target, both empty when absent. Nothing is taken
// from comments, scripts, text areas or text.
struct PageLinks
{
    QList<RawValue> values;
    QByteArray base;
    QByteArray refresh;
};
PageLinks findLinks(const QByteArray& page);
// The url( ... ) values (CodeCssUrl) and @import targets (CodeStyleSheet) of a style sheet.
void findCssLinks(const char* css, qsizetype size, QList<RawValue>& out);
inline QList<RawValue> findCssLinks(const QByteArray& css)
{
    QList<RawValue> out;
    findCssLinks(css.constData(), css.size(), out);
    return out;
}

// Decodes the character references of an attribute value (&amp; &#38; &#x26; ...).
QByteArray decodeReferences(const QByteArray& value);
// The target of a refresh's content ("5; url=next.htm"); empty when there is none.
QByteArray refreshUrl(const QByteArray& content);

// The address a value stands for, or nothing when it is no address to follow or list: script
// and data addresses are refused, blanks around the value dropped, inner blanks written %20.
std::optional<QByteArray> checkValue(QByteArray value, int marker);

// Resolves a checked value against the address of its page (or its base). Type is "mail" for
// mail addresses and "unknown" otherwise; an empty URL means there is no link.
struct ResolvedLink
{
    QByteArray url;
    QByteArray type;
};
ResolvedLink resolveLink(const QByteArray& value, const QByteArray& base);
// The same against a base split beforehand, for the many links of one page.
ResolvedLink resolveLink(const QByteArray& value, const BaseUrl& base);

// True when ext is in the table of known file extensions (exact case: the table is lower-case).
bool isKnownExtension(const QByteArray& ext);
// Type of a resolved (non-mail) link: the extension of its path in lower case, "htm" for pages,
// "unknown" when it cannot be told. A fragment is cut from url; scheme receives the lower-cased
// scheme ("http" when none).
QByteArray classifyLink(QByteArray& url, QByteArray* scheme = nullptr);
// The other name of the same kind of file ("jpg" for "jpeg" and back), empty when it has none:
// a type list naming either finds both.
QByteArray typeAlias(const QByteArray& type);

} // namespace PageAnalysis
