// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/blockedpage.h"

#include "search/pagequery.h"

#include <QUrl>

std::optional<BlockedPage> BlockedPage::parse(const QList<QByteArray>& values, QString* error)
{
    BlockedPage page;
    for (const QByteArray& value : values) {
        if (value.isEmpty())
            continue;
        // Prefixes match without letter case in the first six bytes; a value with no known prefix
        // is taken whole as an XPath expression.
        const QByteArray lower = value.left(6).toLower();
        Sign sign{Sign::XPath, value};
        if (lower.startsWith("host:")) {
            // Host values are trimmed and lowercased to compare with the lowercased host of an
            // address; text values keep their bytes exactly.
            sign = {Sign::Host, value.mid(5).trimmed().toLower()};
        } else if (lower.startsWith("text:")) {
            sign = {Sign::Text, value.mid(5)};
        } else if (lower.startsWith("xpath:")) {
            sign = {Sign::XPath, value.mid(6).trimmed()};
        }
        QString why;
        // Example: "host:" alone leaves an empty value, so the whole list is refused with that
        // entry named in error.
        if (sign.value.isEmpty()) {
            why = QStringLiteral("nothing after the prefix");
        } else if (sign.kind == Sign::XPath) {
            // Evaluated on an empty page: only a malformed expression fails here.
            PageQuery::HtmlPage(PageQuery::EmptyPage).matches(sign.value, &why);
        }
        if (!why.isEmpty()) {
            if (error)
                *error = QStringLiteral("blocked=%1: %2").arg(QString::fromUtf8(value), why);
            return std::nullopt;
        }
        page.m_signs.append(sign);
    }
    return page;
}

bool BlockedPage::byAddress(const QByteArray& address) const
{
    const QString host = QUrl(QString::fromUtf8(address)).host().toLower();
    if (host.isEmpty())
        return false;
    for (const Sign& sign : m_signs) {
        if (sign.kind != Sign::Host)
            continue;
        const QString wanted = QString::fromUtf8(sign.value);
        if (host == wanted || host.endsWith(QLatin1Char('.') + wanted))
            return true;
    }
    return false;
}

bool BlockedPage::byPage(const QByteArray& page, const PageQuery::HtmlPage* html) const
{
    for (const Sign& sign : m_signs) {
        // Text signs compare raw bytes, letter case included; XPath signs are tried only when the
        // caller passes a parsed page.
        if (sign.kind == Sign::Text && page.contains(sign.value))
            return true;
        if (sign.kind == Sign::XPath && html && html->matches(sign.value, nullptr))
            return true;
    }
    return false;
}

bool BlockedPage::needsHtml() const
{
    // When this is false, callers can skip parsing the page into HTML.
    return std::any_of(m_signs.cbegin(), m_signs.cend(),
                       [](const Sign& sign) { return sign.kind == Sign::XPath; });
}
