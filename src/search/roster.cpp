// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/roster.h"

namespace {

// Short aliases keep each table row on one line. The table order is the order all() returns and
// the order byName and byCategory search in.
constexpr ResultList M = ResultList::Main;
constexpr ResultList N = ResultList::News;
constexpr KeywordSource Edit = KeywordSource::Edit;
constexpr KeywordSource Oedit = KeywordSource::Oedit;
constexpr KeywordSource None = KeywordSource::None;
using enum HttpClientId;

// clang-format off
const QList<RosterEntry> roster = {
    {"csearcher",      "websearch",  Edit,  FlagFile::Setup,  M, {{"Yahoo", FollowA}, {"Sina", NoFollowB}, {"Sohu", FollowB}, {"Sohu2", FollowD}}},
    {"searcherweb",    "websearch2", Edit,  FlagFile::Setup,  M, {{"YahooWeb", FollowA}, {"china", NoFollowA}, {"Sohu2", NoFollowA}, {"Sina", FollowC}, {"163", NoFollowB}}},
    {"searcherEn",     "weben",      Edit,  FlagFile::Setup,  M, {{"YahooEn", NoFollowA}, {"Excite", FollowB}, {"GoCom", FollowC}}},
    {"csearchmp3cn",   "mp3search",  Edit,  FlagFile::Setup,  M, {{"Sogua", FollowA}, {"ChinaMp3", FollowB}, {"ChinaMp32", FollowB}}},
    {"csearchmp3en",   "mp3en",      Edit,  FlagFile::Setup,  M, {{"Mamma", FollowB}, {"MP3Boxsk", FollowB}}},
    {"csearchsoftcn",  "softcn",     Edit,  FlagFile::Setup,  M, {{"esoftware", FollowB}, {"163software", FollowA}, {"sohuSoftware", NoFollowA}}},
    {"csearchdev",     "searchdevi", Edit,  FlagFile::Setup,  M, {{"MyDriver", FollowB}}},
    {"csearchfnews",   "searchnews", Edit,  FlagFile::Setup,  M, {{"SinaNews", FollowA}, {"SinaNews2", FollowB}}},
    {"csearchVCL",     "DelphiVCL",  Oedit, FlagFile::Search, M, {{"DelphiVCL", FollowB}}},
    {"csearchcrk",     "Crksoft",    Oedit, FlagFile::Search, M, {{"astalavista", FollowB}}},
    {"csearcherNew",   "new",        None,  FlagFile::None,   N, {{"Fastyeahnews", NoFollowA}, {"FastSinanews", NoFollowA}}},
    {"csearcherGSKX",  "stock",      None,  FlagFile::None,   N, {{"FastsinaGSDP", NoFollowA}, {"FastsinaGSNew", FollowA}, {"FastsinaGS", FollowB}}},
    {"csearcherYlNew", "game",       None,  FlagFile::None,   N, {{"FastsinaHotnew", FollowA}, {"FastsinaGamenew", NoFollowA}}},
    {"csearcherSPNew", "sport",      None,  FlagFile::None,   N, {{"Fastsinaspnew", NoFollowA}}},
};
// clang-format on

} // namespace

// Gives the file whose num keys switch this entry's engines; FlagFile::None breaks out to the
// nullptr return, which every news list row of the table uses.
const char* RosterEntry::flagFileName() const
{
    switch (flags) {
    case FlagFile::Setup:
        return "fastsetup.dat";
    case FlagFile::Search:
        return "fastsearch.dat";
    case FlagFile::None:
        break;
    }
    return nullptr;
}

namespace Roster {

// The table has static storage, so this reference and the pointers byName and byCategory return
// stay valid for the whole run.
const QList<RosterEntry>& all()
{
    return roster;
}

const RosterEntry* byName(const QByteArray& name)
{
    // QByteArray compared with a C string is an exact, case-sensitive byte match; the first row in
    // table order wins, and no match gives nullptr.
    for (const RosterEntry& entry : roster) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

const RosterEntry* byCategory(const QByteArray& category)
{
    // Same scan on the category column. Every category in the table is distinct and matching is
    // exact, so "websearch" never finds the "websearch2" row.
    for (const RosterEntry& entry : roster) {
        if (category == entry.category)
            return &entry;
    }
    return nullptr;
}

} // namespace Roster
