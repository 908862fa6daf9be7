#pragma once

#include "app/commandtable.h"
#include "search/ui/pagedialogs.h"

#include <QByteArray>
#include <QStringList>
#include <QWidget>

class ResultListModel;
class ResultListView;
struct WorkerSpec;

// What the two result pages share: a list that workers fill, and opening an address in the
// built-in or the default browser.
class ResultListPage : public QWidget
{
    Q_OBJECT
  public:
    ResultListPage(PageHost* host, const QStringList& headers, const QList<int>& widths,
                   QWidget* parent = nullptr);

    ResultListModel* model() const { return m_model; }
    ResultListView* view() const { return m_view; }
    // The commands of the page's own bars and menus.
    QAction* command(Command command) const { return m_commands.find(command); }

    // Clears the list and starts the worker, whose rows are appended to the list in order.
    void startWorker(const WorkerSpec& spec, const QByteArray& keyword = {});
    // By worker class name ("csearchVCL") or category name ("websearch", "sport"); false
    // when the roster has no such worker.
    bool startWorker(const QByteArray& name, const QByteArray& keyword = {});
    // The roster's worker by class name or category name; null when there is none.
    static const WorkerSpec* findWorker(const QByteArray& name);

    void setDialogs(const PageDialogs& dialogs) { m_dialogs = dialogs; }
    // Workers started here whose end has not arrived yet; their rows all arrive before it.
    int activeWorkers() const { return m_activeWorkers; }

  signals:
    void workerEnded();

  protected:
    // Shows the browser page and navigates its current view to the trimmed address; nothing
    // for an empty address or "about:blank".
    void openInBrowser(const QString& address);
    // Hands the address to the default browser; nothing for an empty address or
    // "about:blank".
    void openInDefaultBrowser(const QString& address);

    PageHost* m_host;
    CommandTable m_commands;
    PageDialogs m_dialogs = PageDialogs::standard();
    ResultListModel* m_model;
    ResultListView* m_view;
    int m_activeWorkers = 0;
};
