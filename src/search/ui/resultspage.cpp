#include "search/ui/resultspage.h"

#include "app/icons.h"
#include "app/tform1.h"
#include "category/auxhosts.h"
#include "linkcheck/ui/linkcheckpage.h"
#include "search/recordfile.h"
#include "search/textops.h"
#include "search/ui/fastsearchpage.h"
#include "search/ui/linklabel.h"
#include "search/ui/resultinfo.h"
#include "search/ui/resultlistmodel.h"
#include "search/ui/resultlistview.h"
#include "search/ui/systemopen.h"

#include <QAction>
#include <QComboBox>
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

const QStringList kHeaders = {QStringLiteral("URL"),      QStringLiteral("Title"),
                              QStringLiteral("Search"),   QString(),
                              QStringLiteral("Contents"), QStringLiteral(":::")};
const QList<int> kWidths = {200, 230, 100, 30, 260, 30};
constexpr int EngineColumn = 2;
constexpr int MarkerColumn = 3;
constexpr int ContentsColumn = 4;

QLabel* plainLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

ResultsPage::ResultsPage(Tform1* main, QWidget* parent)
    : ResultListPage(main, kHeaders, kWidths, parent)
{
    m_view->setObjectName(QStringLiteral("listview"));
    m_view->setMarkupColumns({EngineColumn, MarkerColumn});
    m_view->setDetailColumn(ContentsColumn);

    buildToolbar();
    buildMenu();
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("resultsSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_view);
    splitter->addWidget(buildInfoBar());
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
                if (!selected.isEmpty())
                    listviewSelectItem(selected.indexes().first().row());
            });
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_pmemu->popup(m_view->viewport()->mapToGlobal(pos)); });
    connect(m_view, &ResultListView::linkClicked, this,
            [](const QString& href) { SystemOpen::openInDefaultBrowser(href); });
    connect(m_main, &Tform1::listAppearanceChanged, this, &ResultsPage::setAppearance);

    if (QAction* open = m_main->action(QStringLiteral("TBItem6")))
        connect(open, &QAction::triggered, this, &ResultsPage::FastSearch1Click);
    if (QAction* open = m_main->action(QStringLiteral("FastSearch1")))
        connect(open, &QAction::triggered, this, &ResultsPage::FastSearch1Click);
    if (QAction* save = m_main->action(QStringLiteral("TBItem2")))
        connect(save, &QAction::triggered, this, &ResultsPage::FastSearch2Click);
    if (QAction* save = m_main->action(QStringLiteral("FastSearch2")))
        connect(save, &QAction::triggered, this, &ResultsPage::FastSearch2Click);
}

void ResultsPage::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const struct
    {
        const char* name;
        const char* caption;
        const char* hint;
        int image;
    } items[] = {{"TBItem19", "快速浏览", "快速浏览网址", 6},
                 {"defopen2", "默认浏览", "用系统默认浏览器浏览网址", 7},
                 {"showxx", "详细显示", "简要/详细显示搜索信息", 3},
                 {"TBItem16", "信息栏", "打开/关闭信息栏", 4},
                 {"TBItem17", "链接检查", "检查网址的有效性", 5},
                 {"options", "设置", "Vantorin系统设置", 9},
                 {"TBItem20", "图标帮助", "所有图标介绍", 8}};
    for (const auto& item : items) {
        QAction* action =
            m_toolbar->addAction(Icons::legendImage(item.image), QString::fromUtf8(item.caption));
        action->setObjectName(QLatin1String(item.name));
        action->setToolTip(QString::fromUtf8(item.hint));
        action->setStatusTip(QString::fromUtf8(item.hint));
    }
    auto find = [this](const char* name) {
        return m_toolbar->findChild<QAction*>(QLatin1String(name));
    };
    connect(find("TBItem19"), &QAction::triggered, this, &ResultsPage::TBItem19Click);
    connect(find("defopen2"), &QAction::triggered, this, &ResultsPage::defopen2Click);
    connect(find("showxx"), &QAction::triggered, this, &ResultsPage::showxxClick);
    connect(find("TBItem16"), &QAction::triggered, this, &ResultsPage::TBItem16Click);
    connect(find("TBItem20"), &QAction::triggered, m_main, &Tform1::showIconLegend);
}

void ResultsPage::buildMenu()
{
    m_pmemu = new QMenu(this);
    m_pmemu->setObjectName(QStringLiteral("pmemu"));
    auto item = [this](const char* name, const char* caption) {
        QAction* action = m_pmemu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QLatin1String(name));
        return action;
    };
    connect(item("MenuItem1", "快速浏览查看"), &QAction::triggered, this,
            &ResultsPage::TBItem19Click);
    connect(item("defopen", "用默认浏览器打开"), &QAction::triggered, this,
            &ResultsPage::defopen2Click);
    m_pmemu->addSeparator();
    m_n44 = item("n44", "显示/关闭信息栏");
    m_n44->setCheckable(true);
    m_n44->setChecked(true);
    connect(m_n44, &QAction::triggered, this, &ResultsPage::TBItem16Click);
    item("N5", "检查网址的有效性");
    m_pmemu->addSeparator();
    m_n77 = item("n77", "详细显示信息");
    m_n77->setCheckable(true);
    m_n88 = item("n88", "默认显示信息");
    m_n88->setCheckable(true);
    m_n88->setChecked(true);
    m_pmemu->setDefaultAction(m_n88);
    connect(m_n77, &QAction::triggered, this, &ResultsPage::showxxClick);
    connect(m_n88, &QAction::triggered, this, &ResultsPage::showxxClick);
}

