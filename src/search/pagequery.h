// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

// Result items read out of an answer by rules instead of markers: XPath 1.0 over the page
// parsed as HTML, or dotted paths over a JSON answer. Pure: no file and no network. The
// HTML parser never loads a DTD or an external entity and never opens a file or a socket.
namespace PageQuery {

struct Rules
{
    QByteArray results; // the result items
    // Inside each item (XPath: with the item as context node).
    QByteArray url, title, content, thumbnail;
};

struct Item
{
    QString url, title, content, thumbnail;
};

struct Outcome
{
    QList<Item> items;
    QString error; // a rule that cannot be read, naming it and why; then items is empty
};

// A page parsed once as HTML, for the item rules and the blocked-page checks.
class HtmlPage
{
  public:
    // utf8: the page's text as UTF-8 (decoded by its character set beforehand).
    explicit HtmlPage(const QByteArray& utf8);
    ~HtmlPage();
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    // The items the results rule selects, each with the text of its other rules. An item's
    // text is the string value of what its rule selects (the first node of a node set, whole
    // text of an element, value of an attribute), blanks collapsed; a rule left empty gives
    // empty text.
    Outcome items(const Rules& rules) const;
    // Whether the expression selects anything: a node, true, a non-zero number or a
    // non-empty string. A malformed expression gives false and sets *error.
    bool matches(const QByteArray& expression, QString* error) const;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Items of a JSON answer. results is a dotted path to an array ("data.list", "feed.entry";
// a number steps into an array), the other rules are paths inside each item. Strings lose
// their mark-up and have their character references read; numbers are written out; other
// values give empty text. An answer that is no JSON (also JSONP around one) gives no item.
Outcome json(const Rules& rules, const QByteArray& utf8);

// Whether a dotted path is well formed: non-empty segments separated by single dots.
bool validJsonPath(const QByteArray& path);

// A page with nothing in it, for checking that rules can be evaluated at all.
inline constexpr char EmptyPage[] = "<html><body></body></html>";

// Text of an HTML fragment: tags dropped, character references read, blanks collapsed.
QString fragmentText(const QString& html);

} // namespace PageQuery
