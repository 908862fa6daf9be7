// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/engines.h"

namespace {

// Aliases that keep each table row on one line: M and N are the main and news result lists, and C
// stands for the caption rules; the columns follow the table's header comment.
constexpr ResultList M = ResultList::Main;
constexpr ResultList N = ResultList::News;
using C = CaptionRule;

// Home pages shared by several rows; the home column becomes the link of the engine cell built by
// engineCellFor.
const char* const yahooHome = "https://search.yahoo.com/";
const char* const bingHome = "https://www.bing.com/";
const char* const mojeekHome = "https://www.mojeek.com/";
// The source tag of two news rows. News rows carry a tag instead of a label and home, and a null
// tag gives rows without one.
const char* const sinaTag = "Sina[新浪新闻]";

// clang-format off
const QList<EngineRule> rules = {
    // section        worker            list caption                trim   label         home                             dot    tag          ")"    site
    {"Yahoo",         "csearcher",      M, C::Plain,               false, "Yahoo!",      yahooHome,                       false, nullptr,     false, nullptr},
    {"Sina",          "csearcher",      M, C::EndAlternative,      false, "baidu.com",   "https://www.baidu.com/",        false, nullptr,     false, nullptr},
    {"Sohu",          "csearcher",      M, C::Plain,               false, "so.com",      "https://www.so.com/",           false, nullptr,     false, nullptr},
    {"Sohu2",         "csearcher",      M, C::Trimmed,             false, "duckduckgo.com", "https://duckduckgo.com/",       false, nullptr,     false, nullptr},
    {"YahooWeb",      "searcherweb",    M, C::Trimmed,             true,  "Yahoo!",      yahooHome,                       false, nullptr,     false, nullptr},
    {"china",         "searcherweb",    M, C::Trimmed,             true,  "bing.com",    "https://cn.bing.com/",          false, nullptr,     false, nullptr},
    {"Sohu2",         "searcherweb",    M, C::Trimmed,             true,  "duckduckgo.com", "https://duckduckgo.com/",       false, nullptr,     false, nullptr},
    {"Sina",          "searcherweb",    M, C::Trimmed,             true,  "baidu.com",   "https://www.baidu.com/",        false, nullptr,     false, nullptr},
    {"163",           "searcherweb",    M, C::Trimmed,             true,  "mojeek.com",  mojeekHome,                      false, nullptr,     false, nullptr},
    {"YahooEn",       "searcherEn",     M, C::YahooEn,             false, "Yahoo!",      yahooHome,                       false, nullptr,     false, nullptr},
    {"Excite",        "searcherEn",     M, C::Plain,               false, "mojeek.com",  mojeekHome,                      false, nullptr,     false, nullptr},
    {"GoCom",         "searcherEn",     M, C::Plain,               false, "bing.com",    bingHome,                        true,  nullptr,     false, nullptr},
    {"Sogua",         "csearchmp3cn",   M, C::AlternativesShort,   false, "SoGua",       "https://www.baidu.com/",        false, nullptr,     false, nullptr},
    {"ChinaMp3",      "csearchmp3cn",   M, C::SitePrefix,          false, "Chinamp3",    "https://www.so.com/",           false, nullptr,     false, "https://music.163.com"},
    {"ChinaMp32",     "csearchmp3cn",   M, C::SitePrefix,          false, "Chinamp3",    "https://www.sogou.com/",        false, nullptr,     false, "https://www.kugou.com"},
    {"Mamma",         "csearchmp3en",   M, C::Alternatives,        false, "Mamma",       mojeekHome,                      false, nullptr,     false, nullptr},
    {"MP3Boxsk",      "csearchmp3en",   M, C::Alternatives,        false, "bing.com",    bingHome,                        false, nullptr,     false, nullptr},
    {"esoftware",     "csearchsoftcn",  M, C::Prefix,              false, "硅谷动力",    "https://www.so.com/",           false, nullptr,     false, nullptr},
    {"163software",   "csearchsoftcn",  M, C::Prefix,              false, "网易下载",    "https://cn.bing.com/",          false, nullptr,     false, nullptr},
    {"sohuSoftware",  "csearchsoftcn",  M, C::PrefixTrimmed,       false, "搜狐下载",    mojeekHome,                      false, nullptr,     false, nullptr},
    {"MyDriver",      "csearchdev",     M, C::Prefix,              false, "mydrivers",   "https://cn.bing.com/",          false, nullptr,     false, nullptr},
    {"SinaNews",      "csearchfnews",   M, C::Prefix,              false, "weixin.sogou.com", "https://weixin.sogou.com/",                    false, nullptr,     false, nullptr},
    {"SinaNews2",     "csearchfnews",   M, C::Prefix,              false, "bing.com",    "https://www.bing.com/news",                    false, nullptr,     false, nullptr},
    {"DelphiVCL",     "csearchVCL",     M, C::Prefix,              false, "delphibyte",  mojeekHome,                      false, nullptr,     false, nullptr},
    {"astalavista",   "csearchcrk",     M, C::Prefix,              false, "mojeek.com",  mojeekHome,                      false, nullptr,     false, nullptr},
    {"Fastyeahnews",  "csearcherNew",   N, C::Prefix,              false, nullptr,       nullptr,                         false, "163.com[网易新闻]", false, nullptr},
    {"FastSinanews",  "csearcherNew",   N, C::Prefix,              false, nullptr,       nullptr,                         false, sinaTag,     false, nullptr},
    {"FastsinaGSDP",  "csearcherGSKX",  N, C::Prefix,              false, nullptr,       nullptr,                         false, "个股点评",  false, nullptr},
    {"FastsinaGSNew", "csearcherGSKX",  N, C::Prefix,              false, nullptr,       nullptr,                         false, "股市要闻",  false, nullptr},
    {"FastsinaGS",    "csearcherGSKX",  N, C::Prefix,              false, nullptr,       nullptr,                         false, "大盘分析",  false, nullptr},
    {"FastsinaHotnew","csearcherYlNew", N, C::Prefix,              false, nullptr,       nullptr,                         false, nullptr,     false, nullptr},
    {"FastsinaGamenew","csearcherYlNew",N, C::PrefixShtml,         false, nullptr,       nullptr,                         false, nullptr,     false, nullptr},
    {"Fastsinaspnew", "csearcherSPNew", N, C::Prefix,              false, nullptr,       nullptr,                         false, sinaTag,     true,  nullptr},
};
// clang-format on

} // namespace

