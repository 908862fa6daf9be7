#include "search/ui/resultlistpage.h"

#include "browser/webview.h"
#include "search/roster.h"
#include "search/searchworkers.h"
#include "search/ui/resultinfo.h"
#include "search/ui/resultlistmodel.h"
#include "search/ui/resultlistview.h"
#include "search/ui/systemopen.h"

ResultListPage::ResultListPage(PageHost* host, const QStringList& headers, const QList<int>& widths,
                               QWidget* parent)
    : QWidget(parent), m_host(host), m_model(new ResultListModel(headers, this)),
      m_view(new ResultListView(this))
{
    m_view->setModel(m_model);
    m_view->setColumnWidths(widths);
}

void ResultListPage::startWorker(const WorkerSpec& spec, const QByteArray& keyword)
{
    m_model->clear();
    ++m_activeWorkers;
    m_host->searchWorkers()->start(
        spec, keyword, this, [this](const ResultRow& row, ResultList) { m_model->enqueue(row); },
        [this](const SearchOutcome&) {
            --m_activeWorkers;
            emit workerEnded();
        });
}

const WorkerSpec* ResultListPage::findWorker(const QByteArray& name)
{
    const WorkerSpec* spec = Roster::byName(name);
    return spec ? spec : Roster::byCategory(name);
}

bool ResultListPage::startWorker(const QByteArray& name, const QByteArray& keyword)
{
    const WorkerSpec* spec = findWorker(name);
    if (!spec)
        return false;
    startWorker(*spec, keyword);
    return true;
}

void ResultListPage::openInBrowser(const QString& address)
{
    if (!ResultInfo::canOpen(address))
        return;
    m_host->showBrowser();
    if (WebView* view = m_host->currentView())
        view->navigate(ResultInfo::trim(address));
}

void ResultListPage::openInDefaultBrowser(const QString& address)
{
    if (ResultInfo::canOpen(address))
        SystemOpen::openInDefaultBrowser(address);
}
