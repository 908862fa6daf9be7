// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "category/auxsearch.h"

#include "category/addressurl.h"
#include "category/auxhosts.h"
#include "search/textops.h"

namespace AuxSearch {
namespace {

// page defaults to -1, so the right-hand page stays as it is unless the caller names one, as
// stockLookup does with BrowserPage.
Action message(const QString& text, int page = -1)
{
    Action a;
    a.kind = Action::Kind::Message;
    a.page = page;
    a.message = text;
    return a;
}

// Shared builder for every action except a message: it sets kind, target, page and the left-panel
// flag, while list keeps its default ResultList::Main unless startWorker overwrites it.
Action open(Action::Kind kind, const QByteArray& target, int page = -1, bool hideLeft = false)
{
    Action a;
    a.kind = kind;
    a.page = page;
    a.hideLeftPanel = hideLeft;
    a.target = target;
    return a;
}

// Adds the result list that the page clears before it starts the worker named in target.
Action startWorker(const QByteArray& worker, int page, ResultList list)
{
    Action a = open(Action::Kind::StartWorker, worker, page);
    a.list = list;
    return a;
}

// One entry of the stock drop-down: its address is the host chosen by sina, then beforeCode, the
// code and afterCode.
struct StockType
{
    const char* caption;
    bool sina; // else Sohu
    const char* beforeCode;
    const char* afterCode;
};

// Row order is the drop-down's index order, so stockLookup's item picks a row directly; rows 0 to
// 2 use the Sohu host and rows 3 to 6 use the Sina host.
const StockType kStockTypes[] = {
    {"分时走势[Sohu]", false, "/stock_image/fenshi.php?code=", "&now"},
    {"实时行情[Sohu]", false, "/stock_image/realtime_table.php?code=", ""},
    {"日K曲线[Sohu]", false, "/stock_image/kdateline.php?code=", "&now"},
    {"沪深股市[Sina]", true, "/cgi-bin/stock/quote/quote.cgi?symbol=", ""},
    {"香港股市[Sina]", true, "/cgi-bin/hk/stock/quote/q.cgi?symbol=", "&country=HK&option=1"},
    {"台湾股市[Sina]", true, "/cgi-bin/tw/stock/quote/q.cgi?symbol=", "&country=TW&option=1"},
    {"美国股市[Sina]", true, "/cgi-bin/us/stock/quote/quoteus.cgi?symbol=", "&country=US&option=1"},
};
constexpr int kStockTypeCount = int(std::size(kStockTypes));

// The name is appended without a separator, so exeDir must already end with one; the joined path
// is handed on in 8-bit form.
QByteArray localPage(const QString& exeDir, const char* name)
{
    return CategorySearch::localAddress(exeDir + QLatin1String(name));
}

} // namespace

SpecialChoice specialChoice(Special choice)
{
    switch (choice) {
    case Special::DelphiVCL:
        return {QStringLiteral("DelphiVCL"), QStringLiteral("Delphi VCL 控件搜索"),
                QStringLiteral("请输入要控件名称[英文]")};
    case Special::Crksoft:
        return {QStringLiteral("Crksoft"), QStringLiteral("软件注册器搜索[英文]"),
                QStringLiteral("请输入要软件名称[英文]")};
    case Special::MnRB:
        return {QStringLiteral("MnRB"), QStringLiteral("匿名访问引擎"),
                QStringLiteral("http://请输入要匿名访问的网址")};
    case Special::Pingg:
        return {QStringLiteral("Pingg"), QStringLiteral("网站评估"),
                QStringLiteral("http://请输入要进行评估的网站网址")};
    }
    // Reached only by a value outside the enum, and gives empty strings.
    return {};
}

Action specialSearch(Special choice, const QByteArray& text)
{
    // Only emptiness is checked, so a prompt left in the edit or a text of blanks passes.
    if (text.isEmpty())
        return message(EmptyKeywordMessage);
    switch (choice) {
    case Special::DelphiVCL:
        // The typed text is not put into the action: the worker gets only its name and the main
        // results list.
        return startWorker("csearchVCL", ResultsPage, ResultList::Main);
    case Special::Crksoft:
        return startWorker("csearchcrk", ResultsPage, ResultList::Main);
    case Special::MnRB:
        return open(Action::Kind::NewTab,
                    AuxHosts::AnonymousVisit + QByteArray("/taker/cgi-bin/anon-www.cgi/") + text,
                    BrowserPage);
    case Special::Pingg:
        return open(Action::Kind::NewTab,
                    AuxHosts::SiteEvaluation +
                        QByteArray("/bin/go?istate=start&util=page_summary&url=") + text,
                    BrowserPage);
    }
    return {};
}

QStringList stockCaptions()
{
    QStringList list;
    for (const StockType& t : kStockTypes)
        list.append(QString::fromUtf8(t.caption));
    return list;
}

QByteArray stockAddress(int item, const QByteArray& code)
{
    // An item outside 0 to 6 gives an empty address instead of reading past the table.
    if (item < 0 || item >= kStockTypeCount)
        return {};
    const StockType& t = kStockTypes[item];
    // Example: item 0 with code 600000 gives the Sohu host followed by
    // /stock_image/fenshi.php?code=600000&now.
    return QByteArray(t.sina ? AuxHosts::SinaStock : AuxHosts::SohuStock) + t.beforeCode + code +
           t.afterCode;
}

Action stockLookup(const QString& listText, int item, const QByteArray& code)
{
    // The list's text is checked before the index, so an empty box reports the keyword message
    // even when an item is selected; both messages also switch to the browser page.
    if (listText.isEmpty())
        return message(EmptyKeywordMessage, BrowserPage);
    if (item < 0 || item >= kStockTypeCount)
        return message(NoStockTypeMessage, BrowserPage);
    // Only the ends of the assembled address are trimmed, so blanks inside the code stay; an empty
    // code still opens the address.
    return open(Action::Kind::NewTab, TextOps::trim(stockAddress(item, code)), BrowserPage);
}

// Each button starts its own worker on the news page and clears the news list, not the main one; a
// value outside the enum gives a None action.
Action newsDigest(News button)
{
    switch (button) {
    case News::Flash:
        return startWorker("csearcherNew", NewsPage, ResultList::News);
    case News::Stock:
        return startWorker("csearcherGSKX", NewsPage, ResultList::News);
    case News::Games:
        return startWorker("csearcherYlNew", NewsPage, ResultList::News);
    case News::Sports:
        return startWorker("csearcherSPNew", NewsPage, ResultList::News);
    }
    return {};
}

const QList<DomainBox>& domainBoxes()
{
    // Built on first call; this order fixes both the tick indices and the order in which
    // parameters are appended.
    static const QList<DomainBox> boxes = {
        {QStringLiteral("comm"), QStringLiteral(".com"), true, "&com=.com"},
        {QStringLiteral("nett"), QStringLiteral(".net"), true, "&net=.net"},
        {QStringLiteral("orgg"), QStringLiteral(".org"), false, "&org=.org"},
        {QStringLiteral("ccc"), QStringLiteral(".cc"), false, "&cc=.cc"},
        {QStringLiteral("tvv"), QStringLiteral(".tv"), false, "&tv=.tv"},
        {QStringLiteral("shh"), QStringLiteral(".sh"), false, "&sh=.sh"},
        {QStringLiteral("bizz"), QStringLiteral(".biz"), false, "&biz=.biz"},
        {QStringLiteral("infoo"), QStringLiteral(".info"), false, "&info=.info"},
        {QStringLiteral("netcnn"), QStringLiteral(".net.cn"), false, "&netcn=.net.cn"},
        {QStringLiteral("govcnn"), QStringLiteral(".gov.cn"), false, "&govcn=.gov.cn"},
        {QStringLiteral("orgcnn"), QStringLiteral(".org.cn"), false, "&orgcn=.org.cn"},
        {QStringLiteral("comcnn"), QStringLiteral(".com.cn"), false, "&comcn=.com.cn"},
    };
    return boxes;
}

// One tick per box in domainBoxes order, so only .com and .net start true.
QList<bool> startDomainTicks()
{
    QList<bool> ticks;
    for (const DomainBox& box : domainBoxes())
        ticks.append(box.tickedAtStart);
    return ticks;
}

Action domainCheck(const QByteArray& name, const QList<bool>& ticks)
{
    if (name.isEmpty())
        return message(EmptyDomainMessage);
    // Example: name abc with only .com and .net ticked gives a query ending in
    // idUser=6317&query=abc&com=.com&net=.net.
    QByteArray address = AuxHosts::Registrar + QByteArray("/whois/mcheck.net?idUser=") +
                         AuxHosts::RegistrarAccount + "&query=" + name;
    const QList<DomainBox>& boxes = domainBoxes();
    // The loop stops at the shorter list, so extra ticks are ignored and missing ones count as
    // unticked.
    for (qsizetype i = 0; i < boxes.size() && i < ticks.size(); ++i) {
        if (ticks.at(i))
            address += boxes.at(i).parameter;
    }
    // Unlike the other look-ups here, this one replaces the page in the current tab.
    return open(Action::Kind::CurrentTab, TextOps::trim(address), BrowserPage);
}

Action commonNameRegistration(const QByteArray& keyword)
{
    if (keyword.isEmpty())
        return message(EmptyDomainMessage);
    // Same registrar and account as domainCheck, but with a different path and the parameter
    // queryt, and it opens a new tab.
    const QByteArray address = AuxHosts::Registrar + QByteArray("/CNAddress/mcheck.jsp?idUser=") +
                               AuxHosts::RegistrarAccount + "&queryt=" + keyword;
    return open(Action::Kind::NewTab, TextOps::trim(address), BrowserPage);
}

// Site and mail links go to the system's open action with no page change; local pages open in a
// new tab.
Action linkCommand(Link link, const QString& exeDir)
{
    using Kind = Action::Kind;
    switch (link) {
    case Link::HomePage:
        return open(Kind::Shell, AuxHosts::HomePage);
    case Link::SecondSite:
        return open(Kind::Shell, AuxHosts::SecondSite);
    case Link::OutsideSite:
        return open(Kind::Shell, AuxHosts::OutsideSite);
    case Link::MakerMail:
        return open(Kind::Shell, AuxHosts::MakerMail);
    case Link::TextMessage:
        return open(Kind::NewTab, localPage(exeDir, "Mphone.htm"), BrowserPage);
    case Link::TextMessageHere:
        // Same page as TextMessage, but page stays -1 because the browser page is already showing
        // when the browser's toolbar calls this.
        return open(Kind::NewTab, localPage(exeDir, "Mphone.htm"));
    case Link::Help:
        // Only Help sets hideLeftPanel, which the page applies before it selects the browser page.
        return open(Kind::NewTab, localPage(exeDir, "help.htm"), BrowserPage, true);
    }
    return {};
}

} // namespace AuxSearch
