// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/addressinput.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace AddressInput {
namespace {

// Control and format characters, plus the line and paragraph separators, all count as blanks for
// interpret.
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
           c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// host, host:port, or an IPv4 address, each possibly followed by a path.
bool looksLikeHost(const QString& text)
{
    // Accepts dotted names ending in a label of at least two letters, localhost, four dotted
    // groups of 1 to 3 digits, or a bracketed IPv6 form. Only the start of the text has to match.
    static const QRegularExpression hostPart(QStringLiteral(
        "^(?:[\\p{L}\\p{N}](?:[\\p{L}\\p{N}-]*[\\p{L}\\p{N}])?\\.)+[\\p{L}]{2,}|^localhost|"
        "^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}|^\\[[0-9A-Fa-f:.]+\\]"));
    const QRegularExpressionMatch match = hostPart.match(text);
    if (!match.hasMatch())
        return false;
    const QString rest = text.mid(match.capturedLength());
    // Whatever follows the host may only be an optional port of up to five digits and then a path,
    // query or fragment. For example, "example.com:8080/a" leaves ":8080/a", which matches, while
    // "example.comx" leaves "x", which does not.
    static const QRegularExpression tail(QStringLiteral("^(?::\\d{1,5})?(?:[/?#].*)?$"));
    return tail.match(rest).hasMatch();
}

} // namespace

Decision interpret(const QString& typed)
{
    QString text = typed;
    for (QChar& c : text)
        if (isControl(c))
            c = QLatin1Char(' ');
    text = text.trimmed();
    if (text.isEmpty())
        return {};
    // Any inner blank makes the text a search, and runs of blanks collapse to one.
    if (text.contains(QRegularExpression(QStringLiteral("\\s"))))
        return {Decision::Search, text.simplified()};

    // This pattern also matches "example.com:80" and "localhost:8080". The check against
    // looksLikeHost below sends those texts to the host branch, so they are not read as schemes.
    static const QRegularExpression schemePart(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch scheme = schemePart.match(text);
    if (scheme.hasMatch() && !looksLikeHost(text)) {
        static const QStringList openable = {
            QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
            QStringLiteral("file"), QStringLiteral("about"), QStringLiteral("view-source")};
        if (!openable.contains(scheme.captured(1).toLower()))
            return {Decision::Search, text};
        // An openable scheme whose text QUrl rejects is searched for rather than opened.
        const QUrl url(text);
        if (!url.isValid())
            return {Decision::Search, text};
        return {Decision::Open, text};
    }
    // A leading slash is taken as a local absolute path.
    if (text.startsWith(QLatin1Char('/')))
        return {Decision::Open, QUrl::fromLocalFile(text).toString()};
    if (looksLikeHost(text))
        return {Decision::Open, QStringLiteral("http://") + text};
    // A single word such as "foo" names no host, so it is searched for.
    return {Decision::Search, text};
}

QString searchAddress(const QByteArray& surl, const QByteArray& surl2, const QString& words)
{
    QByteArrayList parts;
    // Empty parts are skipped, so "big  cat" gives "big+cat" between surl and surl2. Words left
    // empty after that give surl followed directly by surl2.
    for (const QString& word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        parts.append(QUrl::toPercentEncoding(word));
    return QString::fromUtf8(surl + parts.join('+') + surl2);
}

} // namespace AddressInput
