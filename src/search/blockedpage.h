// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace PageQuery {
class HtmlPage;
}

// What tells a service's verification or challenge page from its result page. Each
// blocked= value of a definition is one sign:
//   host:NAME    the answer came from host NAME or one below it (after a redirect)
//   text:MARKER  the page holds MARKER, byte for byte
//   xpath:EXPR   (or EXPR alone) the XPath expression selects something in the page
class BlockedPage
{
  public:
    struct Sign
    {
        enum Kind { Host, Text, XPath } kind;
        QByteArray value;
    };

    // nullopt when a value is malformed (*error says which and why).
    static std::optional<BlockedPage> parse(const QList<QByteArray>& values, QString* error);

    bool isEmpty() const { return m_signs.isEmpty(); }
    // Whether an answer from address (or a redirect to it) is a blocked one by a host sign.
    bool byAddress(const QByteArray& address) const;
    // Whether the page shows a text or XPath sign; html is the page parsed, needed only when
    // the signs hold an XPath expression.
    bool byPage(const QByteArray& page, const PageQuery::HtmlPage* html) const;
    bool needsHtml() const;

  private:
    QList<Sign> m_signs;
};
