// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "platform/textcodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <map>
#include <utility>

namespace {

// iconv descriptors must not be shared between threads: each thread keeps its own, one per
// direction and set, opened on first use.
class Converters
{
  public:
    // Runs when the owning thread exits; failed opens were stored as iconv_t(-1) and have nothing
    // to close.
    ~Converters()
    {
        for (auto& [pair, cd] : m_open) {
            if (cd != iconv_t(-1))
                iconv_close(cd);
        }
    }
    // Null when the pair cannot be converted.
    iconv_t get(const QByteArray& from, const QByteArray& to)
    {
        // Each (from, to) pair is opened once per thread, failed opens included, so an
        // unconvertible pair is not retried on every call.
        auto key = std::make_pair(from, to);
        auto it = m_open.find(key);
        if (it == m_open.end())
            it = m_open.emplace(std::move(key), iconv_open(to.constData(), from.constData())).first;
        if (it->second == iconv_t(-1))
            return nullptr;
        // Resets the shift state so that state left by an earlier conversion on this descriptor
        // does not carry over.
        iconv(it->second, nullptr, nullptr, nullptr, nullptr);
        return it->second;
    }

  private:
    std::map<std::pair<QByteArray, QByteArray>, iconv_t> m_open;
};

Converters& converters()
{
    // Each thread gets its own cache, created on its first call and destroyed when it exits.
    thread_local Converters perThread;
    return perThread;
}

// Runs iconv over the whole input. On a byte sequence it cannot convert it writes
// replacement and skips skip(in, left) input bytes, so bad input never stops it.
template <typename Skip>
QByteArray convert(iconv_t cd, const QByteArray& input, const QByteArray& replacement, Skip skip)
{
    QByteArray out;
    // A first guess only: E2BIG below grows the buffer, so the size affects only how often the
    // loop repeats.
    out.resize(input.size() * 2 + 16);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    size_t used = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + used;
        size_t outLeft = size_t(out.size()) - used;
        // iconv advances in, inLeft and outPtr; used is recomputed from outPtr because a resize
        // may move the buffer.
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        used = size_t(outPtr - out.data());
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        // EILSEQ (invalid or unconvertible) or EINVAL (cut off at the end).
        if (size_t(out.size()) - used < size_t(replacement.size()))
            out.resize(out.size() * 2 + replacement.size());
        // Example: when decoding, an invalid byte yields the three bytes of U+FFFD and the loop
        // resumes at the next input byte.
        memcpy(out.data() + used, replacement.constData(), size_t(replacement.size()));
        used += size_t(replacement.size());
        // At least one byte is skipped so the loop always advances, and never more than remain; a
        // cut-off tail is consumed the same way.
        const size_t n = std::min(inLeft, std::max<size_t>(1, skip(in, inLeft)));
        in += n;
        inLeft -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Null input makes iconv write any closing shift sequence; it is retried with a larger buffer
    // on E2BIG.
    for (;;) { // flush any shift state
        char* outPtr = out.data() + used;
        size_t outLeft = size_t(out.size()) - used;
        const size_t r = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        used = size_t(outPtr - out.data());
        if (r == size_t(-1) && errno == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        break;
    }
    out.resize(qsizetype(used));
    return out;
}

// Length of the UTF-8 sequence that starts at p (1 for a stray byte).
size_t utf8Length(const char* p, size_t left)
{
    const unsigned char c = static_cast<unsigned char>(*p);
    // The lead byte alone decides: 0xE4 gives 3, while ASCII or a continuation byte gives 1; the
    // result is capped at the bytes left.
    size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, left);
}

bool isUtf8Name(const QByteArray& name)
{
    return name.compare(TextCodec::Utf8, Qt::CaseInsensitive) == 0 ||
           name.compare("UTF8", Qt::CaseInsensitive) == 0;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool isLabelChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':';
}

// The label after "charset" at pos: blanks, "=", blanks and an opening quote skipped; the
// label's own characters up to the first other one.
QByteArray labelAfter(const QByteArray& text, qsizetype pos)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    if (pos >= text.size() || text[pos] != '=')
        return {};
    ++pos;
    while (pos < text.size() && (isBlank(text[pos]) || text[pos] == '"' || text[pos] == '\''))
        ++pos;
    const qsizetype begin = pos;
    while (pos < text.size() && isLabelChar(text[pos]))
        ++pos;
    // Example: the text ` = "utf-8";` gives utf-8, with the closing quote and ";" ending it; text
    // without "=" gives empty.
    return text.mid(begin, pos - begin);
}

} // namespace