QWidget* ResultsPage::buildInfoBar()
{
    m_pagelm = new QTabWidget(this);
    m_pagelm->setObjectName(QStringLiteral("pagelm"));
    m_pagelm->setTabPosition(QTabWidget::South);

    auto* info = new QWidget(m_pagelm);
    info->setObjectName(QStringLiteral("TabSheet8"));
    m_urlLabel1 = new LinkLabel(QStringLiteral("about:blank"), info);
    m_urlLabel1->setObjectName(QStringLiteral("UrlLabel1"));
    m_label2 = plainLabel("Label2", QStringLiteral("Title:"), info);
    m_memo = new QPlainTextEdit(info);
    m_memo->setObjectName(QStringLiteral("memo"));
    m_memo->setReadOnly(true);
    auto* grid = new QGridLayout(info);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(2);
    grid->addWidget(plainLabel("Label1", QStringLiteral("URL :"), info), 0, 0);
    grid->addWidget(m_urlLabel1, 0, 1);
    grid->addWidget(m_label2, 1, 0, 1, 2);
    grid->addWidget(m_memo, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    m_pagelm->addTab(info, QStringLiteral("信息栏"));

    m_linkCheck = new LinkCheckPage(m_main, m_pagelm);
    m_linkCheck->setObjectName(QStringLiteral("TabSheet9"));
    m_pagelm->addTab(m_linkCheck, QStringLiteral("链接检查"));

    auto* firewall = new QWidget(m_pagelm);
    firewall->setObjectName(QStringLiteral("TabSheet13"));
    auto* text = plainLabel("Label8",
                            QStringLiteral("为了您上网的安全，建议您安装并启用软件防火墙，"
                                           "防止恶意程序和黑客通过网络入侵您的电脑。"),
                            firewall);
    text->setWordWrap(true);
    auto* download = new LinkLabel(QStringLiteral("下载软件防火墙"), firewall);
    download->setObjectName(QStringLiteral("UrlLabel4"));
    download->setUrl(QLatin1String(AuxHosts::HomePage) + QStringLiteral("firewall/"));
    auto* firewallLayout = new QVBoxLayout(firewall);
    firewallLayout->setContentsMargins(6, 4, 6, 4);
    firewallLayout->addWidget(text);
    firewallLayout->addWidget(download, 0, Qt::AlignLeft);
    firewallLayout->addStretch(1);
    m_pagelm->addTab(firewall, QStringLiteral("软件防火墙"));
    return m_pagelm;
}

void ResultsPage::setAppearance(const ListAppearance& look)
{
    m_view->setFont(look.font);
    m_view->setDetailFont(look.detailFont);
    m_model->setUrlColor(look.urlColor);
    m_view->setBackground(look.background);
    if (look.detailColor.isValid())
        m_view->setDetailColor(look.detailColor);
}

void ResultsPage::listviewSelectItem(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const ResultRow& selected = m_model->row(row);
    const ResultInfo::ListInfo info = ResultInfo::listInfo(selected);
    m_urlLabel1->setCaption(info.url);
    m_urlLabel1->setUrl(info.url);
    m_linkCheck->setAddress(TextOps::trim(selected.caption));
    m_label2->setText(info.title);
    QString memo = info.memo;
    m_memo->setPlainText(memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_linkCheck->resetLabels();
}

void ResultsPage::TBItem19Click()
{
    openInBrowser(m_urlLabel1->url());
}

void ResultsPage::defopen2Click()
{
    openInDefaultBrowser(m_urlLabel1->url());
}

void ResultsPage::showxxClick()
{
    const bool show = !m_view->detailShown();
    m_view->setDetailShown(show);
    m_n77->setChecked(show);
    m_n88->setChecked(!show);
}

void ResultsPage::TBItem16Click()
{
    const bool visible = m_pagelm->isHidden();
    m_pagelm->setVisible(visible);
    m_n44->setChecked(visible);
}

bool ResultsPage::openRecordFile(const QString& path)
{
    RecordList read = m_model->readTarget();
    QString error;
    const bool ok = RecordFile::open(read, path, &error);
    m_model->appendRecords(std::move(read));
    if (!ok)
        m_dialogs.error(this, error);
    return ok;
}

bool ResultsPage::saveRecordFile(const QString& name)
{
    m_model->flush();
    QString error;
    if (RecordFile::save(m_model->recordList(), name, &error) == RecordFile::SaveResult::Failed) {
        m_dialogs.error(this, error);
        return false;
    }
    return true;
}

void ResultsPage::FastSearch1Click()
{
    const QString path = m_dialogs.openFileName(this, OpenFilter);
    if (!path.isEmpty())
        openRecordFile(path);
}

void ResultsPage::FastSearch2Click()
{
    const QString proposed = m_main->fastSearchPage()->edit1()->currentText();
    const QString chosen = m_dialogs.saveFileName(this, proposed, SaveFilter);
    if (!chosen.isEmpty())
        saveRecordFile(chosen);
}
