#pragma once

#include "category/auxsearch.h"
#include "search/keyword.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

class QMenu;
class QWidget;
class Tform1;

// Carries out what the look-ups decide (AuxSearch::Action) on the main window, and holds the
// few outside effects of the category and auxiliary pages (message boxes, the system's open
// action, starting a search worker) behind replaceable functions, so tests can watch them.
namespace PageActions {

using MessageFunction = std::function<void(QWidget* parent, const QString& text)>;
using ShellFunction = std::function<void(const QUrl& url)>;
// Clears the worker's result list and starts the roster worker by name with its keyword; the
// list's page is showing already.
using WorkerFunction =
    std::function<void(Tform1* main, const QByteArray& worker, const QByteArray& keyword)>;

// Each setter with an empty function restores the program's own behaviour.
void setMessageFunction(MessageFunction show);
void setShellFunction(ShellFunction open);
void setWorkerFunction(WorkerFunction start);

// A plain message box with the program's title and an OK button.
void showMessage(QWidget* parent, const QString& text);
// The browser tab's form of an 8-bit address.
QString tabAddress(const QByteArray& address);

// Page changes first (left panel hidden, right page selected), then the action itself. A worker
// is started with `keyword` (the typed text of the page that asked for it).
void run(Tform1* main, QWidget* parent, const AuxSearch::Action& action,
         const QByteArray& keyword = {});

// The news digest behind a menu item of "新闻资讯" ("N3", "N8", "N9", "N6"); empty for other
// workers. The pages' news buttons go through these items, so both start the same way.
QString newsMenuItem(const QByteArray& worker);

// Connects the main window's link commands (home pages, mail, help, text messages) that exist
// now to their targets; each is connected once however often this runs.
void wireLinkCommands(Tform1* main);
// Runs one link command by the object name of its control.
void runLinkCommand(Tform1* main, const QString& objectName);

// The keyword-form menu PopupMenu1 shared with the fast search page: found on the main window,
// or made there with its four items ("N13" checked) when the fast search page has none.
QMenu* keywordMenu(Tform1* main);
// The form of the checked item; "全部关键字段" when none is checked.
KeywordForm checkedForm(const QMenu* menu);

} // namespace PageActions