namespace TextCodec {

QByteArray canonicalName(const QByteArray& label)
{
    QByteArray name = label.trimmed().toLower();
    // Matching outer quote pairs are stripped repeatedly, trimming inside each, so a label wrapped
    // in double quotes or in single quotes reduces to its bare name.
    while (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
           name.back() == name.front())
        name = name.mid(1, name.size() - 2).trimmed();
    // Empty labels, labels over 40 characters and labels holding anything besides letters, digits
    // and - _ . : are rejected before any lookup.
    if (name.isEmpty() || name.size() > 40 || !std::all_of(name.cbegin(), name.cend(), isLabelChar))
        return {};
    static const std::map<QByteArray, QByteArray> aliases = {
        {"gb2312", Chinese},
        {"gbk", Chinese},
        {"x-gbk", Chinese},
        {"gb18030", Chinese},
        {"gb_2312", Chinese},
        {"gb_2312-80", Chinese},
        {"csgb2312", Chinese},
        {"chinese", Chinese},
        {"iso-ir-58", Chinese},
        {"cp936", Chinese},
        {"ms936", Chinese},
        {"windows-936", Chinese},
        {"euc-cn", Chinese},
        {"x-euc-cn", Chinese},
        {"utf-8", Utf8},
        {"utf8", Utf8},
        {"unicode-1-1-utf-8", Utf8},
        {"iso-8859-1", "WINDOWS-1252"},
        {"iso8859-1", "WINDOWS-1252"},
        {"latin1", "WINDOWS-1252"},
        {"l1", "WINDOWS-1252"},
        {"us-ascii", "WINDOWS-1252"},
        {"ascii", "WINDOWS-1252"},
        {"big5", "BIG5-HKSCS"},
        {"x-x-big5", "BIG5-HKSCS"},
        {"cn-big5", "BIG5-HKSCS"},
    };
    if (auto it = aliases.find(name); it != aliases.end())
        return it->second;
    // Text in a set of 16 or 32 bit units cannot be cut by byte markers; such a label on a
    // byte page is a mistake.
    if (name.startsWith("utf-16") || name.startsWith("utf-32") || name.startsWith("ucs") ||
        name.startsWith("unicode"))
        return {};
    // Other labels are tried as upper-case iconv names and accepted only if iconv can open them
    // toward UTF-8; that descriptor stays cached for later decodes.
    name = name.toUpper();
    return converters().get(name, Utf8) ? name : QByteArray();
}

bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // The lead byte sets how many continuation bytes follow; lo and hi bound the first one,
        // narrowed to reject overlong forms, surrogates and code points above U+10FFFF.
        int more;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        // 0xC0 and 0xC1 fall to the else branch, as they could only start overlong forms; lead
        // bytes 0xF5 and above fail there too.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                lo = 0xA0; // overlong
            else if (c == 0xED)
                hi = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F; // beyond U+10FFFF
        } else {
            return false;
        }
        // end - p <= more means the sequence is cut off by the end of input. Example: E0 A0 80
        // passes, E0 9F 80 fails since 9F is below lo = A0.
        if (end - p <= more || p[1] < lo || p[1] > hi)
            return false;
        for (int i = 2; i <= more; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += more + 1;
    }
    return true;
}

QByteArray charsetOfContentType(const QByteArray& contentType)
{
    const QByteArray lower = contentType.toLower();
    // The search runs on the lowercased copy, but the label is read from the original, so it keeps
    // its letter case.
    for (qsizetype semi = lower.indexOf(';'); semi >= 0; semi = lower.indexOf(';', semi + 1)) {
        qsizetype pos = semi + 1;
        while (pos < lower.size() && isBlank(lower[pos]))
            ++pos;
        if (lower.mid(pos, 7) == "charset")
            return labelAfter(contentType, pos + 7);
    }
    return {};
}

QByteArray charsetOfMeta(const QByteArray& page)
{
    // Declarations count only near the top, as browsers read them.
    const QByteArray head = page.left(4096).toLower();
    // Each meta element is checked for "charset" before its closing ">", which covers both a
    // charset attribute and the charset parameter inside a content attribute.
    for (qsizetype meta = head.indexOf("<meta"); meta >= 0;
         meta = head.indexOf("<meta", meta + 5)) {
        qsizetype close = head.indexOf('>', meta);
        if (close < 0)
            close = head.size();
        const qsizetype charset = head.indexOf("charset", meta);
        if (charset < 0 || charset > close)
            continue;
        // Cutting at close keeps the label within this element; the label comes out lowercased
        // because head is.
        const QByteArray label = labelAfter(head.left(close), charset + 7);
        if (!label.isEmpty())
            return label;
    }
    return {};
}

QByteArray pageCharset(const QByteArray& contentType, const QByteArray& page,
                       const QByteArray& override)
{
    // A label that canonicalName rejects falls through to the next source instead of ending the
    // search.
    for (const QByteArray& label :
         {override, charsetOfContentType(contentType), charsetOfMeta(page)}) {
        if (label.isEmpty())
            continue;
        const QByteArray name = canonicalName(label);
        if (!name.isEmpty())
            return name;
    }
    // Without a usable declaration, valid UTF-8 (pure ASCII included) reads as UTF-8, anything
    // else as GB18030.
    return isValidUtf8(page) ? QByteArray(Utf8) : QByteArray(Chinese);
}

QString decode(const QByteArray& bytes, const QByteArray& charset)
{
    if (bytes.isEmpty())
        return {};
    if (!isUtf8Name(charset)) {
        if (iconv_t cd = converters().get(charset, Utf8)) {
            // Skipping one byte per bad sequence keeps as much of the following text as possible.
            return QString::fromUtf8(
                convert(cd, bytes, "\xEF\xBF\xBD", [](const char*, size_t) { return 1; }));
        }
    }
    return QString::fromUtf8(bytes); // each invalid sequence becomes U+FFFD
}

QByteArray encode(const QString& text, const QByteArray& charset)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.isEmpty() || isUtf8Name(charset))
        return utf8;
    iconv_t cd = converters().get(Utf8, charset);
    if (!cd)
        return utf8;
    // The input here is UTF-8, so an unconvertible character is skipped as one whole sequence and
    // becomes a single "?".
    return convert(cd, utf8, "?", utf8Length);
}

QString decodeGuessed(const QByteArray& bytes)
{
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    return decode(bytes, Chinese);
}

QByteArray toUtf8Guessed(const QByteArray& bytes)
{
    // Valid UTF-8 is returned unchanged, byte-order mark included; other bytes are decoded as
    // GB18030 and re-encoded.
    return isValidUtf8(bytes) ? bytes : decode(bytes, Chinese).toUtf8();
}

} // namespace TextCodec
