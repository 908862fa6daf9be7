// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/ui/resultspage.h"

#include "category/auxhosts.h"
#include "platform/ansicodec.h"
#include "search/recordcheck.h"
#include "search/recordfile.h"
#include "search/resultinfo.h"
#include "search/searchsession.h"
#include "search/textops.h"
#include "search/ui/resultlistmodel.h"
#include "search/ui/resultlistview.h"
#include "shell/icons.h"
#include "shell/linklabel.h"
#include "shell/pagehost.h"
#include "shell/systemopen.h"
#include "shell/widgets.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Six columns: 0 holds the address shown as a link, 2 and 3 are mark-up, 4 feeds the detail line.
// kWidths gives their widths in pixels in the same order.
const QStringList kHeaders = {QStringLiteral("URL"),      QStringLiteral("Title"),
                              QStringLiteral("Search"),   QString(),
                              QStringLiteral("Contents"), QStringLiteral(":::")};
// The engine column holds several engines' names for a row they all found.
const QList<int> kWidths = {200, 230, 170, 30, 260, 30};
constexpr int EngineColumn = 2;
constexpr int MarkerColumn = 3;
constexpr int ContentsColumn = 4;

} // namespace

// Passing true for merge makes this the main list: rows of one address merge, and there is
// ordering and a next page.
ResultsPage::ResultsPage(PageHost* host, QWidget* parent)
    : ResultListPage(host, kHeaders, kWidths, parent, true)
{
    m_view->setObjectName(QStringLiteral("resultList"));
    m_view->setMarkupColumns({EngineColumn, MarkerColumn});
    m_view->setLinkColumn(0);
    m_view->setDetailColumn(ContentsColumn);

    // The toolbar and menu must be built before buildInfoBar, which connects the two link-check
    // commands they register; if those were missing, command() would return null.
    buildToolbar();
    buildMenu();
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("resultsSplitter"));
    splitter->setChildrenCollapsible(false);
    auto* list = new QWidget(splitter);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    listLayout->addWidget(m_view, 1);
    listLayout->addWidget(statusLine());
    splitter->addWidget(list);
    splitter->addWidget(buildInfoBar());
    // The list takes any height the window gains, while the info bar keeps its share; they start
    // at 400 and 130 pixels.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({400, 130});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(splitter, 1);

    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // Only the first selected row is shown, which with single selection is the only
                // one. A selection that is only cleared leaves the info bar showing the last row.
                if (!selected.isEmpty())
                    showResultItem(selected.indexes().first().row());
            });
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_listMenu->popup(m_view->viewport()->mapToGlobal(pos)); });
    connect(m_view, &ResultListView::linkClicked, this,
            [this](const QString& href) { ResultListPage::openInDefaultBrowser(href); });
    m_host->watchListAppearance(this, [this](const ListAppearance& look) { setAppearance(look); });

    // The host may not have every command, so a missing one is skipped.
    for (Command open : {Command::ToolbarOpenRecords, Command::OpenRecords})
        if (QAction* action = m_host->command(open))
            connect(action, &QAction::triggered, this, qOverload<>(&ResultsPage::openRecordFile));
    if (QAction* action = m_host->command(Command::AppendRecords))
        connect(action, &QAction::triggered, this, &ResultsPage::appendRecordFile);
    // Rows a search brings, and rows removed, are what a save would keep.
    connect(session(), &SearchSession::rowsFound, this, [this] { m_unsaved = true; });
    // m_unsaved is set again here; it is cleared only by a save that does not fail or by opening a
    // file that replaces the list.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { m_unsaved = true; });
    for (Command save : {Command::ToolbarSaveRecords, Command::SaveRecords})
        if (QAction* action = m_host->command(save))
            connect(action, &QAction::triggered, this, qOverload<>(&ResultsPage::saveRecordFile));
}

