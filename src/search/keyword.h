// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <optional>

// The four keyword forms of the keyword-form menu.
enum class KeywordForm {
    All,   // "全部关键字段": blanks become "+"
    Any,   // "任意关键字段": blanks become " | "
    Logic, // "逻辑关键字段": blanks become " - "
    Exact, // "精确关键短语": "(" + the All form + ")"
};

namespace Keyword {

// Every blank (code 32) replaced by the form's separator, byte by byte; runs of blanks give
// runs of separators, leading and trailing blanks included. Nothing else changes, so GBK
// characters pass intact (their trail bytes are never 32).
QByteArray convert(const QByteArray& typed, KeywordForm form);

// The typed keyword with the bytes that would end or split a query value ("#", "&", "+",
// "%") percent-encoded, so "c++" or "c#" reach the engine as typed. Blanks stay for the
// keyword form, and so do all other bytes.
QByteArray escape(const QByteArray& typed);
// What a typed keyword becomes in a request: escaped, then converted by the form.
QByteArray forRequest(const QByteArray& typed, KeywordForm form);

// A request keyword as it goes into an engine's address: a non-ASCII character in the set the
// engine reads (its charset= key; UTF-8 when it has none), then every byte a URL may not hold
// as it is (non-ASCII, blanks, controls, quotes, "<>\\^`{|}") percent-encoded. Escapes the
// keyword already has stay as they are.
QByteArray inAddress(const QByteArray& query, const QByteArray& charset);

// "all", "any", "logic", "exact" (the command line's names).
std::optional<KeywordForm> formFromName(const QByteArray& name);

} // namespace Keyword
