// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Turns a search service's redirect link into the address it leads to. A definition names
// the forms its service uses in unwrap=, separated by blanks or commas:
//   param:NAME    the link's query parameter NAME holds the target (?uddg=https%3A%2F%2F...)
//   segment:NAME  a path segment NAME=<target> holds it (/RU=https%3a%2f%2f.../RK=...)
//   bing          ck/a?...&u=a1<target in base64url>
// A link that none of the forms fits stays as it is, and so does one whose target would not
// be a web address.
class LinkUnwrap
{
  public:
    struct Form
    {
        enum Kind { Param, Segment, Bing } kind;
        QByteArray name;
    };

    // The forms of an unwrap= value; nullopt when one of them is unknown (*error names it).
    static std::optional<LinkUnwrap> parse(const QByteArray& rules, QString* error);

    bool isEmpty() const { return m_forms.isEmpty(); }
    // The target of link (an absolute address), by the first form that fits.
    QString apply(const QString& link) const;

  private:
    QList<Form> m_forms;
};
