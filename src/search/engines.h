// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/resultrow.h"

#include <QByteArray>

class IniFile;

// How an engine turns the cut-out link into the row's caption.
enum class CaptionRule {
    Plain,             // URL
    Trimmed,           // Trim(URL)
    Prefix,            // urlPrefix + URL
    PrefixTrimmed,     // urlPrefix + Trim(URL)
    PrefixShtml,       // urlPrefix + URL + "shtml"
    Alternatives,      // URL start: first found of urlStart, urlStartAlt1 .. urlStartAlt4
    AlternativesShort, // as Alternatives, one byte shorter
    SitePrefix,        // music site + "/mp3search/" + URL
    EndAlternative,    // URL end: altUrlEnd, else urlEnd
    YahooEn,           // the two page layouts of YahooEn
};

// One engine as one worker applies it. Texts are UTF-8 here and turned into the ANSI code
// page when the cells are built.
struct EngineRule
{
    const char* section;
    const char* worker; // the worker whose rules these are (Sina and Sohu2 serve two)
    ResultList list;
    CaptionRule caption;
    bool trimTitle;
    const char* label;     // engine label in the engine cell (main list)
    const char* home;      // engine's home page, the link of the engine cell
    bool plainDot;         // marker cell "." instead of the blue dot
    const char* sourceTag; // news list: third cell, nullptr for none
    bool closeParen;       // news list: ")" appended to the description
    const char* site;      // SitePrefix: the music site's address
};

namespace Engines {

// Every rule, in roster order.
const QList<EngineRule>& all();
// The rule of section (letter case ignored) as worker applies it; with an empty worker, the
// section's only rule. nullptr when there is none, or when worker is empty and the section
// serves two workers.
const EngineRule* find(const QByteArray& section, const QByteArray& worker = {});
// Names of the workers that run the section.
QList<QByteArray> workersOf(const QByteArray& section);

} // namespace Engines

// How an engine's rows are read out of its answer.
enum class RuleFamily {
    Markers, // string1 .. string55 cut records out of the page's bytes
    XPath,   // results= and the item rules, XPath over the page parsed as HTML
    Json,    // format=json: dotted paths over a JSON answer
};

// The keys of one engine's section in fastsearch.dat.
struct EngineDef
{
    QByteArray surl, surl2;
    QByteArray recordStart, recordEnd, urlEnd, descriptionEnd, urlStart, urlPrefix,
        layoutADescriptionEnd, layoutAUrlStart, layoutBUrlStart;
    QByteArray altUrlEnd, urlStartAlt1, urlStartAlt2, urlStartAlt3, urlStartAlt4;
    QByteArray charset;     // the set the engine's pages are read in, over what they declare
    QByteArray agent;       // User-Agent for this engine; empty: the program's
    int timeoutSeconds = 0; // whole request; 0 or less: the default
    QByteArray testKeyword; // the self-test's query; empty: the default
    QByteArray name;        // the engine's name as the options window shows it
    // What a request for page 2 or later adds to the address: {page} is the page number,
    // {offset} the results before that page ((page - 1) * pageSize), {first} one more. Empty:
    // the engine has one page only.
    QByteArray page;
    int pageSize = 10;

    // The address asking for the given page (1-based) of query; page 1 is surl, the query
    // and surl2; later pages add the page text. Empty for a later page when the engine has
    // no page text.
    QByteArray pageAddress(const QByteArray& query, int page) const;
    // The page text for the given page: empty for page 1 and for an engine without one.
    QByteArray pageText(int page) const;
    // The name when the section has one, else the section itself.
    QString displayName(const QByteArray& section) const;

    // Rules instead of markers: a section with results= is read by XPath, or with
    // format=json by dotted paths.
    RuleFamily family = RuleFamily::Markers;
    QByteArray format;
    QByteArray results, url, title, content, thumbnail;

    // The request. method=post sends postData (the keyword where {q} stands) to the address
    // surl + surl2. headers: extra "Name: value" lines; cookie: sent with the client's own;
    // warmup: an address fetched first, on the same client, for the cookies it sets.
    QByteArray method;
    QByteArray postData;
    QList<QByteArray> headers;
    QByteArray cookie;
    QByteArray warmup;

    QByteArray unwrap;         // redirect-link forms (LinkUnwrap)
    QList<QByteArray> blocked; // signs of a verification page (BlockedPage)

    static EngineDef read(const IniFile& file, const QByteArray& section);
    bool isPost() const { return method.compare("post", Qt::CaseInsensitive) == 0; }
    // What is wrong with the definition's request, rule or link keys, empty when nothing
    // is. Malformed XPath expressions and JSON paths are found here too.
    QString fault() const;
    // "标记", "XPath", "JSON": the family's name as the self-test shows it.
    static const char* familyName(RuleFamily family);
};

// The fixed texts an engine puts into its rows, in the ANSI code page.
struct EngineTexts
{
    QByteArray engineCell;
    QByteArray markerCell;
    QByteArray sourceTag; // news list only
    bool hasSourceTag = false;
    // The set the page's cut-out text (links, titles, descriptions) is read in; the rows
    // then hold it as UTF-8. Empty keeps the page's bytes as they are.
    QByteArray pageCharset;

    static EngineTexts of(const EngineRule& rule);
    static QByteArray engineCellFor(const QByteArray& home, const QByteArray& label);
    static const QByteArray& blueDot();
};