void ResultsPage::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("resultsToolBar"));
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each entry gives the command, the action's object name, its caption, its tooltip and status
    // tip, and its index in Icons::legendImage. Each action is registered in m_commands so that
    // command() finds it.
    const struct
    {
        Command command;
        const char* name;
        const char* caption;
        const char* hint;
        int image;
    } items[] = {
        {Command::ResultsOpen, "resultsOpen", "快速浏览", "快速浏览网址", 6},
        {Command::ResultsOpenInDefaultBrowser, "resultsOpenInDefaultBrowser", "默认浏览",
         "用系统默认浏览器浏览网址", 7},
        {Command::ResultsDetails, "resultsDetails", "详细显示", "简要/详细显示搜索信息", 3},
        {Command::ResultsInfoBar, "resultsInfoBar", "信息栏", "打开/关闭信息栏", 4},
        {Command::ResultsCheckLink, "resultsCheckLink", "链接检查", "检查网址的有效性", 5},
        {Command::ResultsOptions, "resultsOptions", "设置", "Vantorin系统设置", 9},
        {Command::ResultsIconLegend, "resultsIconLegend", "图标帮助", "所有图标介绍", 8}};
    for (const auto& item : items) {
        QAction* action =
            m_toolbar->addAction(Icons::legendImage(item.image), QString::fromUtf8(item.caption));
        action->setObjectName(QLatin1String(item.name));
        action->setToolTip(QString::fromUtf8(item.hint));
        action->setStatusTip(QString::fromUtf8(item.hint));
        m_commands.add(item.command, action);
    }
    connect(command(Command::ResultsOpen), &QAction::triggered, this,
            qOverload<>(&ResultsPage::openInBrowser));
    connect(command(Command::ResultsOpenInDefaultBrowser), &QAction::triggered, this,
            qOverload<>(&ResultsPage::openInDefaultBrowser));
    connect(command(Command::ResultsDetails), &QAction::triggered, this,
            &ResultsPage::toggleDetails);
    connect(command(Command::ResultsInfoBar), &QAction::triggered, this,
            &ResultsPage::toggleInfoBar);
    connect(command(Command::ResultsIconLegend), &QAction::triggered, this,
            [this] { m_host->showIconLegend(); });
}

void ResultsPage::buildMenu()
{
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("listMenu"));
    // Adds a menu entry and registers it under its command; the returned action is the one
    // connected or set up below.
    auto item = [this](Command command, const char* name, const char* caption) {
        QAction* action = m_listMenu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QLatin1String(name));
        return m_commands.add(command, action);
    };
    connect(item(Command::ListOpen, "listOpen", "快速浏览查看"), &QAction::triggered, this,
            qOverload<>(&ResultsPage::openInBrowser));
    connect(item(Command::ListOpenInDefaultBrowser, "listOpenInDefaultBrowser", "用默认浏览器打开"),
            &QAction::triggered, this, qOverload<>(&ResultsPage::openInDefaultBrowser));
    connect(item(Command::ListOpenInNewTab, "listOpenInNewTab", "在新标签页中打开"),
            &QAction::triggered, this, &ResultsPage::openSelectedInNewTab);
    m_listMenu->addSeparator();
    m_infoBarAction = item(Command::ListInfoBar, "listInfoBar", "显示/关闭信息栏");
    m_infoBarAction->setCheckable(true);
    // Checked at the start because the info bar starts out shown.
    m_infoBarAction->setChecked(true);
    connect(m_infoBarAction, &QAction::triggered, this, &ResultsPage::toggleInfoBar);
    item(Command::ListCheckLink, "listCheckLink", "检查网址的有效性");
    QAction* remove = item(Command::ListRemove, "removeRows", "删除");
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, &ResultsPage::removeSelectedRows);
    m_listMenu->addSeparator();
    m_detailedInfoAction = item(Command::ListDetailed, "listDetailed", "详细显示信息");
    m_detailedInfoAction->setCheckable(true);
    m_defaultInfoAction = item(Command::ListBrief, "listBrief", "默认显示信息");
    m_defaultInfoAction->setCheckable(true);
    m_defaultInfoAction->setChecked(true);
    // The brief action is the menu's default action.
    m_listMenu->setDefaultAction(m_defaultInfoAction);
    connect(m_detailedInfoAction, &QAction::triggered, this, &ResultsPage::toggleDetails);
    // Both actions call toggleDetails, which flips the view and sets both check marks to match, so
    // exactly one of them stays checked.
    connect(m_defaultInfoAction, &QAction::triggered, this, &ResultsPage::toggleDetails);
}

