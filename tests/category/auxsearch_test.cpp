// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "category/auxhosts.h"
#include "category/auxsearch.h"

#include <gtest/gtest.h>

using AuxSearch::Action;
using Kind = AuxSearch::Action::Kind;

namespace {

QByteArray u8(const QString& s)
{
    return s.toUtf8();
}

// Builds an expected Action; the fields it doesn't set keep their defaults, so each comparison
// also checks that those fields are untouched.
Action act(Kind kind, const QByteArray& target, int page, bool hideLeft = false)
{
    Action a;
    a.kind = kind;
    a.target = target;
    a.page = page;
    a.hideLeftPanel = hideLeft;
    return a;
}

// Builds an expected message Action. A page of -1 means the shown page stays, and 1 means the
// browser page is shown with the message.
Action msg(const QString& text, int page)
{
    Action a;
    a.kind = Kind::Message;
    a.message = text;
    a.page = page;
    return a;
}

// Copied into QByteArray so that expected addresses can be built with +.
const QByteArray sina = AuxHosts::SinaStock;
const QByteArray sohu = AuxHosts::SohuStock;

} // namespace

namespace AuxSearch {
// Readable failures for the Action comparisons.
void PrintTo(const Action& a, std::ostream* os)
{
    *os << "{kind " << int(a.kind) << ", page " << a.page << ", hide " << a.hideLeftPanel
        << ", list " << int(a.list) << ", target " << a.target.constData() << ", message "
        << a.message.toStdString() << "}";
}
} // namespace AuxSearch

TEST(SpecialSearch, ChoicesAndPrompts)
{
    using AuxSearch::Special;
    // DelphiVCL is the choice shown at the start.
    EXPECT_EQ(AuxSearch::StartSpecial, Special::DelphiVCL);
    EXPECT_EQ(AuxSearch::specialChoice(Special::DelphiVCL).prompt,
              QStringLiteral("请输入要控件名称[英文]"));
    EXPECT_EQ(AuxSearch::specialChoice(Special::Crksoft).caption,
              QStringLiteral("软件注册器搜索[英文]"));
    EXPECT_EQ(AuxSearch::specialChoice(Special::MnRB).prompt,
              QStringLiteral("http://请输入要匿名访问的网址"));
    EXPECT_EQ(AuxSearch::specialChoice(Special::Pingg).prompt,
              QStringLiteral("http://请输入要进行评估的网站网址"));
}

TEST(SpecialSearch, WhatSearchDoes)
{
    using AuxSearch::Special;
    const QByteArray anon = AuxHosts::AnonymousVisit;
    const QByteArray eval = AuxHosts::SiteEvaluation;

    // Empty text is refused, whichever choice; the page stays.
    for (Special s : {Special::DelphiVCL, Special::Crksoft, Special::MnRB, Special::Pingg})
        EXPECT_EQ(AuxSearch::specialSearch(s, ""), msg(QStringLiteral("请填写搜索的关键字段"), -1));

    // Both worker searches switch to page 0 and start a worker named in the target; the typed text
    // is not part of the target.
    Action vcl = act(Kind::StartWorker, "csearchVCL", 0);
    EXPECT_EQ(AuxSearch::specialSearch(Special::DelphiVCL, "TListView"), vcl);
    // Blanks are input too.
    EXPECT_EQ(AuxSearch::specialSearch(Special::DelphiVCL, "   "), vcl);
    EXPECT_EQ(AuxSearch::specialSearch(Special::Crksoft, "winzip"),
              act(Kind::StartWorker, "csearchcrk", 0));

    // The prompt itself is searched for when pressed right after choosing.
    const QByteArray prompt = u8(AuxSearch::specialChoice(Special::MnRB).prompt);
    // For MnRB the text is appended to the anonymous-visit path and opened in a new tab on page 1,
    // even when the text is still the prompt.
    EXPECT_EQ(AuxSearch::specialSearch(Special::MnRB, prompt),
              act(Kind::NewTab, anon + "/taker/cgi-bin/anon-www.cgi/" + prompt, 1));
    // The text goes in unchanged, blanks included.
    EXPECT_EQ(AuxSearch::specialSearch(Special::MnRB, " http://a.b/?x=1 "),
              act(Kind::NewTab, anon + "/taker/cgi-bin/anon-www.cgi/ http://a.b/?x=1 ", 1));
    // For Pingg the address goes last, after the evaluation parameters, without escaping.
    EXPECT_EQ(AuxSearch::specialSearch(Special::Pingg, "http://a.b"),
              act(Kind::NewTab, eval + "/bin/go?istate=start&util=page_summary&url=http://a.b", 1));
}

