// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/keyword.h"

#include "platform/percent.h"
#include "platform/textcodec.h"

#include <algorithm>
#include <cstring>

namespace Keyword {

QByteArray convert(const QByteArray& typed, KeywordForm form)
{
    // Every form assigns a separator. The initial "+" only covers a value that no case matches.
    const char* separator = "+";
    switch (form) {
    case KeywordForm::All:
    case KeywordForm::Exact:
        separator = "+";
        break;
    case KeywordForm::Any:
        separator = " | ";
        break;
    case KeywordForm::Logic:
        separator = " - ";
        break;
    }
    QByteArray out;
    // Two extra bytes are reserved for the Exact form's parentheses. Each blank may still grow the
    // output. For example, Exact on "a b" gives "(a+b)".
    out.reserve(typed.size() + 2);
    if (form == KeywordForm::Exact)
        out += '(';
    for (char c : typed) {
        if (c == ' ')
            out += separator;
        else
            out += c;
    }
    if (form == KeywordForm::Exact)
        out += ')';
    return out;
}

QByteArray escape(const QByteArray& typed)
{
    QByteArray out;
    out.reserve(typed.size());
    // '%' is escaped too, so a typed "%20" reaches the engine literally instead of being read as
    // an escape.
    for (char c : typed) {
        switch (c) {
        case '#':
            out += "%23";
            break;
        case '%':
            out += "%25";
            break;
        case '&':
            out += "%26";
            break;
        case '+':
            out += "%2B";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray forRequest(const QByteArray& typed, KeywordForm form)
{
    // Escaping comes first so that the "+" separators added by convert stay as they are. In the
    // other order, they would become "%2B".
    return convert(escape(typed), form);
}

QByteArray inAddress(const QByteArray& query, const QByteArray& charset)
{
    QByteArray bytes = query;
    // Pure ASCII queries skip re-encoding entirely.
    const bool wide = std::any_of(query.begin(), query.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    const QByteArray set = TextCodec::canonicalName(charset);
    // A query with bytes of 0x80 or higher is read with a guessed encoding. It is then encoded
    // into the engine's set, or into UTF-8 when the set is empty or already UTF-8.
    if (wide && !set.isEmpty() && set != "UTF-8")
        bytes = TextCodec::encode(TextCodec::decodeGuessed(query), set);
    else if (wide)
        bytes = TextCodec::toUtf8Guessed(query);
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        // '%' is not in the list, so existing escapes pass through. The u <= 0x20 test catches a
        // NUL byte before strchr, which would otherwise match the list's terminator.
        if (u <= 0x20 || u >= 0x7f || std::strchr("\"<>\\^`{|}", c))
            Percent::append(out, u);
        else
            out += c;
    }
    return out;
}

std::optional<KeywordForm> formFromName(const QByteArray& name)
{
    // Names must match exactly, in lower case.
    if (name == "all")
        return KeywordForm::All;
    if (name == "any")
        return KeywordForm::Any;
    if (name == "logic")
        return KeywordForm::Logic;
    if (name == "exact")
        return KeywordForm::Exact;
    return std::nullopt;
}

} // namespace Keyword
