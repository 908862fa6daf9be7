// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "upgrade/infofile.h"

#include <QHash>

namespace InfoFile {

namespace {

// Position just after "#key=" (first occurrence, ASCII case ignored), or -1.
qsizetype valueStart(const QByteArray& text, const QByteArray& key)
{
    // Lowering keeps every byte's position, so the value is cut from the unchanged text.
    const QByteArray needle = '#' + key.toLower() + '=';
    // Each lookup lowers a full copy of the text and scans it, so it costs one pass over the whole
    // file. The key is lowered but the text being searched is never changed, so "#VERSION=3.1" is
    // found for the key "version".
    const qsizetype at = text.toLower().indexOf(needle);
    // The result can equal text.size() when "=" is the last byte; lineFrom then returns the empty
    // text.
    return at < 0 ? -1 : at + needle.size();
}

// Cuts a value at the first control byte, so CR, LF, tab and NUL all end it: "3.1\r\n…" yields
// "3.1". The unsigned cast keeps bytes 128 and above inside the value.
QByteArray lineFrom(const QByteArray& text, qsizetype start)
{
    qsizetype end = start;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 32)
        ++end;
    return text.mid(start, end - start);
}

bool allDigits(const QByteArray& s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    // An empty part is not a number, so "3..1" and "" are both rejected.
    return !s.isEmpty();
}

} // namespace

QByteArray value(const QByteArray& text, const QByteArray& key)
{
    const qsizetype start = valueStart(text, key);
    // A missing key and a key written with nothing after "=" read the same, as the empty text.
    return start < 0 ? QByteArray() : lineFrom(text, start);
}

QByteArray blockValue(const QByteArray& text, const QByteArray& key)
{
    const qsizetype start = valueStart(text, key);
    if (start < 0)
        return {};
    // The bound check comes first because "=" may be the last byte, and text[start] would then
    // read past the end.
    if (start >= text.size() || text[start] != '{')
        return lineFrom(text, start);
    // Blocks do not nest: the first "}" after the "{" ends the value.
    const qsizetype close = text.indexOf('}', start + 1);
    return close < 0 ? text.mid(start + 1) : text.mid(start + 1, close - start - 1);
}

namespace {

// Where the first value of every key "#<prefix><digits>=" starts, by the digits. One pass:
// looking each numbered key up on its own scanned the whole text once per key, which a
// mirror listing many keys turned into minutes of work.
QHash<QByteArray, qsizetype> numberedKeys(const QByteArray& lower, const QByteArray& prefix)
{
    // The prefix must already be lowercase, since it is matched against the lowered text.
    const QByteArray needle = '#' + prefix;
    QHash<QByteArray, qsizetype> starts;
    // Every occurrence of the needle is visited, including ones that do not end in "=", such as
    // "#urlx".
    for (qsizetype at = lower.indexOf(needle); at >= 0; at = lower.indexOf(needle, at + 1)) {
        qsizetype end = at + needle.size();
        while (end < lower.size() && lower[end] >= '0' && lower[end] <= '9')
            ++end;
        // Only "#<prefix><digits>=" counts. "#url=" gives the digits "", and "#URL12=" gives "12".
        // "#url012=" is stored under "012", which fileKeys never asks for.
        if (end < lower.size() && lower[end] == '=') {
            const QByteArray digits = lower.mid(at + needle.size(), end - at - needle.size());
            // The first occurrence wins, which keeps the rule that value() follows.
            if (!starts.contains(digits))
                starts.insert(digits, end + 1);
        }
    }
    return starts;
}

// The url keys in download order, by their digits ("" for `url`).
QList<QByteArray> fileKeys(const QByteArray& text, const QHash<QByteArray, qsizetype>& urls)
{
    const auto nonEmpty = [&](const QByteArray& digits) {
        const auto it = urls.constFind(digits);
        return it != urls.cend() && !lineFrom(text, it.value()).isEmpty();
    };
    QList<QByteArray> keys;
    for (const char* digits : {"", "0"}) {
        if (nonEmpty(digits))
            keys << digits;
    }
    // Counting resumes at the number of keys already taken plus one. With "#url=a #url1=b
    // #url2=c", the keys are "" and then "2", because url1 is never looked up; url3 is missing, so
    // the list is a, c.
    for (qsizetype n = keys.size() + 1; nonEmpty(QByteArray::number(n)); ++n)
        keys << QByteArray::number(n);
    return keys;
}

QByteArray valueAt(const QByteArray& text, const QHash<QByteArray, qsizetype>& starts,
                   const QByteArray& digits)
{
    const auto it = starts.constFind(digits);
    return it == starts.cend() ? QByteArray() : lineFrom(text, it.value());
}

// Decimal digits and dots, no empty part; the parts as numbers, or empty when malformed.
QList<quint64> versionParts(const QByteArray& version)
{
    // " 3.1.2 " gives [3,1,2], while "3." fails on its empty last part. Leading zeros are dropped,
    // so "007" reads as 7.
    QList<quint64> parts;
    for (const QByteArray& part : version.trimmed().split('.')) {
        // 18 digits always fit.
        if (!allDigits(part) || part.size() > 18)
            return {};
        parts << part.toULongLong();
    }
    return parts;
}

} // namespace

