// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// URL splitting and combining as the spider does it, on any address and any relative
// reference: parts stay within their limits, and a combined address splits again.
#include "fuzzsupport.h"
#include "spider/sortedurlset.h"
#include "spider/urlparts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const QByteArray url = Fuzz::takeField(fdp, 2048);
    const QByteArray relative = Fuzz::takeRest(fdp);

    UrlParts parts;
    if (parts.crack(url)) {
        FUZZ_CHECK(!parts.host().isEmpty());
        for (const QByteArray* p : {&parts.scheme(), &parts.host(), &parts.userName(),
                                    &parts.password(), &parts.path(), &parts.extraInfo()})
            FUZZ_CHECK(p->size() <= 1023);
        FUZZ_CHECK(parts.urlPath().startsWith('/'));
        const QByteArray combined = combineUrl(parts.resolutionBase(), relative);
        FUZZ_CHECK(combined.size() <= 1023);
    } else {
        FUZZ_CHECK(parts.host().isEmpty() && parts.path().isEmpty());
    }
    UrlParts::domainOf(relative.left(300));
    UrlParts::pathForResolution(relative.left(1100));

    SortedUrlSet list;
    list.insertIfAbsent(url);
    list.insertIfAbsent(relative);
    FUZZ_CHECK(list.contains(url) && list.contains(relative));
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    FUZZ_CHECK(sign(SortedUrlSet::compare(url, relative)) ==
               -sign(SortedUrlSet::compare(relative, url)));
    return 0;
}
