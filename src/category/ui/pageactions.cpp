#include "category/ui/pageactions.h"

#include "app/tform1.h"
#include "browser/webview.h"
#include "category/addressurl.h"
#include "platform/appdir.h"
#include "search/ui/fastsearchpage.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>

namespace PageActions {
namespace {

MessageFunction& messageFunction()
{
    static MessageFunction f;
    return f;
}

ShellFunction& shellFunction()
{
    static ShellFunction f;
    return f;
}

WorkerFunction& workerFunction()
{
    static WorkerFunction f;
    return f;
}

void shellOpen(const QUrl& url)
{
    if (shellFunction())
        shellFunction()(url);
    else
        QDesktopServices::openUrl(url); // its result is of no interest
}

// The news digests go through their menu items, whose handler belongs to the fast search page;
// the other workers through the fast search page's worker start.
void startWorker(Tform1* main, const QByteArray& worker, const QByteArray& keyword)
{
    if (workerFunction()) {
        workerFunction()(main, worker, keyword);
        return;
    }
    const QString item = newsMenuItem(worker);
    if (!item.isEmpty()) {
        if (QAction* action = main->action(item))
            action->trigger();
        return;
    }
    if (QObject* page = main->fastSearchPage())
        QMetaObject::invokeMethod(page, "startWorker", Q_ARG(QByteArray, worker),
                                  Q_ARG(QByteArray, keyword));
}

const char* const kFormItems[] = {"N13", "N15", "N16", "N18"};
const KeywordForm kForms[] = {KeywordForm::All, KeywordForm::Any, KeywordForm::Logic,
                              KeywordForm::Exact};
const char* const kFormCaptions[] = {"全部关键字段", "任意关键字段", "逻辑关键字段",
                                     "精确关键短语"};

} // namespace

void setMessageFunction(MessageFunction show)
{
    messageFunction() = std::move(show);
}

void setShellFunction(ShellFunction open)
{
    shellFunction() = std::move(open);
}

void setWorkerFunction(WorkerFunction start)
{
    workerFunction() = std::move(start);
}

void showMessage(QWidget* parent, const QString& text)
{
    if (messageFunction()) {
        messageFunction()(parent, text);
        return;
    }
    QString title = qApp->property("applicationTitle").toString();
    if (title.isEmpty())
        title = QCoreApplication::applicationName();
    QMessageBox::information(parent, title, text);
}

QString tabAddress(const QByteArray& address)
{
    return CategorySearch::addressToUrl(address).toString(QUrl::FullyEncoded);
}

void run(Tform1* main, QWidget* parent, const AuxSearch::Action& action, const QByteArray& keyword)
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
        showMessage(parent, action.message);
        break;
    case Kind::StartWorker:
        startWorker(main, action.target, keyword);
        break;
    case Kind::NewTab:
        main->addweb(tabAddress(action.target));
        break;
    case Kind::CurrentTab:
        if (WebView* view = main->currentView())
            view->navigate(tabAddress(action.target));
        break;
    case Kind::Shell:
        shellOpen(CategorySearch::addressToUrl(action.target));
        break;
    }
}

QString newsMenuItem(const QByteArray& worker)
{
    if (worker == "csearcherNew")
        return QStringLiteral("N3");
    if (worker == "csearcherGSKX")
        return QStringLiteral("N8");
    if (worker == "csearcherYlNew")
        return QStringLiteral("N9");
    if (worker == "csearcherSPNew")
        return QStringLiteral("N6");
    return {};
}

void wireLinkCommands(Tform1* main)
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

void runLinkCommand(Tform1* main, const QString& objectName)
{
    run(main, main, AuxSearch::linkCommand(objectName, AppDir::exeDir()));
}

QMenu* keywordMenu(Tform1* main)
{
    if (auto* menu = main->findChild<QMenu*>(QStringLiteral("PopupMenu1")))
        return menu;
    auto* menu = new QMenu(main);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (int i = 0; i < 4; ++i) {
        QAction* item = menu->addAction(QString::fromUtf8(kFormCaptions[i]));
        item->setObjectName(QLatin1String(kFormItems[i]));
        item->setCheckable(true);
        item->setChecked(i == 0);
        group->addAction(item);
    }
    return menu;
}

KeywordForm checkedForm(const QMenu* menu)
{
    for (const QAction* item : menu->actions()) {
        if (!item->isChecked())
            continue;
        for (int i = 0; i < 4; ++i)
            if (item->objectName() == QLatin1String(kFormItems[i]))
                return kForms[i];
    }
    return KeywordForm::All;
}

} // namespace PageActions