QWidget* ResultsPage::buildInfoBar()
{
    m_infoTabs = new QTabWidget(this);
    m_infoTabs->setObjectName(QStringLiteral("infoTabs"));
    m_infoTabs->setTabPosition(QTabWidget::South);

    auto* info = new QWidget(m_infoTabs);
    info->setObjectName(QStringLiteral("infoPage"));
    m_urlLink = new LinkLabel(QStringLiteral("about:blank"), info);
    m_urlLink->setObjectName(QStringLiteral("infoAddress"));
    m_titleLabel = Widgets::plainLabel("infoTitle", QStringLiteral("Title:"), info);
    m_details = new QPlainTextEdit(info);
    m_details->setObjectName(QStringLiteral("infoDetails"));
    m_details->setReadOnly(true);
    // Row 0 holds the heading and the address link, and rows 1 and 2 span both columns; column 1
    // takes the extra width.
    auto* grid = new QGridLayout(info);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(2);
    grid->addWidget(Widgets::plainLabel("infoAddressHeading", QStringLiteral("URL :"), info), 0, 0);
    grid->addWidget(m_urlLink, 0, 1);
    grid->addWidget(m_titleLabel, 1, 0, 1, 2);
    grid->addWidget(m_details, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    m_infoTabs->addTab(info, QStringLiteral("信息栏"));
    // A new search shows nothing of the previous list.
    connect(this, &ResultListPage::searchRunningChanged, this, [this](bool running) {
        if (running)
            clearInfoBar();
    });

    // The link check page comes from the window (setLinkCheckPage) and stands here.
    for (Command check : {Command::ListCheckLink, Command::ResultsCheckLink})
        connect(command(check), &QAction::triggered, this, &ResultsPage::checkLinkRequested);

    auto* firewall = new QWidget(m_infoTabs);
    firewall->setObjectName(QStringLiteral("firewallPage"));
    auto* text = Widgets::plainLabel("firewallText",
                                     QStringLiteral("为了您上网的安全，建议您安装并启用软件防火墙，"
                                                    "防止恶意程序和黑客通过网络入侵您的电脑。"),
                                     firewall);
    text->setWordWrap(true);
    auto* download = new LinkLabel(QStringLiteral("下载软件防火墙"), firewall);
    download->setObjectName(QStringLiteral("firewallLink"));
    // The download address is AuxHosts::HomePage followed by "firewall/".
    download->setUrl(QLatin1String(AuxHosts::HomePage) + QStringLiteral("firewall/"));
    auto* firewallLayout = new QVBoxLayout(firewall);
    firewallLayout->setContentsMargins(6, 4, 6, 4);
    firewallLayout->addWidget(text);
    firewallLayout->addWidget(download, 0, Qt::AlignLeft);
    firewallLayout->addStretch(1);
    m_infoTabs->addTab(firewall, QStringLiteral("软件防火墙"));
    return m_infoTabs;
}

void ResultsPage::setLinkCheckPage(QWidget* page)
{
    page->setObjectName(QStringLiteral("linkCheckPage"));
    // The tab is inserted at LinkCheckTab among the tabs buildInfoBar made, so this must come
    // after construction.
    m_infoTabs->insertTab(LinkCheckTab, page, QStringLiteral("链接检查"));
}

void ResultsPage::setAppearance(const ListAppearance& look)
{
    m_view->setFont(look.font);
    m_view->setDetailFont(look.detailFont);
    m_model->setUrlColor(look.urlColor);
    m_view->setBackground(look.background);
    // An invalid colour leaves the detail colour as it was; the other fields are always applied.
    if (look.detailColor.isValid())
        m_view->setDetailColor(look.detailColor);
}

void ResultsPage::showResultItem(int row)
{
    // Rows out of range are ignored, so a stale row number changes nothing.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const ResultRow& selected = m_model->row(row);
    const ResultInfo::ListInfo info = ResultInfo::listInfo(selected);
    m_urlLink->setCaption(info.url);
    m_urlLink->setUrl(info.url);
    m_titleLabel->setText(info.title);
    QString memo = info.memo;
    // What the other engines that found the address said about it.
    const QList<MergedResults::Source>& sources = m_model->entry(row).sources;
    // Starts at the second source. Each further engine adds a blank line, then its cell 1 stripped
    // after a ">", a colon and its trimmed cell 0, then a line break and its cell 3. So a row
    // three engines found gets two such blocks.
    for (qsizetype i = 1; i < sources.size(); ++i) {
        const ResultRow& other = sources.at(i).row;
        memo += QStringLiteral("\r\n\r\n") +
                Ansi::toUnicode(TextOps::strip(">" + other.cells.value(1))).trimmed() +
                QStringLiteral(": ") + Ansi::toUnicode(TextOps::trim(other.cells.value(0))) +
                QStringLiteral("\r\n") + Ansi::toUnicode(other.cells.value(3));
    }
    // CRLF pairs become LF before the text is set into the plain-text box.
    m_details->setPlainText(memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    emit checkAddressChanged(TextOps::trim(selected.caption));
}

void ResultsPage::clearInfoBar()
{
    m_urlLink->setCaption(QStringLiteral("about:blank"));
    // An empty address makes openInBrowser and openInDefaultBrowser do nothing until another row
    // is chosen.
    m_urlLink->setUrl({});
    m_titleLabel->setText(QStringLiteral("Title:"));
    m_details->clear();
    emit checkAddressChanged({});
}

void ResultsPage::openInBrowser()
{
    // Opens the address the info bar shows, which is the last row selected, not one read from the
    // selection again.
    ResultListPage::openInBrowser(m_urlLink->url());
}

void ResultsPage::openInDefaultBrowser()
{
    ResultListPage::openInDefaultBrowser(m_urlLink->url());
}

void ResultsPage::toggleDetails()
{
    const bool show = !m_view->detailShown();
    m_view->setDetailShown(show);
    m_detailedInfoAction->setChecked(show);
    m_defaultInfoAction->setChecked(!show);
}

void ResultsPage::toggleInfoBar()
{
    // Shows the bar if it is hidden and hides it otherwise, keeping the menu's check mark in step.
    const bool visible = m_infoTabs->isHidden();
    m_infoTabs->setVisible(visible);
    m_infoBarAction->setChecked(visible);
}

bool ResultsPage::openRecordFile(const QString& path, bool append)
{
    RecordList read = m_model->readTarget();
    QString error;
    const bool ok = RecordFile::open(read, path, &error);
    // A file with no readable record leaves the list untouched and returns false. The message
    // names the path when the read itself went well; otherwise it is the read's error.
    if (!RecordCheck::anyRecord(read.rows)) {
        m_dialogs.error(
            this,
            ok ? QStringLiteral("%1 中没有可读的记录，未打开。").arg(QDir::toNativeSeparators(path))
               : error);
        return false;
    }
    // Replacing the list stops any running search and clears the status line before the new rows
    // go in; appending keeps both.
    if (!append) {
        stopSearch();
        m_model->clear();
        forgetSearch();
    }
    m_model->appendRecords(std::move(read));
    if (!append)
        m_unsaved = false;
    // A read that failed partway still adds the records it got, then reports the error and returns
    // false.
    if (!ok)
        m_dialogs.error(this, error);
    return ok;
}

bool ResultsPage::saveRecordFile(const QString& name)
{
    // Flushed first so that recordList holds every row before it is saved.
    m_model->flush();
    QString error;
    const RecordList& list = m_model->recordList();
    switch (RecordFile::save(list, name, &error)) {
    case RecordFile::SaveResult::Failed:
        m_dialogs.error(this, error);
        return false;
    case RecordFile::SaveResult::Saved:
        // Names the file from saveFileName, so the message shows the name actually written, which
        // may differ from name.
        m_dialogs.message(this, QStringLiteral("已保存 %1 条记录到 %2")
                                    .arg(list.rows.size())
                                    .arg(QDir::toNativeSeparators(RecordFile::saveFileName(name))));
        break;
    case RecordFile::SaveResult::NothingToSave:
        break;
    }
    // Reached for Saved and NothingToSave; only Failed keeps m_unsaved set.
    m_unsaved = false;
    return true;
}

void ResultsPage::openRecordFile()
{
    // Confirmation is asked for only when unsaved rows are on screen; refusing leaves everything
    // as it is.
    if (m_unsaved && m_model->rowCount() > 0 &&
        !m_dialogs.ask(this,
                       QStringLiteral("当前的搜索结果尚未保存，打开记录将替换它们。继续吗？")))
        return;
    const QString path = m_dialogs.openFileName(this, OpenFilter);
    // An empty path means the file dialog was cancelled.
    if (!path.isEmpty())
        openRecordFile(path, false);
}

void ResultsPage::appendRecordFile()
{
    // Appending keeps the current rows, so no confirmation is asked for.
    const QString path = m_dialogs.openFileName(this, OpenFilter);
    if (!path.isEmpty())
        openRecordFile(path, true);
}

void ResultsPage::saveRecordFile()
{
    // The keyword typed in the host is offered as the file name.
    const QString proposed = m_host->typedKeyword();
    const QString chosen = m_dialogs.saveFileName(this, proposed, SaveFilter);
    if (!chosen.isEmpty())
        saveRecordFile(chosen);
}
