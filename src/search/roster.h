// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "net/httpclient.h"
#include "search/resultrow.h"

#include <QByteArray>
#include <QList>

// Where a worker's keyword comes from.
enum class KeywordSource {
    Edit,  // the fast search page's converted keyword
    Oedit, // the auxiliary search page's field, used as typed
    None,  // news digest
};

// The file whose "num" keys switch a worker's engines on and off.
enum class FlagFile { Setup, Search, None };

struct RosterEngine
{
    const char* section;
    HttpClientId client;
};

// One worker of the roster: its category, its keyword and flag sources, its list and its
// engines in the order they run.
struct RosterEntry
{
    const char* name;
    const char* category; // fast search category, auxiliary choice or news digest name
    KeywordSource keyword;
    FlagFile flags;
    ResultList list;
    QList<RosterEngine> engines;

    const char* flagFileName() const; // nullptr for news digests
};

namespace Roster {

const QList<RosterEntry>& all();
const RosterEntry* byName(const QByteArray& name);
// websearch websearch2 weben mp3search mp3en softcn searchdevi searchnews DelphiVCL Crksoft,
// and the news digests new stock game sport.
const RosterEntry* byCategory(const QByteArray& category);

} // namespace Roster
