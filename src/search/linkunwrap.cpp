// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/linkunwrap.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

bool isWebAddress(const QString& target)
{
    // Strict parsing, the http or https scheme, and a non-empty host are all required. A relative
    // or javascript: target is rejected.
    const QUrl url(target, QUrl::StrictMode);
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// The value of a query parameter, percent-decoded once ("+" is a blank in a form value, but
// a target address keeps its own "+": only "%2B" turns into one).
std::optional<QString> queryValue(const QUrl& url, const QByteArray& name)
{
    // The fully encoded query keeps the value's escapes, so an escaped "&" or "=" inside the
    // target cannot split the pair.
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray& pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // Pairs without "=" are skipped. Names compare byte for byte, case included. The first
        // matching pair wins.
        if (eq < 0 || pair.left(eq) != name)
            continue;
        return QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return std::nullopt;
}

std::optional<QString> segmentValue(const QUrl& url, const QByteArray& name)
{
    const QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    const QByteArray marker = '/' + name + '=';
    const qsizetype at = path.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    const qsizetype from = at + marker.size();
    qsizetype end = path.indexOf('/', from);
    if (end < 0)
        end = path.size();
    return QString::fromUtf8(QByteArray::fromPercentEncoding(path.mid(from, end - from)));
}

std::optional<QString> bingTarget(const QUrl& url)
{
    // Both a host check (ending in bing.com) and a /ck/a path are required, before anything is
    // decoded.
    if (!url.host().endsWith(QLatin1String("bing.com")) ||
        !url.path().startsWith(QLatin1String("/ck/a")))
        return std::nullopt;
    const std::optional<QString> u = queryValue(url, "u");
    if (!u || !u->startsWith(QLatin1String("a1")))
        return std::nullopt;
    // The two-byte "a1" tag is dropped. Invalid base64url rejects the link instead of giving
    // partial bytes.
    const auto decoded = QByteArray::fromBase64Encoding(
        u->mid(2).toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return QString::fromUtf8(*decoded);
}

} // namespace

std::optional<LinkUnwrap> LinkUnwrap::parse(const QByteArray& rules, QString* error)
{
    LinkUnwrap unwrap;
    QByteArray words = rules;
    // Commas become blanks, and simplified() collapses runs of blanks, so "param:u, bing" gives
    // two forms.
    words.replace(',', ' ');
    for (const QByteArray& word : words.simplified().split(' ')) {
        if (word.isEmpty())
            continue;
        const QByteArray lower = word.toLower();
        if (lower == "bing") {
            unwrap.m_forms.append(Form{Form::Bing, {}});
        } else if (lower.startsWith("param:") && word.size() > 6) {
            unwrap.m_forms.append(Form{Form::Param, word.mid(6)});
        } else if (lower.startsWith("segment:") && word.size() > 8) {
            unwrap.m_forms.append(Form{Form::Segment, word.mid(8)});
        } else {
            if (error)
                *error =
                    QStringLiteral("unwrap=%1: unknown form %2 (param:NAME, segment:NAME, bing)")
                        .arg(QString::fromUtf8(rules), QString::fromUtf8(word));
            return std::nullopt;
        }
    }
    // An empty or all-blank value gives an empty LinkUnwrap, and apply() then returns links
    // unchanged.
    return unwrap;
}

QString LinkUnwrap::apply(const QString& link) const
{
    if (m_forms.isEmpty())
        return link;
    const QUrl url(link, QUrl::TolerantMode);
    for (const Form& form : m_forms) {
        std::optional<QString> target;
        switch (form.kind) {
        case Form::Param:
            target = queryValue(url, form.name);
            break;
        case Form::Segment:
            target = segmentValue(url, form.name);
            break;
        case Form::Bing:
            target = bingTarget(url);
            break;
        }
        // A form whose value is not a web address does not end the search, so the next form is
        // tried.
        if (target && isWebAddress(*target))
            return *target;
    }
    return link;
}
