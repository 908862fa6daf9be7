// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/preparedpage.h"

#include "spider/pageanalysis.h"

using namespace PageAnalysis;

LinkBase::LinkBase(const UrlParts& base)
    : parts(base), resolver(base.url()), folder(UrlParts::folderOf(base.urlPath()))
{
}

PreparedPage::PreparedPage(const UrlParts& address, int marker, const QByteArray& body)
    : pageBase(address)
{
    // A value is resolved and typed; one that gives no address or no type is no link.
    const auto take = [this](const QByteArray& value, int code, bool againstPage) {
        // Counts every value handed in, including those that are later dropped for giving no
        // address or no type.
        ++values;
        // With againstPage false this uses the page's <base href> when one was found earlier; in a
        // style sheet none is ever set, so it is the sheet itself.
        ResolvedLink link = resolveLink(value, (againstPage ? pageBase : base()).resolver);
        if (link.url.isEmpty())
            return;
        const bool mail = link.type == "mail";
        QByteArray scheme = "http";
        if (!mail) {
            link.type = classifyLink(link.url, &scheme);
            if (link.type == "unknown")
                return;
        }
        // True for "http" and "https"; false for mail and for any other scheme.
        const bool http = !mail && scheme.startsWith("http");
        links.append(
            PreparedLink{std::move(link.url), std::move(link.type), code, mail, http, againstPage});
    };
    if (marker == CodeStyleSheet) {
        // Addresses in a style sheet are relative to the sheet itself.
        for (const RawValue& raw : findCssLinks(body))
            if (const std::optional<QByteArray> value = checkValue(raw.value, raw.marker))
                take(*value, raw.marker, true);
        // A style sheet yields no base, no refresh target and no robots.txt self-link.
        return;
    }
    const PageLinks found = findLinks(body);
    // The base is settled before any value is taken, so every later value that is not a base
    // resolves against it.
    if (!found.base.isEmpty()) {
        // A relative base is taken relative to the page.
        if (const std::optional<QByteArray> value = checkValue(found.base, CodeBase)) {
            const UrlParts resolved(resolveLink(*value, pageBase.resolver).url);
            if (resolved.isValid())
                named.emplace(resolved);
        }
    }
    const QByteArray& url = address.url();
    // A robots.txt page lists its own address as a link; the comparison ignores case.
    if (lower(url.right(10)) == "robots.txt")
        take(url, MarkerNone, false);
    for (const RawValue& raw : found.values)
        if (const std::optional<QByteArray> value = checkValue(raw.value, raw.marker))
            take(*value, raw.marker, raw.marker == CodeBase);
    refresh = found.refresh;
}

std::shared_ptr<const PreparedPage> PreparedPage::make(const UrlParts& address, int marker,
                                                       const QByteArray& body)
{
    // Matches PageFetcher::Preparation, so it can be passed to setPreparation.
    return std::make_shared<const PreparedPage>(address, marker, body);
}
