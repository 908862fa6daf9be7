#include "category/ui/pageactions.h"

#include "app/mainwindow.h"
#include "browser/webview.h"
#include "category/addressurl.h"
#include "platform/appdir.h"
#include "search/ui/newspage.h"
#include "search/ui/resultspage.h"

#include <QAction>
#include <QDesktopServices>
#include <QTabWidget>

namespace PageActions {
QString tabAddress(const QByteArray& address)
{
    return CategorySearch::addressToUrl(address).toString(QUrl::FullyEncoded);
}

void run(MainWindow* main, QWidget* parent, const AuxSearch::Action& action, const PageDialogs& dialogs,
         const QByteArray& keyword)
{
    using Kind = AuxSearch::Action::Kind;
    if (action.hideLeftPanel && main->pagecon()->isVisibleTo(main))
        main->toggleInfoPanel();
    if (action.page == AuxSearch::BrowserPage)
        main->showBrowserPage();
    else if (action.page >= 0)
        main->pageweb()->setCurrentIndex(action.page);

    switch (action.kind) {
    case Kind::None:
        break;
    case Kind::Message:
        dialogs.message(parent, action.message);
        break;
    case Kind::StartWorker: {
        ResultListPage* list = action.list == ResultList::News
                                   ? static_cast<ResultListPage*>(main->newsPage())
                                   : main->resultsPage();
        list->startWorker(action.target, keyword);
        break;
    }
    case Kind::NewTab:
        main->addweb(tabAddress(action.target));
        break;
    case Kind::CurrentTab:
        if (WebView* view = main->currentView())
            view->navigate(tabAddress(action.target));
        break;
    case Kind::Shell:
        // Its result is of no interest: a failure is the shell's to show.
        QDesktopServices::openUrl(CategorySearch::addressToUrl(action.target));
        break;
    }
}

void wireLinkCommands(MainWindow* main)
{
    static const char* const kWired = "vantorinLinkCommandWired";
    for (const QString& name : AuxSearch::linkCommands()) {
        QAction* action = main->action(name);
        if (!action || action->property(kWired).toBool())
            continue;
        action->setProperty(kWired, true);
        QObject::connect(action, &QAction::triggered, main,
                         [main, name] { runLinkCommand(main, name); });
    }
}

void runLinkCommand(MainWindow* main, const QString& objectName)
{
    run(main, main, AuxSearch::linkCommand(objectName, AppDir::exeDir()), PageDialogs::standard());
}

} // namespace PageActions
