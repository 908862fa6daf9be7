// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/resultrow.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The auxiliary look-ups ("辅助搜索", "域名申请") and the main window's plain link commands.
// Each handler turns its controls' contents into an Action that the page carries out; typed
// text arrives as 8-bit bytes and goes into addresses as it stands.
namespace AuxSearch {

struct Action
{
    enum class Kind {
        None,        // nothing to do
        Message,     // show `message` in a message box and stop
        StartWorker, // clear `list`, then start the worker named `target`
        NewTab,      // open `target` in a new browser tab
        CurrentTab,  // navigate the current browser tab to `target`
        Shell,       // hand `target` to the system's open action (default browser, mail)
    };
    Kind kind = Kind::None;
    // Done first, whatever the kind: hide the left panel, then select this page of the
    // right-hand page control (-1 leaves it as it is).
    bool hideLeftPanel = false;
    int page = -1;
    QString message;
    QByteArray target;
    ResultList list = ResultList::Main;

    bool operator==(const Action&) const = default;
};

// Pages of the right-hand page control.
enum Page { ResultsPage = 0, BrowserPage = 1, NewsPage = 2 };

inline const QString EmptyKeywordMessage = QStringLiteral("请填写搜索的关键字段");
inline const QString NoStockTypeMessage = QStringLiteral("请选择搜索引擎");
inline const QString EmptyDomainMessage = QStringLiteral("请填写要注册域名的名称");

// Special searches: the four radio buttons, in page order; DelphiVCL is selected at start.
enum class Special { DelphiVCL, Crksoft, MnRB, Pingg };
struct SpecialChoice
{
    QString objectName;
    QString caption;
    QString prompt; // put into the edit when the button is clicked
};
SpecialChoice specialChoice(Special choice);
constexpr Special StartSpecial = Special::DelphiVCL;
// "搜 索": the prompt counts as input, and a text of blanks is not refused.
Action specialSearch(Special choice, const QByteArray& text);

// Stock quotes: the seven data types of the drop-down list, in order.
inline const QString StockStartText = QStringLiteral("请选择...");
inline const QString StockCodeStartText = QStringLiteral("99999999");
QStringList stockCaptions();
// The address of a data type with the code put in as typed; empty for an unknown item.
QByteArray stockAddress(int item, const QByteArray& code);
// "查看": listText is the drop-down's text, item its selected index (-1 for none).
Action stockLookup(const QString& listText, int item, const QByteArray& code);

// The news buttons of the page (also in the news menu): each fills the news list.
enum class News { Flash, Stock, Games, Sports };
Action newsDigest(News button);

// Top-level domain boxes of "域名申请", in the order their parameters are appended.
struct DomainBox
{
    QString objectName;
    QString caption;
    bool tickedAtStart;
    QByteArray parameter;
};
const QList<DomainBox>& domainBoxes();
QList<bool> startDomainTicks();
// "注册/查询": ticks follow domainBoxes(); missing ticks count as unticked.
Action domainCheck(const QByteArray& name, const QList<bool>& ticks);
// "快速注册": the common-name keyword registration.
Action commonNameRegistration(const QByteArray& keyword);

// The product's links behind menu items, toolbar buttons and pictures.
enum class Link {
    HomePage,        // the product's home page
    SecondSite,      // the maker's second site
    OutsideSite,     // the outside site
    MakerMail,       // a mail to the maker
    TextMessage,     // the text-message page, on the browser page
    TextMessageHere, // the same from the browser's own toolbar: its page already shows
    Help,            // the help page, with the left panel hidden
};
// Local pages lie in exeDir (with its trailing separator).
Action linkCommand(Link link, const QString& exeDir);

} // namespace AuxSearch
