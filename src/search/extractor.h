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

void scan(const EngineRule& rule, const EngineDef& def, const EngineTexts& texts,
          const QByteArray& page, const RowSink& sink);
QList<ResultRow> extract(const EngineRule& rule, const EngineDef& def, const EngineTexts& texts,
                         const QByteArray& page);

} // namespace Extractor
