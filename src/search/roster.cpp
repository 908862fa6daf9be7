#include "search/roster.h"

namespace {

constexpr ResultList M = ResultList::Main;
constexpr ResultList N = ResultList::News;
constexpr KeywordSource Edit = KeywordSource::Edit;
constexpr KeywordSource Oedit = KeywordSource::Oedit;
constexpr KeywordSource None = KeywordSource::None;

// clang-format off
const QList<WorkerSpec> roster = {
    {"csearcher",      "websearch",  Edit,  FlagFile::Setup,  M, {{"Yahoo", 1}, {"Sina", 6}, {"Sohu", 3}, {"Sohu2", 5}}},
    {"searcherweb",    "websearch2", Edit,  FlagFile::Setup,  M, {{"YahooWeb", 1}, {"china", 2}, {"Sohu2", 2}, {"Sina", 4}, {"163", 6}}},
    {"searcherEn",     "weben",      Edit,  FlagFile::Setup,  M, {{"YahooEn", 2}, {"Excite", 3}, {"GoCom", 4}}},
    {"csearchmp3cn",   "mp3search",  Edit,  FlagFile::Setup,  M, {{"Sogua", 1}, {"ChinaMp3", 3}, {"ChinaMp32", 3}}},
    {"csearchmp3en",   "mp3en",      Edit,  FlagFile::Setup,  M, {{"Mamma", 3}, {"MP3Boxsk", 3}}},
    {"csearchsoftcn",  "softcn",     Edit,  FlagFile::Setup,  M, {{"esoftware", 3}, {"163software", 1}, {"sohuSoftware", 2}}},
    {"csearchdev",     "searchdevi", Edit,  FlagFile::Setup,  M, {{"MyDriver", 3}}},
    {"csearchfnews",   "searchnews", Edit,  FlagFile::Setup,  M, {{"SinaNews", 1}, {"SinaNews2", 3}}},
    {"csearchVCL",     "DelphiVCL",  Oedit, FlagFile::Search, M, {{"DelphiVCL", 3}}},
    {"csearchcrk",     "Crksoft",    Oedit, FlagFile::Search, M, {{"astalavista", 3}}},
    {"csearcherNew",   "new",        None,  FlagFile::None,   N, {{"Fastyeahnews", 2}, {"FastSinanews", 2}}},
    {"csearcherGSKX",  "stock",      None,  FlagFile::None,   N, {{"FastsinaGSDP", 2}, {"FastsinaGSNew", 1}, {"FastsinaGS", 3}}},
    {"csearcherYlNew", "game",       None,  FlagFile::None,   N, {{"FastsinaHotnew", 1}, {"FastsinaGamenew", 2}}},
    {"csearcherSPNew", "sport",      None,  FlagFile::None,   N, {{"Fastsinaspnew", 2}}},
};
// clang-format on

} // namespace

const char* WorkerSpec::flagFileName() const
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

const QList<WorkerSpec>& all()
{
    return roster;
}

const WorkerSpec* byName(const QByteArray& name)
{
    for (const WorkerSpec& spec : roster) {
        if (name == spec.name)
            return &spec;
    }
    return nullptr;
}

const WorkerSpec* byCategory(const QByteArray& category)
{
    for (const WorkerSpec& spec : roster) {
        if (category == spec.category)
            return &spec;
    }
    return nullptr;
}

} // namespace Roster
