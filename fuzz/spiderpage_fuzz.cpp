// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// The spider's analysis of one fetched page as the scan takes it: the tag walk, the value
// checks, the page's base and refresh, resolution and typing of every found link, and the
// same for the page read as a style sheet.
#include "fuzzsupport.h"
#include "spider/pageanalysis.h"
#include "spider/urlparts.h"

using namespace PageAnalysis;

namespace {

void takeLink(const RawValue& raw, const QByteArray& base)
{
    const std::optional<QByteArray> value = checkValue(raw.value, raw.marker);
    if (!value)
        return;
    FUZZ_CHECK(!value->isEmpty() && !value->contains(' '));
    ResolvedLink link = resolveLink(*value, base);
    if (link.url.isEmpty() || link.type == "mail")
        return;
    QByteArray scheme;
    const QByteArray type = classifyLink(link.url, &scheme);
    FUZZ_CHECK(!type.isEmpty());
    const UrlParts parts(link.url);
    if (parts.isValid())
        FUZZ_CHECK(parts.host().size() <= 1023 && parts.path().size() <= 1023);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    QByteArray pageUrl = Fuzz::takeField(fdp, 120);
    const QByteArray body = Fuzz::takeRest(fdp);
    if (!UrlParts(pageUrl).isValid())
        pageUrl = "http://h.example/dir/page";

    const PageLinks links = findLinks(body);
    QByteArray base = pageUrl;
    if (const auto value = checkValue(links.base, CodeBase)) {
        const QByteArray resolved = resolveLink(*value, pageUrl).url;
        if (UrlParts(resolved).isValid())
            base = resolved;
    }
    for (const RawValue& raw : links.values) {
        FUZZ_CHECK(!raw.value.isEmpty());
        takeLink(raw, base);
    }
    if (!links.refresh.isEmpty())
        takeLink({links.refresh, MarkerRefresh}, base);
    for (const RawValue& raw : findCssLinks(body))
        takeLink(raw, pageUrl);
    const QByteArray decoded = decodeReferences(body);
    FUZZ_CHECK(decoded.size() <= body.size() * 3);
    return 0;
}
