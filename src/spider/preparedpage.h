// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "spider/urlparts.h"

#include <QByteArray>
#include <QList>
#include <memory>
#include <optional>

// An address the links of a page resolve against, split once for all of them.
struct LinkBase
{
    explicit LinkBase(const UrlParts& base);
    UrlParts parts;
    BaseUrl resolver;
    QByteArray folder; // of its path, for the same-path tests
};

// A link value of a page that passed the checks, resolved and typed.
struct PreparedLink
{
    QByteArray url;
    QByteArray type;
    int marker = 32;
    bool mail = false;
    bool http = false;        // neither mail nor of a scheme other than http(s)
    bool againstPage = false; // resolved against the page's own address, not its <base href>
};

// What a page yields that follows from the page alone: its links found, checked, resolved and
// typed. Worked out on the page's fetch thread, so that the scan's own thread only looks the
// links up, reports them and queues them.
struct PreparedPage
{
    PreparedPage(const UrlParts& address, int marker, const QByteArray& body);

    LinkBase pageBase;
    std::optional<LinkBase> named; // the page's <base href>, when it names a valid one
    QList<PreparedLink> links;     // in page order; values that give no link are left out
    QByteArray refresh;            // a refresh meta tag's target, as the page wrote it
    qint64 values = 0;             // link values taken through the checks

    const LinkBase& base() const { return named ? *named : pageBase; }
    const LinkBase& baseOf(const PreparedLink& link) const
    {
        return link.againstPage ? pageBase : base();
    }

    // For PageFetcher: runs on a fetch thread, touching nothing but its arguments.
    static std::shared_ptr<const PreparedPage> make(const UrlParts& address, int marker,
                                                    const QByteArray& body);
};
