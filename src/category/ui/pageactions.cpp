// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "category/ui/pageactions.h"

#include "browser/webview.h"
#include "category/addressurl.h"
#include "platform/appdir.h"
#include "shell/pagehost.h"

#include <QAction>
#include <QDesktopServices>
#include <QWidget>

namespace PageActions {
// Maps the 8-bit address to a URL and gives its fully percent-encoded text, the form that tabs are
// opened with.
QString tabAddress(const QByteArray& address)
{
    return CategorySearch::addressToUrl(address).toString(QUrl::FullyEncoded);
}

void run(PageHost* host, QWidget* parent, const AuxSearch::Action& action,
         const PageDialogs& dialogs, const QByteArray& keyword)
{
    using Kind = AuxSearch::Action::Kind;
    // Page changes come first, so a message or tab appears over the page that was just selected.
    if (action.hideLeftPanel)
        host->hideInfoPanel();
    if (action.page == AuxSearch::BrowserPage)
        host->showBrowser();
    else if (action.page == AuxSearch::ResultsPage)
        host->showResultList(ResultList::Main);
    else if (action.page == AuxSearch::NewsPage)
        host->showResultList(ResultList::News);

    switch (action.kind) {
    case Kind::None:
        break;
    case Kind::Message:
        dialogs.message(parent, action.message);
        break;
    // `keyword` is empty unless the caller passed the page's typed text.
    case Kind::StartWorker:
        host->startWorker(action.list, action.target, keyword);
        break;
    case Kind::NewTab:
        host->openInNewTab(tabAddress(action.target));
        break;
    case Kind::CurrentTab:
        // With no current view, nothing is navigated.
        if (WebView* view = host->currentView())
            view->navigate(tabAddress(action.target));
        break;
    case Kind::Shell:
        // Its result is of no interest: a failure is the shell's to show.
        QDesktopServices::openUrl(CategorySearch::addressToUrl(action.target));
        break;
    }
}

void wireLinkCommands(PageHost* host)
{
    using AuxSearch::Link;
    // The dynamic property that marks an action already connected, so repeated calls never connect
    // it twice.
    static const char* const kWired = "vantorinLinkCommandWired";
    const struct
    {
        Command command;
        Link link;
    } links[] = {{Command::BrowserHome, Link::HomePage},
                 {Command::ProductHomePage, Link::HomePage},
                 {Command::BrowserMail, Link::MakerMail},
                 {Command::ToolbarTextMessage, Link::TextMessage},
                 {Command::TextMessage, Link::TextMessage},
                 {Command::BrowserTextMessage, Link::TextMessageHere},
                 {Command::HelpTopics, Link::Help},
                 {Command::ToolbarHelp, Link::Help}};
    for (const auto& entry : links) {
        QAction* action = host->command(entry.command);
        // Commands the window does not have yet are skipped and picked up by a later call.
        if (!action || action->property(kWired).toBool())
            continue;
        action->setProperty(kWired, true);
        const Link link = entry.link;
        // The host widget is the context, so the connection ends when that widget is destroyed.
        QObject::connect(action, &QAction::triggered, host->hostWidget(),
                         [host, link] { runLink(host, link); });
    }
}

void runLink(PageHost* host, AuxSearch::Link link)
{
    // Links are built against the executable's directory and always use the standard dialogs, not
    // the calling page's.
    run(host, host->hostWidget(), AuxSearch::linkCommand(link, AppDir::exeDir()),
        PageDialogs::standard());
}

} // namespace PageActions
