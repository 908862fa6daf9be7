// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/ui/resultlistpage.h"

#include "browser/webview.h"
#include "platform/ansicodec.h"
#include "search/resultinfo.h"
#include "search/roster.h"
#include "search/searchsession.h"
#include "search/searchstatus.h"
#include "search/searchworkers.h"
#include "search/ui/enginereportdialog.h"
#include "search/ui/resultlistmodel.h"
#include "search/ui/resultlistview.h"
#include "settings/settingsstore.h"
#include "shell/pagehost.h"
#include "shell/systemopen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

// Provides the common result-list page: it owns the model, its view and a SearchSession, and wires
// the session's rowsFound to the model's queue, its progress to the bar and status label, and its
// end to the status line, report button and next-page button. Pages built with merge also get an
// order box and a next-page button in the status line. The status counts are refreshed on model
// changes only after a search and while no session runs. The open helpers pass an address through
// ResultInfo::canOpen and trim before handing it to the host or the system.
ResultListPage::ResultListPage(PageHost* host, const QStringList& headers, const QList<int>& widths,
                               QWidget* parent, bool merge)
    : QWidget(parent), m_host(host), m_model(new ResultListModel(headers, this, merge)),
      m_view(new ResultListView(this)), m_session(new SearchSession(*host->searchWorkers(), this))
{
    m_view->setModel(m_model);
    m_view->setColumnWidths(widths);
    m_view->installEventFilter(this);
    buildStatusLine();
    // Only merge pages create these controls; elsewhere m_nextPageButton stays null, which
    // updateNextPage and eventFilter check.
    if (merge) {
        m_nextPageButton = new QPushButton(QStringLiteral("下一页"), m_statusLine);
        m_nextPageButton->setObjectName(QStringLiteral("nextPage"));
        m_nextPageButton->setToolTip(QStringLiteral("向各引擎要下一页结果 (列表末尾按 PageDown)"));
        m_nextPageButton->setEnabled(false);
        connect(m_nextPageButton, &QPushButton::clicked, this, &ResultListPage::nextPage);
        m_orderBox = new QComboBox(m_statusLine);
        m_orderBox->setObjectName(QStringLiteral("resultOrder"));
        m_orderBox->addItem(QStringLiteral("按引擎"), int(MergedResults::Order::ByEngine));
        m_orderBox->addItem(QStringLiteral("按综合"), int(MergedResults::Order::Combined));
        m_orderBox->setToolTip(QStringLiteral("按引擎：各引擎的结果依次排列；"
                                              "按综合：多个引擎都找到的结果在前"));
        const int stored = Settings::Store().read(Settings::ResultOrder);
        // A stored 1 selects the second entry; any other value falls back to the first.
        m_orderBox->setCurrentIndex(stored == 1 ? 1 : 0);
        m_model->setOrder(MergedResults::Order(m_orderBox->currentData().toInt()));
        // activated fires only on a user choice, so the stored order is written only then.
        connect(m_orderBox, &QComboBox::activated, this, [this] {
            const int order = m_orderBox->currentData().toInt();
            m_model->setOrder(MergedResults::Order(order));
            Settings::Store().write(Settings::ResultOrder, order);
        });
        // Each widget is inserted before the last item of the line, the report button, giving
        // label, box, button, then report.
        auto* layout = static_cast<QHBoxLayout*>(m_statusLine->layout());
        layout->insertWidget(layout->count() - 1,
                             new QLabel(QStringLiteral("排序:"), m_statusLine));
        layout->insertWidget(layout->count() - 1, m_orderBox);
        layout->insertWidget(layout->count() - 1, m_nextPageButton);
    }
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            openInNewTab(Ansi::toUnicode(m_model->row(index.row()).caption));
    });
    connect(m_session, &SearchSession::rowsFound, m_model,
            qOverload<const EngineRows&>(&ResultListModel::enqueue));
    connect(m_session, &SearchSession::progress, this,
            [this](const QString& asking, int done, int total) {
                // A maximum of at least 1 keeps a total of 0 from giving a 0..0 range, which
                // QProgressBar shows as busy.
                m_searchProgress->setRange(0, qMax(total, 1));
                m_searchProgress->setValue(done);
                // An empty engine name keeps the previous text.
                if (!asking.isEmpty())
                    m_searchStatus->setText(SearchStatus::progressText(asking, done, total));
            });
    connect(m_session, &SearchSession::finished, this, [this] {
        m_host->setStatusText(StatusPanel::Finished, SearchDoneText);
        m_searchProgress->setValue(m_searchProgress->maximum());
        showSearchStatus();
        m_reportButton->setEnabled(true);
        updateNextPage();
        emit searchRunningChanged(false);
        emit workerEnded();
    });
    // Counts follow the rows that are still being taken in (a batch that only joins rows
    // already listed inserts nothing but changes them), and rows removed.
    const auto recount = [this] {
        // While a search runs the progress text owns the label, so counts are redrawn only after
        // it ends.
        if (m_searched && !m_session->isRunning())
            showSearchStatus();
    };
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, recount);
    connect(m_model, &QAbstractItemModel::dataChanged, this, recount);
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

