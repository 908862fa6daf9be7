// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// The XPath and JSON rules with fuzzed expressions, paths, link forms and blocked signs over a
// fuzzed answer: nothing crashes, a rule that cannot be read is a fault and gives no row, and
// every row has a link.
#include "fuzzsupport.h"
#include "search/engines.h"
#include "search/extractor.h"
#include "search/linkunwrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const QList<EngineRule>& rules = Engines::all();
    const EngineRule& rule = rules[fdp.ConsumeIntegralInRange<qsizetype>(0, rules.size() - 1)];
    EngineDef def;
    def.family = fdp.ConsumeBool() ? RuleFamily::Json : RuleFamily::XPath;
    for (QByteArray* field : {&def.results, &def.url, &def.title, &def.content, &def.thumbnail})
        *field = Fuzz::takeField(fdp, 48);
    if (def.results.isEmpty())
        def.results = def.family == RuleFamily::Json ? "data" : "//li";
    def.unwrap = Fuzz::takeField(fdp, 24);
    def.blocked = {Fuzz::takeField(fdp, 32)};
    const QByteArray address = Fuzz::takeField(fdp, 64);
    const QByteArray page = Fuzz::takeRest(fdp);

    EngineTexts texts = EngineTexts::of(rule);
    texts.pageCharset = "UTF-8";
    qsizetype rows = 0;
    const Extractor::Verdict verdict = Extractor::read(
        rule, def, texts, Extractor::Answer{page, address, {}}, [&](const ResultRow& row) {
            FUZZ_CHECK(!row.caption.isEmpty());
            ++rows;
        });
    FUZZ_CHECK(verdict.fault.isEmpty() || rows == 0);
    FUZZ_CHECK(!verdict.blocked || rows == 0);
    def.fault();

    // Redirect links of any shape.
    if (const auto unwrap = LinkUnwrap::parse("param:u segment:RU bing", nullptr))
        unwrap->apply(QString::fromUtf8(page.left(512)));
    return 0;
}
