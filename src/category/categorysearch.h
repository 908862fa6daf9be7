// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/keyword.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// The category search: for each ticked engine of a category, the address of the engine's own
// result page, built as URL + keyword + URL2 from the engine's section of websearch.dat.
namespace CategorySearch {

// Reads one key of one section; a missing file, section or key reads as empty.
using HalvesReader = std::function<QByteArray(const QByteArray& section, const QByteArray& key)>;

// URL + keyword + URL2 with bytes of code 32 and below dropped at both ends.
QByteArray engineAddress(const QByteArray& url, const QByteArray& keyword,
                         const QByteArray& urlTail);

// The addresses to open in new tabs, in list order, one per ticked engine. The keyword is
// already converted by the keyword form; its bytes go in as they are. Ticks missing at the
// end of the list count as unticked; a category out of range gives none.
QList<QByteArray> addresses(int category, const QByteArray& keyword, const QList<bool>& ticks,
                            const HalvesReader& read);

// What pressing "搜 索" does: nothing for an empty keyword box; otherwise the browser page is
// shown and the addresses open one tab each (none when nothing is ticked). The keyword is
// escaped, then converted by the form shared with the fast search.
struct Run
{
    bool showBrowser = false;
    QByteArray convertedKeyword; // what the hidden keyword field receives
    QList<QByteArray> addresses;
};
Run search(const QByteArray& typedKeyword, KeywordForm form, int category, const QList<bool>& ticks,
           const HalvesReader& read);

} // namespace CategorySearch
