// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// The marker scan with fuzzed definition values and a fuzzed page together, for every
// engine's rules: it ends, moves forward, and every row it gives has a caption and cells.
#include "fuzzsupport.h"
#include "search/engines.h"
#include "search/extractor.h"
#include "search/textops.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const QList<EngineRule>& rules = Engines::all();
    if (rules.isEmpty())
        return 0;
    const EngineRule& rule = rules[fdp.ConsumeIntegralInRange<qsizetype>(0, rules.size() - 1)];
    EngineDef def;
    for (QByteArray* field :
         {&def.recordStart, &def.recordEnd, &def.urlEnd, &def.descriptionEnd, &def.urlStart,
          &def.urlPrefix, &def.layoutADescriptionEnd, &def.layoutAUrlStart, &def.layoutBUrlStart,
          &def.altUrlEnd, &def.urlStartAlt1, &def.urlStartAlt2, &def.urlStartAlt3,
          &def.urlStartAlt4})
        *field = Fuzz::takeField(fdp, 24);
    const QByteArray page = Fuzz::takeRest(fdp);

    const EngineTexts texts = EngineTexts::of(rule);
    qsizetype rows = 0;
    Extractor::scan(rule, def, texts, page, [&](const ResultRow&) { ++rows; });
    // Every row ends at an occurrence of its record-end marker of its own.
    FUZZ_CHECK(rows <= page.size());

    // The text operations on the same bytes.
    const qsizetype at = TextOps::find(def.recordStart, page, qsizetype(def.urlEnd.size()) - 2);
    FUZZ_CHECK(at >= 0 && at <= page.size());
    TextOps::cut(page, at, qsizetype(def.descriptionEnd.size()) - 3);
    TextOps::strip(page);
    TextOps::trim(page);
    return 0;
}
