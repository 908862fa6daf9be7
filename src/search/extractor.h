// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/engines.h"
#include "search/resultrow.h"

#include <QByteArray>
#include <QList>
#include <functional>

// The marker scan: cuts one row per record out of an engine's result page. Pure: no file
// and no network, so it can be tested and fuzzed alone.
//
// A record without a record-end marker (a page cut short) ends the scan and gives no row.
// A record without a description-end marker after it keeps its row with an empty
// description, and the scan goes on after the record-end marker; so every pass moves
// forward and the scan is linear in the page.
namespace Extractor {

using RowSink = std::function<void(const ResultRow& row)>;

// What reading an answer found besides its rows.
struct Verdict
{
    bool blocked = false; // a verification page by the section's blocked= signs: no rows
    QString fault;        // a rule of the section that cannot be applied: no rows
};

// An engine's answer as it came.
struct Answer
{
    const QByteArray& body;
    QByteArray address;     // where it came from (after redirects): links are made absolute
    QByteArray contentType; // of the answer, for the page's character set
};

// Reads an answer by the section's rule family: markers as scan() does, or XPath or JSON
// rules. Rule rows carry absolute links, with the section's unwrap= forms applied (marker
// rows get those forms too, after their link's character references are read). With an
// empty texts.pageCharset rows keep the page's own bytes.
Verdict read(const EngineRule& rule, const EngineDef& def, const EngineTexts& texts,
             const Answer& answer, const RowSink& sink);

void scan(const EngineRule& rule, const EngineDef& def, const EngineTexts& texts,
          const QByteArray& page, const RowSink& sink);
QList<ResultRow> extract(const EngineRule& rule, const EngineDef& def, const EngineTexts& texts,
                         const QByteArray& page);

} // namespace Extractor