TEST(StockLookup, CaptionsNameTheirProvider)
{
    // Seven captions: the first three name Sohu and the other four Sina, the providers of the
    // hosts that stockAddress uses for those items.
    const QStringList captions = AuxSearch::stockCaptions();
    ASSERT_EQ(captions.size(), 7);
    EXPECT_EQ(captions.at(0), QStringLiteral("分时走势[Sohu]"));
    EXPECT_EQ(captions.at(2), QStringLiteral("日K曲线[Sohu]"));
    EXPECT_EQ(captions.at(3), QStringLiteral("沪深股市[Sina]"));
    EXPECT_EQ(captions.at(6), QStringLiteral("美国股市[Sina]"));
    EXPECT_EQ(AuxSearch::StockStartText, QStringLiteral("请选择..."));
    EXPECT_EQ(AuxSearch::StockCodeStartText, QStringLiteral("99999999"));
}

// item is the list index, code is what was typed, and address is the expected result; an empty
// address stands for an item outside 0 to 6.
struct StockCase
{
    int item;
    QByteArray code;
    QByteArray address;
};

class StockAddress : public testing::TestWithParam<StockCase>
{
};

TEST_P(StockAddress, CodeGoesInAsTyped)
{
    // The code is inserted verbatim, with no trimming or escaping, and an item outside 0 to 6
    // gives an empty address.
    EXPECT_EQ(AuxSearch::stockAddress(GetParam().item, GetParam().code), GetParam().address);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StockAddress,
    testing::Values(
        StockCase{0, "600000", sohu + "/stock_image/fenshi.php?code=600000&now"},
        StockCase{1, "600000", sohu + "/stock_image/realtime_table.php?code=600000"},
        StockCase{2, "000001", sohu + "/stock_image/kdateline.php?code=000001&now"},
        StockCase{3, "sh600000", sina + "/cgi-bin/stock/quote/quote.cgi?symbol=sh600000"},
        StockCase{4, "0005",
                  sina + "/cgi-bin/hk/stock/quote/q.cgi?symbol=0005&country=HK&option=1"},
        StockCase{5, "2330",
                  sina + "/cgi-bin/tw/stock/quote/q.cgi?symbol=2330&country=TW&option=1"},
        StockCase{6, "IBM",
                  sina + "/cgi-bin/us/stock/quote/quoteus.cgi?symbol=IBM&country=US&option=1"},
        StockCase{4, "", sina + "/cgi-bin/hk/stock/quote/q.cgi?symbol=&country=HK&option=1"},
        StockCase{1, "6 0", sohu + "/stock_image/realtime_table.php?code=6 0"},
        StockCase{7, "1", ""}, StockCase{-1, "1", ""}));

TEST(StockLookup, RefusalsShowTheBrowserPageFirst)
{
    // The start state: the list shows its prompt with no item selected.
    EXPECT_EQ(AuxSearch::stockLookup(AuxSearch::StockStartText, -1, "99999999"),
              msg(QStringLiteral("请选择搜索引擎"), 1));
    // An empty caption with item 3 selected gives the keyword-field message, not the
    // choose-an-engine message of the start state.
    EXPECT_EQ(AuxSearch::stockLookup(QString(), 3, "600000"),
              msg(QStringLiteral("请填写搜索的关键字段"), 1));
}

TEST(StockLookup, OpensTheTrimmedAddressInANewTab)
{
    // With a caption and a code the lookup opens the address from stockAddress in a new tab on
    // page 1.
    EXPECT_EQ(AuxSearch::stockLookup(QStringLiteral("香港股市[Sina]"), 4, "0005"),
              act(Kind::NewTab,
                  sina + "/cgi-bin/hk/stock/quote/q.cgi?symbol=0005&country=HK&option=1", 1));
    // Only the ends of the whole address are trimmed: a trailing blank of the code goes.
    EXPECT_EQ(AuxSearch::stockLookup(QStringLiteral("x"), 3, "600000 "),
              act(Kind::NewTab, sina + "/cgi-bin/stock/quote/quote.cgi?symbol=600000", 1));
    // The trailing blank is trimmed but the inner one stays, giving code=6 0.
    EXPECT_EQ(AuxSearch::stockLookup(QStringLiteral("x"), 1, "6 0 "),
              act(Kind::NewTab, sohu + "/stock_image/realtime_table.php?code=6 0", 1));
}

TEST(NewsButtons, FillTheNewsListOnItsPage)
{
    using AuxSearch::News;
    // Each news button starts its own worker on page 2 and sends results to the news list.
    const std::pair<News, QByteArray> cases[] = {{News::Flash, "csearcherNew"},
                                                 {News::Stock, "csearcherGSKX"},
                                                 {News::Games, "csearcherYlNew"},
                                                 {News::Sports, "csearcherSPNew"}};
    for (const auto& [button, worker] : cases) {
        Action expected = act(Kind::StartWorker, worker, 2);
        expected.list = ResultList::News;
        EXPECT_EQ(AuxSearch::newsDigest(button), expected);
    }
}