void ResultListPage::showSearchStatus()
{
    const QList<EngineReport>& reports = m_session->reports();
    // Queued rows are counted too, so the figure does not lag behind rows still waiting for their
    // batch.
    m_searchStatus->setText(SearchStatus::statusLine(m_model->rowCount() + m_model->queued(),
                                                     m_model->mergedRows(), reports));
    QStringList details;
    for (const EngineReport& report : reports)
        if (!report.detail.isEmpty())
            details.append(report.displayName() + QStringLiteral(": ") + report.detail);
    m_searchStatus->setToolTip(details.join(QLatin1Char('\n')));
}

void ResultListPage::forgetSearch()
{
    m_searched = false;
    m_searchStatus->clear();
    m_searchStatus->setToolTip({});
    m_reportButton->setEnabled(false);
    m_searchProgress->setValue(0);
    updateNextPage();
}

void ResultListPage::updateNextPage()
{
    if (m_nextPageButton)
        m_nextPageButton->setEnabled(m_searched && m_session->canAskNextPage());
}

bool ResultListPage::nextPage()
{
    // When the session refuses, nothing on the page changes and false is returned.
    if (!m_session->nextPage())
        return false;
    m_searchProgress->setValue(0);
    updateNextPage();
    emit searchRunningChanged(true);
    return true;
}

void ResultListPage::removeSelectedRows()
{
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
        rows.append(index.row());
    m_model->removeRowList(rows);
}

bool ResultListPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Delete without modifiers removes the selected rows and is consumed, so the view does not
        // handle it too.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            removeSelectedRows();
            return true;
        }
        // PageDown on the last row asks for the next page on merge pages only; the key is consumed
        // even when nextPage returns false.
        if (key->key() == Qt::Key_PageDown && m_nextPageButton && m_model->rowCount() > 0 &&
            m_view->currentIndex().row() == m_model->rowCount() - 1) {
            nextPage();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

int ResultListPage::activeWorkers() const
{
    return m_session->isRunning() ? 1 : 0;
}

void ResultListPage::startWorker(const RosterEntry& entry, const QByteArray& keyword)
{
    // The list is emptied and m_searched set before the session starts, so counts that follow
    // cover only this search.
    m_model->clear();
    m_searched = true;
    // The status bar speaks of this search only, and says it is done at its end.
    m_host->setStatusText(StatusPanel::Transfer, {});
    m_host->setStatusText(StatusPanel::Finished, {});
    m_reportButton->setEnabled(false);
    m_searchProgress->setValue(0);
    m_session->start(entry, keyword);
    updateNextPage();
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
    // The dialog deletes itself when closed and shows the summary and reports as they were when it
    // opened.
    auto* dialog = new EngineReportDialog(QStringLiteral("各引擎的搜索结果"), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setSummary(m_searchStatus->text());
    dialog->setReports(m_session->reports());
    dialog->show();
}

const RosterEntry* ResultListPage::findWorker(const QByteArray& name)
{
    // The name is tried as a worker name first, then as a category.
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
    // Addresses that canOpen refuses are ignored; with no current view the browser is still shown
    // but nothing navigates.
    if (!ResultInfo::canOpen(address))
        return;
    m_host->showBrowser();
    if (WebView* view = m_host->currentView())
        view->navigate(ResultInfo::trim(address));
}

void ResultListPage::openSelectedInNewTab()
{
    const QModelIndexList rows = m_view->selectionModel()->selectedRows();
    // Only the first selected row is opened.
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
    // Nothing more happens when canOpen refuses or the system opened the address.
    if (!ResultInfo::canOpen(address) || SystemOpen::openInDefaultBrowser(address))
        return;
    // Refused addresses stay quiet; a web address with nothing to open it is said.
    if (SystemOpen::webUrl(address).isValid())
        m_dialogs.message(this, SystemOpen::noBrowserText(address));
}
