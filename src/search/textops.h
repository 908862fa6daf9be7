// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>

// The small text operations of the record scan, on 8-bit text with 1-based positions.
namespace TextOps {

// Position of the first occurrence of needle in text at or after start; 0 when needle or
// text is empty or there is none. A start below 1 counts as 1. Byte for byte, case-sensitive.
qsizetype find(const QByteArray& needle, const QByteArray& text, qsizetype start);
// At most count bytes of text from position from on; empty when count <= 0 or from lies
// past the end. A from below 1 counts as 1 (count unchanged).
QByteArray cut(const QByteArray& text, qsizetype from, qsizetype count);
// Text content of mark-up: after every ">" the bytes up to the next "<" (or the end). Bytes
// before the first ">" are dropped; a ">" met while collecting is kept. The text ends at its
// first NUL byte.
QByteArray strip(const QByteArray& text);
// Drops leading and trailing bytes of code 32 and below (bytes 128..255 stay).
QByteArray trim(const QByteArray& text);
// Character references of shown text as characters in the 8-bit character set: &#NNN;,
// &#xHH; and every name of HTML's list (&nbsp; and the other wide blanks become a blank). A
// reference that is unknown, unterminated or names no character stays as it stands. With asciiOnly
// the text is a page's own bytes in a set the program does not know, so only references to ASCII
// characters are read and the others stay as written.
QByteArray decodeEntities(const QByteArray& text, bool asciiOnly = false);

} // namespace TextOps