TEST(DomainCheck, BoxesInParameterOrderWithComAndNetTicked)
{
    const QList<AuxSearch::DomainBox>& boxes = AuxSearch::domainBoxes();
    // Twelve boxes, in the order their parameters appear in the address; only the first two (.com
    // and .net) start ticked.
    ASSERT_EQ(boxes.size(), 12);
    EXPECT_EQ(boxes.at(8).objectName, QStringLiteral("netcnn"));
    EXPECT_EQ(boxes.at(11).objectName, QStringLiteral("comcnn"));
    EXPECT_EQ(boxes.at(11).caption, QStringLiteral(".com.cn"));
    QList<bool> start(12, false);
    start[0] = start[1] = true;
    EXPECT_EQ(AuxSearch::startDomainTicks(), start);
}

TEST(DomainCheck, AddressEndsWithTheTickedParameters)
{
    const QByteArray base =
        QByteArray(AuxHosts::Registrar) + "/whois/mcheck.net?idUser=" + AuxHosts::RegistrarAccount;

    // Each ticked box appends its parameter in box order, and the name goes in unescaped, "a b"
    // included.
    EXPECT_EQ(AuxSearch::domainCheck("example", AuxSearch::startDomainTicks()),
              act(Kind::CurrentTab, base + "&query=example&com=.com&net=.net", 1));

    EXPECT_EQ(AuxSearch::domainCheck("example", QList<bool>(12, true)),
              act(Kind::CurrentTab,
                  base + "&query=example&com=.com&net=.net&org=.org&cc=.cc&tv=.tv&sh=.sh"
                         "&biz=.biz&info=.info&netcn=.net.cn&govcn=.gov.cn&orgcn=.org.cn"
                         "&comcn=.com.cn",
                  1));

    QList<bool> onlyCn(12, false);
    onlyCn[11] = onlyCn[8] = true;
    EXPECT_EQ(AuxSearch::domainCheck("a b", onlyCn),
              act(Kind::CurrentTab, base + "&query=a b&netcn=.net.cn&comcn=.com.cn", 1));

    // None ticked, and a trailing blank of the name dropped with the end of the address.
    EXPECT_EQ(AuxSearch::domainCheck("x ", QList<bool>(12, false)),
              act(Kind::CurrentTab, base + "&query=x", 1));
    // An empty name is refused whatever is ticked, and the shown page stays.
    EXPECT_EQ(AuxSearch::domainCheck("", QList<bool>(12, true)),
              msg(QStringLiteral("请填写要注册域名的名称"), -1));
}

TEST(DomainCheck, CommonNameRegistrationUsesQueryt)
{
    // The common-name check uses its own path and puts the name after queryt=.
    const QByteArray base = QByteArray(AuxHosts::Registrar) +
                            "/CNAddress/mcheck.jsp?idUser=" + AuxHosts::RegistrarAccount;
    // Only the ends of the whole address are trimmed, so the leading blank after queryt= stays and
    // the trailing one goes.
    EXPECT_EQ(AuxSearch::commonNameRegistration(" 网址 "),
              act(Kind::NewTab, base + "&queryt= 网址", 1));
    EXPECT_EQ(AuxSearch::commonNameRegistration(""),
              msg(QStringLiteral("请填写要注册域名的名称"), -1));
}

TEST(LinkCommands, EachOpensItsTarget)
{
    using AuxSearch::Link;
    const QString dir = QStringLiteral("/opt/vantorin/");
    // External links are handed to the shell with a page of -1, so the shown page doesn't change.
    EXPECT_EQ(AuxSearch::linkCommand(Link::HomePage, dir),
              act(Kind::Shell, AuxHosts::HomePage, -1));
    EXPECT_EQ(AuxSearch::linkCommand(Link::SecondSite, dir),
              act(Kind::Shell, AuxHosts::SecondSite, -1));
    EXPECT_EQ(AuxSearch::linkCommand(Link::OutsideSite, dir),
              act(Kind::Shell, AuxHosts::OutsideSite, -1));
    const Action mail = AuxSearch::linkCommand(Link::MakerMail, dir);
    EXPECT_EQ(mail.kind, Kind::Shell);
    EXPECT_TRUE(mail.target.startsWith("mailto:"));

    // Local pages are built by plain concatenation with dir, which ends in "/". TextMessage shows
    // page 1 and TextMessageHere keeps the page, while Help also hides the left panel.
    EXPECT_EQ(AuxSearch::linkCommand(Link::TextMessage, dir),
              act(Kind::NewTab, "/opt/vantorin/Mphone.htm", 1));
    EXPECT_EQ(AuxSearch::linkCommand(Link::TextMessageHere, dir),
              act(Kind::NewTab, "/opt/vantorin/Mphone.htm", -1));
    EXPECT_EQ(AuxSearch::linkCommand(Link::Help, dir),
              act(Kind::NewTab, "/opt/vantorin/help.htm", 1, true));
}
