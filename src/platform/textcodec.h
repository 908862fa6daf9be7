// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QString>

// Character sets of text that arrives as bytes: web pages, and files other programs wrote.
// Conversions never fail: bytes that are not text in the set become U+FFFD, and the rest of
// the input is converted as usual.
namespace TextCodec {

// The Chinese code page older Windows programs and many Chinese pages use (GBK); GB18030
// reads every GBK and GB2312 text and can hold every character.
inline constexpr char Chinese[] = "GB18030";
inline constexpr char Utf8[] = "UTF-8";

// The name to convert with for a declared charset label (letter case, blanks and quotes
// ignored), or empty when the label names no set this system converts. The Chinese labels
// (gb2312, gbk, x-gbk ...) give GB18030, and latin-1/ascii give windows-1252, as browsers
// read them.
QByteArray canonicalName(const QByteArray& label);

// Whether the bytes are well-formed UTF-8 (a leading byte-order mark allowed).
bool isValidUtf8(const QByteArray& bytes);

// The charset parameter of a Content-Type value, as written (empty when there is none).
QByteArray charsetOfContentType(const QByteArray& contentType);
// The charset a page declares in a <meta charset> or http-equiv Content-Type element near
// its beginning, as written (empty when there is none).
QByteArray charsetOfMeta(const QByteArray& page);

// The set a page's text is read in: the first known of the override, the Content-Type's
// charset and the page's own declaration; else UTF-8 when the page is valid UTF-8; else
// the Chinese code page. Always a canonical name.
QByteArray pageCharset(const QByteArray& contentType, const QByteArray& page,
                       const QByteArray& override = {});

// Bytes in charset (a canonical name) to text; an unknown charset reads as UTF-8.
QString decode(const QByteArray& bytes, const QByteArray& charset);
// Text to bytes in charset; characters the set cannot hold become "?".
QByteArray encode(const QString& text, const QByteArray& charset);

// Text of unknown origin: UTF-8 when it is valid UTF-8, else the Chinese code page.
QString decodeGuessed(const QByteArray& bytes);
// The same text as UTF-8 bytes (valid UTF-8 is returned as it is).
QByteArray toUtf8Guessed(const QByteArray& bytes);

} // namespace TextCodec
