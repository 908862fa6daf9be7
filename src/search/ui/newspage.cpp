// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/ui/newspage.h"

#include "search/resultinfo.h"
#include "search/ui/resultlistmodel.h"
#include "search/ui/resultlistview.h"
#include "shell/linklabel.h"
#include "shell/pagehost.h"

#include <QAction>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Backs the news page: a result list with five fixed columns, a pane under the list that shows the
// selected row's address and title, and a context menu that opens that address in the built-in or
// the default browser. Selecting a row fills the pane through showNewsItem, and both menu actions
// read their address back from the link label, so they act on the last row shown. The host's four
// news-digest commands each start a named worker through startDigest, which shows this page and
// hands the name to the base page's startWorker.
const QStringList kHeaders = {QStringLiteral("网址(URL):"), QStringLiteral("资讯主题:"),
                              QStringLiteral("其它:"), QStringLiteral("搜索引擎"),
                              QStringLiteral("::")};
// Pixel widths of the columns, one per entry of kHeaders and in the same order.
const QList<int> kWidths = {200, 250, 150, 100, 60};

} // namespace

NewsPage::NewsPage(PageHost* host, QWidget* parent)
    : ResultListPage(host, kHeaders, kWidths, parent)
{
    m_view->setObjectName(QStringLiteral("newsList"));
    m_view->setShowGrid(true);

    m_newsMenu = new QMenu(this);
    m_newsMenu->setObjectName(QStringLiteral("newsMenu"));
    QAction* browse =
        m_commands.add(Command::NewsOpen, m_newsMenu->addAction(QStringLiteral("快速浏览网址")));
    browse->setObjectName(QStringLiteral("newsOpen"));
    QAction* system = m_commands.add(Command::NewsOpenInDefaultBrowser,
                                     m_newsMenu->addAction(QStringLiteral("启动默认浏览器浏览")));
    system->setObjectName(QStringLiteral("newsOpenInDefaultBrowser"));
    connect(browse, &QAction::triggered, this, &NewsPage::openNewsInBrowser);
    connect(system, &QAction::triggered, this, &NewsPage::openNewsInDefaultBrowser);

    m_newsUrlLink = new LinkLabel(QStringLiteral("about:blank"), this);
    m_newsUrlLink->setObjectName(QStringLiteral("newsAddress"));
    m_newsTitle = new QLabel(QStringLiteral("Title:"), this);
    m_newsTitle->setObjectName(QStringLiteral("newsTitle"));
    // Plain text, so a title holding tags is shown as it stands.
    m_newsTitle->setTextFormat(Qt::PlainText);
    auto* urlLine = new QHBoxLayout;
    auto* urlHeading = new QLabel(QStringLiteral("URL :"), this);
    urlHeading->setObjectName(QStringLiteral("newsAddressHeading"));
    urlLine->addWidget(urlHeading);
    urlLine->addWidget(m_newsUrlLink, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(2);
    layout->addWidget(m_view, 1);
    layout->addWidget(statusLine());
    layout->addLayout(urlLine);
    layout->addWidget(m_newsTitle);

    // Only the first index of the newly selected range is shown; a change that only deselects
    // leaves the pane as it was.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.isEmpty())
                    showNewsItem(selected.indexes().first().row());
            });
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_newsMenu->popup(m_view->viewport()->mapToGlobal(pos)); });

    // Binds host commands to this page's handlers; a command the host does not have (null action)
    // is skipped.
    const struct
    {
        Command command;
        void (NewsPage::*handler)();
    } menu[] = {{Command::NewsFlash, &NewsPage::showNewsFlash},
                {Command::StockNews, &NewsPage::showStockNews},
                {Command::EntertainmentNews, &NewsPage::showGameNews},
                {Command::SportsNews, &NewsPage::showSportsNews}};
    for (const auto& item : menu)
        if (QAction* action = m_host->command(item.command))
            connect(action, &QAction::triggered, this, item.handler);
}

// The page is shown before the name is looked up, so it comes to the front even when startWorker
// returns false for an unknown name.
bool NewsPage::startDigest(const QByteArray& name)
{
    m_host->showPage(this);
    return startWorker(name);
}

void NewsPage::showNewsItem(int row)
{
    // Guards against a row index that no longer exists in the model.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const ResultInfo::NewsInfo info = ResultInfo::newsInfo(m_model->row(row));
    m_newsUrlLink->setCaption(info.url);
    m_newsUrlLink->setUrl(info.url);
    m_newsTitle->setText(info.title);
}

void NewsPage::openNewsInBrowser()
{
    openInBrowser(m_newsUrlLink->url());
}

void NewsPage::openNewsInDefaultBrowser()
{
    openInDefaultBrowser(m_newsUrlLink->url());
}

void NewsPage::showNewsFlash()
{
    startDigest("csearcherNew");
}

void NewsPage::showStockNews()
{
    startDigest("csearcherGSKX");
}

void NewsPage::showGameNews()
{
    startDigest("csearcherYlNew");
}

void NewsPage::showSportsNews()
{
    startDigest("csearcherSPNew");
}