QList<QByteArray> fileList(const QByteArray& text)
{
    // Keys are found in the lowered copy, but values are cut from the original text at the same
    // positions, so a value keeps its letter case.
    const QHash<QByteArray, qsizetype> urls = numberedKeys(text.toLower(), "url");
    QList<QByteArray> files;
    for (const QByteArray& digits : fileKeys(text, urls))
        files << valueAt(text, urls, digits);
    return files;
}

QList<ListedFile> listedFiles(const QByteArray& text)
{
    const QByteArray lower = text.toLower();
    const QHash<QByteArray, qsizetype> urls = numberedKeys(lower, "url");
    const QHash<QByteArray, qsizetype> digests = numberedKeys(lower, "sha256");
    const QHash<QByteArray, qsizetype> sizes = numberedKeys(lower, "size");
    QList<ListedFile> files;
    // The digest and size are taken from the keys that share the url's digits: url2 goes with
    // "#sha2562=" and "#size2=".
    for (const QByteArray& digits : fileKeys(text, urls)) {
        files << ListedFile{digits, valueAt(text, urls, digits), valueAt(text, digests, digits),
                            valueAt(text, sizes, digits)};
    }
    return files;
}

bool isVersion(const QByteArray& text)
{
    return !versionParts(text).isEmpty();
}

bool isNewerVersion(const QByteArray& announced, const QByteArray& installed)
{
    QList<quint64> a = versionParts(announced);
    QList<quint64> b = versionParts(installed);
    // A version that cannot be read on either side means no upgrade.
    if (a.isEmpty() || b.isEmpty())
        return false;
    while (a.size() < b.size())
        a << 0;
    while (b.size() < a.size())
        b << 0;
    // After padding with zeros, the lists compare part by part as numbers: [3,10] is greater than
    // [3,9], and [3,1,0] equals [3,1,0].
    return a > b;
}

Method method(const QByteArray& text)
{
    const QByteArray m = value(text, "method");
    if (m.isEmpty()) {
        const QByteArray r = value(text, "redirect");
        return r.startsWith('y') || r.startsWith('Y') ? Method::OpenInBrowser : Method::SelfUpgrade;
    }
    // Only the first byte is read, so "10" means ExternalSetup, and anything not starting with "1"
    // or "2" means SelfUpgrade.
    switch (m[0]) {
    case '1':
        return Method::ExternalSetup;
    case '2':
        return Method::OpenInBrowser;
    default:
        return Method::SelfUpgrade;
    }
}

QByteArray sortableDate(const QByteArray& mmddyyyy)
{
    const QList<QByteArray> parts = mmddyyyy.trimmed().split('/');
    if (parts.size() != 3 || !allDigits(parts[0]) || !allDigits(parts[1]) || !allDigits(parts[2]))
        return {};
    if (parts[0].size() > 2 || parts[1].size() > 2 || parts[2].size() != 4)
        return {};
    const int month = parts[0].toInt();
    const int day = parts[1].toInt();
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return {};
    // With fixed widths, byte order matches date order: "5/20/2002" becomes "20020520".
    return parts[2] + parts[0].rightJustified(2, '0') + parts[1].rightJustified(2, '0');
}

bool upgradeExists(const QByteArray& text, VersionControl control, const QByteArray& versionNumber,
                   const QByteArray& versionDate)
{
    if (control == VersionControl::ByNumber)
        return isNewerVersion(value(text, "version"), versionNumber);
    // A release date that cannot be read never counts as newer.
    const QByteArray released = sortableDate(value(text, "date"));
    // An installed date that cannot be read becomes empty, and it sorts before any readable
    // release date.
    return !released.isEmpty() && released > sortableDate(versionDate);
}

QByteArray remoteFileName(const QByteArray& url)
{
    // When there is no "/", lastIndexOf gives -1, so the whole address is the name. An address
    // ending in "/" gives an empty name, which isSafeFileName rejects.
    return url.mid(url.lastIndexOf('/') + 1);
}

bool isSafeFileName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\\') && !name.contains('\0');
}

} // namespace InfoFile
