#include "search/ui/resultlistpage.h"

#include "app/pagehost.h"
#include "platform/ansicodec.h"
#include "browser/webview.h"
#include "search/roster.h"
#include "search/searchsession.h"
#include "search/searchstatus.h"
#include "search/searchworkers.h"
#include "search/ui/enginereportdialog.h"
#include "search/ui/resultinfo.h"
#include "search/ui/resultlistmodel.h"
#include "search/ui/resultlistview.h"
#include "search/ui/systemopen.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

ResultListPage::ResultListPage(PageHost* host, const QStringList& headers, const QList<int>& widths,
                               QWidget* parent)
    : QWidget(parent), m_host(host), m_model(new ResultListModel(headers, this)),
      m_view(new ResultListView(this)), m_session(new SearchSession(*host->searchWorkers(), this))
{
    m_view->setModel(m_model);
    m_view->setColumnWidths(widths);
    buildStatusLine();
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            openInNewTab(Ansi::toUnicode(m_model->row(index.row()).caption));
    });
    connect(m_session, &SearchSession::rowFound, m_model, &ResultListModel::enqueue);
    connect(m_session, &SearchSession::progress, this,
            [this](const QByteArray& asking, int done, int total) {
                m_searchProgress->setRange(0, qMax(total, 1));
                m_searchProgress->setValue(done);
                if (!asking.isEmpty())
                    m_searchStatus->setText(
                        SearchStatus::progressText(QString::fromLatin1(asking), done, total));
            });
    connect(m_session, &SearchSession::finished, this, [this](const SearchOutcome& outcome) {
        m_host->setStatusText(StatusPanel::Finished, SearchDoneText);
        m_searchProgress->setValue(m_searchProgress->maximum());
        m_searchStatus->setText(SearchStatus::summary(outcome.engines));
        m_reportButton->setEnabled(true);
        emit searchRunningChanged(false);
        emit workerEnded();
    });
}

void ResultListPage::buildStatusLine()
{
    m_statusLine = new QWidget(this);
    m_statusLine->setObjectName(QStringLiteral("searchStatusLine"));
    m_searchStatus = new QLabel(m_statusLine);
    m_searchStatus->setObjectName(QStringLiteral("searchStatus"));
    m_searchStatus->setTextFormat(Qt::PlainText);
    m_searchProgress = new QProgressBar(m_statusLine);
    m_searchProgress->setObjectName(QStringLiteral("searchProgress"));
    m_searchProgress->setTextVisible(false);
    m_searchProgress->setFixedSize(120, 12);
    m_searchProgress->setValue(0);
    m_reportButton = new QToolButton(m_statusLine);
    m_reportButton->setObjectName(QStringLiteral("searchReport"));
    m_reportButton->setText(QStringLiteral("各引擎详情"));
    m_reportButton->setAutoRaise(true);
    m_reportButton->setEnabled(false);
    connect(m_reportButton, &QToolButton::clicked, this, &ResultListPage::showSearchReport);
    auto* layout = new QHBoxLayout(m_statusLine);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(m_searchProgress);
    layout->addWidget(m_searchStatus, 1);
    layout->addWidget(m_reportButton);
}

int ResultListPage::activeWorkers() const
{
    return m_session->isRunning() ? 1 : 0;
}

void ResultListPage::startWorker(const RosterEntry& entry, const QByteArray& keyword)
{
    m_model->clear();
    // The status bar speaks of this search only, and says it is done at its end.
    m_host->setStatusText(StatusPanel::Transfer, {});
    m_host->setStatusText(StatusPanel::Finished, {});
    m_reportButton->setEnabled(false);
    m_searchProgress->setValue(0);
    m_session->start(entry, keyword);
    emit searchRunningChanged(true);
}

void ResultListPage::stopSearch()
{
    m_session->stop();
}

bool ResultListPage::isSearching() const
{
    return m_session->isRunning();
}

void ResultListPage::showSearchReport()
{
    auto* dialog = new EngineReportDialog(QStringLiteral("各引擎的搜索结果"), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setSummary(m_searchStatus->text());
    dialog->setReports(m_session->reports());
    dialog->show();
}

const RosterEntry* ResultListPage::findWorker(const QByteArray& name)
{
    const RosterEntry* entry = Roster::byName(name);
    return entry ? entry : Roster::byCategory(name);
}

bool ResultListPage::startWorker(const QByteArray& name, const QByteArray& keyword)
{
    const RosterEntry* entry = findWorker(name);
    if (!entry)
        return false;
    startWorker(*entry, keyword);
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

void ResultListPage::openSelectedInNewTab()
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    if (!rows.isEmpty())
        openInNewTab(Ansi::toUnicode(m_model->row(rows.first().row()).caption));
}

void ResultListPage::openInNewTab(const QString& address)
{
    if (!ResultInfo::canOpen(address))
        return;
    m_host->showBrowser();
    m_host->openInNewTab(ResultInfo::trim(address));
}

void ResultListPage::openInDefaultBrowser(const QString& address)
{
    if (!ResultInfo::canOpen(address) || SystemOpen::openInDefaultBrowser(address))
        return;
    // Refused addresses stay quiet; a web address with nothing to open it is said.
    if (SystemOpen::webUrl(address).isValid())
        m_dialogs.message(this, SystemOpen::noBrowserText(address));
}
