#include "category/ui/pageactions.h"

#include "app/tform1.h"
#include "browser/webview.h"
#include "category/addressurl.h"
#include "platform/appdir.h"
#include "search/ui/newspage.h"
#include "search/ui/resultspage.h"

#include <QAction>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QTabWidget>

namespace PageActions {
namespace {

const char* const kWired = "vantorinLinkCommandWired";

// Turns the pictures of the link commands, whichever page holds them, into links.
class PictureClicks : public QObject
{
  public:
    explicit PictureClicks(Tform1* main) : QObject(main), m_main(main)
    {
        setObjectName(QStringLiteral("linkCommandPictures"));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* picture = static_cast<QWidget*>(watched);
            if (mouse->button() == Qt::LeftButton &&
                picture->rect().contains(mouse->position().toPoint()))
                runLinkCommand(m_main, picture->objectName());
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    Tform1* m_main;
};

} // namespace

QString tabAddress(const QByteArray& address)
{
    return CategorySearch::addressToUrl(address).toString(QUrl::FullyEncoded);
}

void run(Tform1* main, QWidget* parent, const AuxSearch::Action& action, const PageDialogs& dialogs,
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

void wireLinkCommands(Tform1* main)
{
    QObject* clicks = main->findChild<QObject*>(QStringLiteral("linkCommandPictures"),
                                                Qt::FindDirectChildrenOnly);
    if (!clicks)
        clicks = new PictureClicks(main);
    for (const QString& name : AuxSearch::linkCommands()) {
        if (QAction* action = main->action(name); action && !action->property(kWired).toBool()) {
            action->setProperty(kWired, true);
            QObject::connect(action, &QAction::triggered, main,
                             [main, name] { runLinkCommand(main, name); });
        }
        for (QWidget* picture : main->findChildren<QWidget*>(name)) {
            if (picture->property(kWired).toBool())
                continue;
            picture->setProperty(kWired, true);
            picture->setCursor(Qt::PointingHandCursor);
            picture->installEventFilter(clicks);
        }
    }
}

void runLinkCommand(Tform1* main, const QString& objectName)
{
    run(main, main, AuxSearch::linkCommand(objectName, AppDir::exeDir()), PageDialogs::standard());
}

} // namespace PageActions
