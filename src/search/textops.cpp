// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/textops.h"

#include "platform/ansicodec.h"
#include "search/namedentities.h"

#include <cstring>
#include <string>

namespace TextOps {
namespace {

// The characters of a reference body (the text between "&" and ";"); empty when it names none.
// The wide blanks of page layout are plain blanks in a list.
std::u32string referencedCharacters(const QByteArray& body)
{
    // Numeric references are "#" and decimal digits, or "#x"/"#X" and hex digits. For example,
    // "#65" and "#x41" both give code 65.
    if (body.startsWith('#')) {
        bool ok = false;
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const QByteArray digits = body.mid(hex ? 2 : 1);
        // A body with no digits, or with more than eight, is refused before any conversion.
        if (digits.isEmpty() || digits.size() > 8)
            return {};
        const uint code = digits.toUInt(&ok, hex ? 16 : 10);
        // Zero, values past U+10FFFF and surrogate halves (for example "#xD800") name no
        // character, so the reference is left as written.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {};
        return std::u32string(1, char32_t(code));
    }
    // Names are looked up in the table. An unknown name gives an empty result, so the caller
    // leaves it as text.
    const NamedEntities::Entry* entity = NamedEntities::find(body);
    if (!entity)
        return {};
    switch (entity->first) {
    case 0xA0:   // nbsp
    case 0x2002: // ensp
    case 0x2003: // emsp
    case 0x2009: // thinsp
        return U" ";
    }
    // Some names stand for two code points; the second one is appended only when it is nonzero.
    std::u32string chars(1, entity->first);
    if (entity->second)
        chars += entity->second;
    return chars;
}

} // namespace

qsizetype find(const QByteArray& needle, const QByteArray& text, qsizetype start)
{
    // Positions are 1-based, so 0 serves as "not found".
    if (needle.isEmpty() || text.isEmpty())
        return 0;
    if (start < 1)
        start = 1;
    if (start > text.size())
        return 0;
    // glibc's memmem is a two-way search with vectorised fast paths: linear in the text.
    const char* base = text.constData();
    // The search covers byte start-1 through the end. For example, needle "c" in "abcabc" from
    // start 4 searches "abc" at index 3, hits index 5 and returns 6.
    const void* hit = memmem(base + start - 1, size_t(text.size() - start + 1), needle.constData(),
                             size_t(needle.size()));
    return hit ? static_cast<const char*>(hit) - base + 1 : 0;
}

QByteArray cut(const QByteArray& text, qsizetype from, qsizetype count)
{
    if (count <= 0)
        return {};
    if (from < 1)
        from = 1;
    if (from > text.size())
        return {};
    // The count is clipped to the bytes that remain. For example, cut("abcdef", 5, 10) gives
    // mid(4, 2), which is "ef".
    return text.mid(from - 1, qMin(count, text.size() - from + 1));
}

QByteArray strip(const QByteArray& text)
{
    const char* p = text.constData();
    const char* end = p + qstrnlen(p, size_t(text.size()));
    QByteArray out;
    // Each pass copies from just after a ">" up to the next "<". It then looks for the next ">"
    // from that "<", so the tag's own bytes are skipped. For example, "<b>hi</b>x" gives "hix".
    p = static_cast<const char*>(memchr(p, '>', size_t(end - p)));
    while (p) {
        const char* from = p + 1;
        const char* lt = static_cast<const char*>(memchr(from, '<', size_t(end - from)));
        const char* to = lt ? lt : end;
        out.append(from, to - from);
        p = lt ? static_cast<const char*>(memchr(lt, '>', size_t(end - lt))) : nullptr;
    }
    return out;
}

QByteArray trim(const QByteArray& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // The bytes are compared as unsigned, because a plain char may be signed and bytes 128..255
    // would then count as 32 or below.
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    // When there is nothing to trim, the input is returned as is, with no copy.
    if (first == 0 && last == text.size())
        return text;
    return text.mid(first, last - first);
}

QByteArray decodeEntities(const QByteArray& text, bool asciiOnly)
{
    qsizetype amp = text.indexOf('&');
    if (amp < 0)
        return text;
    QByteArray out;
    out.reserve(text.size());
    qsizetype done = 0;
    while (amp >= 0) {
        // Names and numbers are short; a ";" further away belongs to something else.
        const qsizetype semi = text.indexOf(';', amp + 1);
        std::u32string chars;
        // The body between "&" and ";" must be nonempty. For example, in "&amp;" the "&" is at 0
        // and the ";" at 4, so the body is "amp".
        if (semi > amp + 1 && semi - amp <= NamedEntities::MaxNameLength + 1)
            chars = referencedCharacters(text.mid(amp + 1, semi - amp - 1));
        // When there is no reference, or with asciiOnly a non-ASCII one, the "&" stays. The scan
        // resumes after it, and the bytes since the last replacement are copied later in one
        // piece, from done.
        if (chars.empty() || (asciiOnly && (chars.size() > 1 || chars[0] >= 0x80))) {
            amp = text.indexOf('&', amp + 1);
            continue;
        }
        out.append(text.constData() + done, amp - done);
        // A single ASCII character is appended as its byte. Anything else goes through
        // Ansi::fromUnicode into the 8-bit set.
        if (chars.size() == 1 && chars[0] < 0x80)
            out += char(chars[0]);
        else
            out += Ansi::fromUnicode(QString::fromUcs4(chars.data(), qsizetype(chars.size())));
        // Copying resumes after the ";", so the reference itself never reaches the output.
        done = semi + 1;
        amp = text.indexOf('&', done);
    }
    // The tail after the last replaced reference is copied unchanged.
    out.append(text.constData() + done, text.size() - done);
    return out;
}

} // namespace TextOps