namespace Engines {

const QList<EngineRule>& all()
{
    // The table is a namespace-scope constant, so the returned reference stays valid for the whole
    // run of the program.
    return rules;
}

// Sections match without regard to letter case. Sina and Sohu2 each appear under both csearcher
// and searcherweb, so a named worker picks its own row, and with an empty worker the section must
// appear only once.
const EngineRule* find(const QByteArray& section, const QByteArray& worker)
{
    const EngineRule* found = nullptr;
    int count = 0;
    for (const EngineRule& rule : rules) {
        if (qstricmp(rule.section, section.constData()) != 0)
            continue;
        // Worker names compare byte for byte. A named worker that matches no row of the section
        // finds nothing, even when the section appears only once.
        if (!worker.isEmpty() && worker == rule.worker)
            return &rule;
        found = &rule;
        ++count;
    }
    // Example: find("sina", "") counts two rows and returns null, while find("YAHOOEN", "")
    // returns the single YahooEn row.
    return worker.isEmpty() && count == 1 ? found : nullptr;
}

QList<QByteArray> workersOf(const QByteArray& section)
{
    // Every worker that lists the section, in table order, with none removed.
    QList<QByteArray> names;
    for (const EngineRule& rule : rules) {
        if (qstricmp(rule.section, section.constData()) == 0)
            names.append(rule.worker);
    }
    return names;
}

} // namespace Engines

QByteArray EngineTexts::engineCellFor(const QByteArray& home, const QByteArray& label)
{
    // The cell shows image idx:1 and then the label in green, linked to the engine's home; both
    // pieces are inserted exactly as given.
    return "<IMG src=\"idx:1\"><a href=\"" + home + "\"><FONT color=\"clgreen\">" + label +
           "</FONT></a>";
}

const QByteArray& EngineTexts::blueDot()
{
    // Built once, on the first call, and returned by reference, so every row shares the same
    // bytes.
    static const QByteArray dot("<IMG src=\"idx:14\"><FONT color=\"clBlue\">.</FONT>");
    return dot;
}
