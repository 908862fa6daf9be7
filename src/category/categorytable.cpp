// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "category/categorytable.h"

namespace CategoryTable {
namespace {

// Raw form of one engine: the caption shown in the list and the section name that the reader looks
// up for the URL halves.
struct EngineDef
{
    const char* caption;
    const char* section;
};

struct CategoryDef
{
    const char* caption;
    std::initializer_list<EngineDef> engines;
    // Indices of the engines ticked by default; each must be below the engine count, because
    // defaultTicks writes to them without a check.
    std::initializer_list<int> ticked;
};

// Captions keep their inner blanks ("21CN  [简体]"): they are shown as they stand.
const CategoryDef kCategories[] = {
    {"WebSite[En]",
     {{"Yahoo!", "Yahoo"},
      {"Lycos", "Lycos"},
      {"Google", "Google"},
      {"Excite", "Excite"},
      {"HotBot", "Hotbot"},
      {"AllTheWeb", "AllTheWeb"},
      {"MSN", "MSN"},
      {"Altavista", "Altavista"},
      {"Thunder", "Thunder"},
      {"Go2Net", "Go2Net"}},
     {0, 1, 2, 3, 4}},
    {"Software[En]",
     {{"Tucows", "Tucows"},
      {"ZDNet", "ZDNet"},
      {"LycosComputer", "LycosComputer"},
      {"Download", "Download"},
      {"WebAttack", "WebAttack"},
      {"32Bit", "32Bit"},
      {"ProgramFiles", "ProgramFiles"},
      {"Super Shareware", "SuperShareware"},
      {"DaveCentral", "DaveCentral"},
      {"Simtel", "Simtel"}},
     {0, 1, 2, 3, 4, 5}},
    {"Music[En]",
     {{"AVFind", "AVFind"},
      {"AudioFind", "AudioFind"},
      {"Astraweb", "Astraweb"},
      {"LycosMusic", "LycosMusic"},
      {"Jamendo.com", "Jamendo.com"},
      {"MP3BOX", "MP3Box"},
      {"IOL", "IOL"}},
     {0, 1, 2, 3, 4}},
    {"News[En]",
     {{"Reuters.com", "Reuters.com"},
      {"YahooNews", "YahooNews"},
      {"ABC", "ABC"},
      {"USAToday", "USAToday"},
      {"DayPop", "DayPop"},
      {"RocketNews", "RocketNews"},
      {"CNN", "CNN"},
      {"Time", "Time"}},
     {0, 1, 2, 3}},
    {"Images[En]",
     {{"GoogleImage", "GoogleImage"},
      {"LycosPic", "LycosPic"},
      {"PhotoDisc", "PhotoDisc"},
      {"PicSearch", "PicSearch"},
      {"YahooGallery", "YahooGallery"},
      {"GoGraph", "GoGraph"}},
     {0, 1, 2, 3}},
    {"Technology[En]",
     {{"PcWorld", "PcWorld"},
      {"Byte", "Byte"},
      {"ZDReview", "ZDReview"},
      {"Tech.MIT", "Tech.MIT"},
      {"MSDN", "MSDN"},
      {"Deja", "Deja"}},
     {0, 1, 2, 3}},
    {"Auctions[En]",
     {{"YahooAuction", "YahooAuction"},
      {"Ebay", "Ebay"},
      {"uBid", "uBid"},
      {"DigiBid", "DigiBid"},
      {"CNetAuction", "CNetAuction"},
      {"BidBay", "BidBay"}},
     {0, 1, 2, 3}},
    {"Games[En]",
     {{"CNetGame", "CNetGame"},
      {"SearchEngines", "SearchEngines"},
      {"GameDex", "GameDex"},
      {"Gamespot", "Gamespot"},
      {"YahooGame", "YahooGame"},
      {"GameWeb", "GameWeb"}},
     {0, 1, 2, 3}},
    {"FindPeople[En]",
     {{"WhoWhere", "WhoWhere"}, {"SwitchBoard", "SwitchBoard"}, {"YahooMail", "YahooMail"}},
     {0, 1, 2}},
    {"网站搜索[中文]",
     {{"163.net搜索[简体]", "163net"},   {"263.net搜索[简体]", "263net"},
      {"新浪网搜索[简体]", "sina"},      {"网易搜索[简体]", "Yeah"},
      {"搜狐搜索[简体]", "sohu"},        {"Yahoo中文[简体]", "yahoocn"},
      {"Yahoo中文[繁体]", "yahootw"},    {"LyCos中文[简体]", "lycoscn"},
      {"中华网[简体]", "china"},         {"21CN  [简体]", "21CN"},
      {"Google中文[简体]", "Googlecn"},  {"3721 [简体]", "3721"},
      {"香港世页[繁体]", "ipoinc"},      {"Coo台湾索引[繁体]", "coo"},
      {"北极星搜索[简体]", "beijixing"}, {"天地人和[简体]", "enviroinfo"},
      {"新浪网-香港[繁体]", "sinahk"},   {"添達香港搜索器[繁体]", "openfind"},
      {"绿界探索引擎[繁体]", "epnet"},   {"蕃薯藤[繁体]", "googletw"}},
     {0, 1, 2, 3}},
    {"软件搜索[中文]",
     {{"CSDN.net [简体]", "CSDN"},
      {"华军软件 [简体]", "centurytop"},
      {"天空软件 [简体]", "skycn"},
      {"中国下载 [简体]", "downloadcn"},
      {"齐鲁热线 [简体]", "computerinfo"},
      {"硅谷动力 [简体]", "esoftware"},
      {"新浪下载[简体]", "sinasoft"},
      {"网易下载[简体]", "163soft"},
      {"搜狐下载[简体]", "sohusoft"},
      {"太平洋电脑网[简体]", "pconline"},
      {"软件任我行[简体]", "softzz"}},
     {0, 1, 2, 3}},
    {"音乐搜索[中文]",
     {{"SoGua   [简体]", "sogua"},
      {"ChinaMp3[简体]", "chinamp3"},
      {"天虎音乐[简体]", "datasc"},
      {"LycosMp3", "LycosMP3cn"}},
     {0, 1, 2, 3}},
    {"新闻搜索[中文]",
     {{"新浪新闻 [简体]", "sinanews"},
      {"网易新闻 [简体]", "yeahnews"},
      {"搜狐新闻 [简体]", "sohunews"},
      {"东方网   [简体]", "eastday"}},
     {0, 1, 2}},
    {"娱乐搜索[中文]",
     {{"新浪游戏[简体]", "sinagame"},
      {"中国游戏中心[简体]", "chinagame"},
      {"网易游戏[简体]", "yeahgame"}},
     {0, 1, 2}},
    {"购物搜索[中文]",
     {{"My8848[简体]", "my8848"},
      {"新浪商城[简体]", "sinabuy"},
      {"一号网[简体]", "onebuy"},
      {"搜狐商城[简体]", "sohubuy"},
      {"当当书店[简体]", "dangdang"},
      {"旌旗书店[简体]", "jingqi"},
      {"中国购书网[简体]", "chinabuybook"},
      {"博库[简体]", "bookoo"},
      {"卓越[简体]", "joyo"},
      {"汉林书屋[简体]", "hly"}},
     {0, 1, 2, 3}},
    {"驱动下载[中文]", {{"驱动之家[简体]", "mydrivers"}, {"驱动世界[简体]", "picosearch"}}, {0, 1}},
    {"其它搜索[中文]",
     {{"999健康网[简体]", "999"},
      {"lycosasia FTP", "lycosftp"},
      {"DelphiPages [VCL控件]", "delphivcl"},
      {"X668成人热网[繁体]", "x668"},
      {"Astalavista [注册码]", "astalavistacn"},
      {"天网FTP搜索 [简体]", "twftp"}},
     {0, 1, 2, 5}},
    {"拍卖搜索[中文]", {{"YABUY", "YABUY"}, {"EACHNET", "EACHNET"}}, {0, 1}},
    {"股票信息[中文]",
     {{"实时行情", "stockstart"},
      {"走势图", "stockstar2"},
      {"K曲线", "stockstar3"},
      {"历史", "stockstar4"},
      {"金融街新闻", "jrj"},
      {"金融街公告", "jrj2"},
      {"金融街财务分析", "jrj3"},
      {"中天新闻股评", "stock2000"},
      {"海融证券", "158china"},
      {"中天股本结构", "stock20002"},
      {"中天十大股东", "stock20003"},
      {"和讯公司动态", "companies"}},
     {0, 1, 2, 3, 4, 5}},
};

// Converts the UTF-8 definitions into Qt types; captions become QString while section names stay
// bytes, because they are passed to the reader as keys.
QList<Category> build()
{
    QList<Category> list;
    for (const CategoryDef& def : kCategories) {
        Category c;
        c.caption = QString::fromUtf8(def.caption);
        for (const EngineDef& e : def.engines)
            c.engines.append({QString::fromUtf8(e.caption), QByteArray(e.section)});
        // The default tick indices are copied as they stand, without being checked against the
        // engine list.
        c.ticked = QList<int>(def.ticked.begin(), def.ticked.end());
        list.append(c);
    }
    return list;
}

// Guards every per-category accessor except startTicks, which indexes StartCategory directly.
bool inRange(int category)
{
    return category >= 0 && category < count();
}

} // namespace

// Function-local static: it is built on the first call, and later calls return the same list, so
// references to it stay valid.
const QList<Category>& categories()
{
    static const QList<Category> list = build();
    return list;
}

// The table holds 19 categories, so valid indices run from 0 to 18.
int count()
{
    return int(categories().size());
}

// Captions come in table order, so a combo box index matches the category index that the other
// functions take.
QStringList captions()
{
    QStringList list;
    for (const Category& c : categories())
        list.append(c.caption);
    return list;
}

// Gives an empty list for an index outside 0 to count()-1.
QStringList engineCaptions(int category)
{
    QStringList list;
    if (!inRange(category))
        return list;
    for (const Engine& e : categories().at(category).engines)
        list.append(e.caption);
    return list;
}

// Example: 其它搜索 has six engines and the defaults {0,1,2,5}, giving true, true, true, false, false,
// true.
QList<bool> defaultTicks(int category)
{
    if (!inRange(category))
        return {};
    const Category& c = categories().at(category);
    // Starts with one false entry per engine, so engines missing from the default list stay
    // unticked.
    QList<bool> ticks(c.engines.size(), false);
    for (int i : c.ticked)
        ticks[i] = true;
    return ticks;
}

QList<bool> startTicks()
{
    // Ticks the first six engines of StartCategory whatever its own default list says.
    QList<bool> ticks(categories().at(StartCategory).engines.size(), false);
    // ticks[5] is written unchecked, so the start category must have at least six engines.
    for (int i = 0; i <= 5; ++i)
        ticks[i] = true;
    return ticks;
}

} // namespace CategoryTable
