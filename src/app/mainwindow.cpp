// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "app/mainwindow.h"

#include "app/aboutdialog.h"
#include "app/confirmdialog.h"
#include "app/iconlegenddialog.h"
#include "browser/tabmanager.h"
#include "browser/ui/browsercommands.h"
#include "browser/ui/browserpage.h"
#include "browser/ui/downloadmanager.h"
#include "browser/ui/enginewebview.h"
#include "browser/ui/favoritespage.h"
#include "category/ui/auxsearchpage.h"
#include "category/ui/categorypage.h"
#include "category/ui/domainpage.h"
#include "linkcheck/ui/led.h"
#include "linkcheck/ui/linkcheckpage.h"
#include "linkcheck/ui/transferprogress.h"
#include "net/httpclient.h"
#include "platform/ansicodec.h"
#include "platform/appdir.h"
#include "platform/registry.h"
#include "platform/version.h"
#include "search/pagecharset.h"
#include "search/rulenotices.h"
#include "search/searchworkers.h"
#include "search/ui/fastsearchpage.h"
#include "search/ui/newspage.h"
#include "search/ui/resultspage.h"
#include "search/ui/selftestdialog.h"
#include "settings/settingsstore.h"
#include "settings/ui/optionsdialog.h"
#include "shell/fonts.h"
#include "shell/icons.h"
#include "spider/ui/imageresultspage.h"
#include "spider/ui/spiderpage.h"
#include "upgrade/ui/upgradedialog.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

// Adds a titled submenu under parent and gives it an object name, so it can be looked up by name;
// the parent menu owns it.
QMenu* submenu(QMenu* parent, const char* name, const QString& title)
{
    QMenu* menu = parent->addMenu(title);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

// m_workers is made from *m_clients, so m_clients has to be declared before m_workers in the
// class. Members initialise in declaration order, not in the order written here.
MainWindow::MainWindow(WebViewFactory* factory, QWidget* parent)
    : QMainWindow(parent), m_clients(std::make_unique<HttpClients>()),
      m_workers(std::make_unique<SearchWorkers>(*m_clients))
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Vantorin专业版 ( Vantorin 2002 professional ver%1 )")
                       .arg(programVersion()));
    setFont(Fonts::song());
    resize(743, 536);
    // Both closing questions go through m_ask: the one for the whole program in confirmClose and
    // the one for all tabs in buildPages. By default m_ask opens a ConfirmDialog and reports its
    // buttons and check box.
    m_ask = [this](const QString& caption, const QString& question, const QString& check) {
        return askWithConfirmDialog(caption, question, check);
    };
    // Without a factory, the window makes its own and keeps it in m_ownFactory. A factory passed
    // in is used as it is and is not taken over. The same pointer goes to the browser page and to
    // the image results page.
    if (!factory) {
        m_ownFactory = std::make_unique<EngineWebViewFactory>();
        factory = m_ownFactory.get();
    }

    // The order matters. buildPages puts m_mainToolBar and m_ledToolBar from buildToolbars into
    // its dock, and TransferProgress below needs m_progress and m_led. BrowserCommands and
    // loadSettings reach the browser page through tabManager. The lambdas in buildMenus read
    // m_leftPages and m_domainPage only when triggered, after buildPages has made them.
    buildMenus();
    buildToolbars();
    UpgradeDialog::installCommands(this);
    buildPages(factory);
    buildStatusBar();
    // TransferProgress drives the progress bar and the LED for each client bound to it, and writes
    // its texts into the status panels through the callback.
    auto* transfers = new TransferProgress(
        m_progress, m_led,
        [this](StatusPanel panel, const QString& text) { setStatusText(panel, text); }, this);
    // The quiet client shows no progress.
    for (HttpClientId id : HttpClients::All)
        if (HttpClient* client = m_clients->client(id); client->progressEvents())
            transfers->bind(client);
    // Made with the window as parent and not kept in a member, so it lives and dies with the
    // window.
    new BrowserCommands(this, m_browserPage, m_favoritesPage);
    loadSettings();
    OptionsDialog::installCommands(this);
    // What the searches find wrong in fastsearch.dat is said in the status bar.
    connect(PageCharset::notices(), &PageCharset::unknownCharset, this,
            [this](const QByteArray& section, const QByteArray& value) {
                // The section and the charset value arrive as bytes and are read as UTF-8. With
                // the window as context, the connection ends when the window is destroyed.
                setStatusText(StatusPanel::Message,
                              QStringLiteral("fastsearch.dat 中 [%1] 的 charset=%2 无法识别，"
                                             "已按网页声明的编码读取")
                                  .arg(QString::fromUtf8(section), QString::fromUtf8(value)));
            });
    connect(RuleNotices::instance(), &RuleNotices::faultyDefinition, this,
            [this](const QByteArray& section, const QString& fault) {
                // The message panel holds one text at a time, so a later notice or status text
                // replaces this one.
                setStatusText(StatusPanel::Message,
                              QStringLiteral("fastsearch.dat 中 [%1] 的定义有误，此引擎未搜索：%2")
                                  .arg(QString::fromUtf8(section), fault));
            });
}

// Creates the item, names it and sets a shortcut only when keys are given, then registers it under
// command in m_commands. Callers chain setCheckable and the like on what m_commands.add returns.
QAction* MainWindow::addCommand(QMenu* menu, Command command, const char* name, const QString& text,
                                const QKeySequence& keys)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    if (!keys.isEmpty())
        action->setShortcut(keys);
    return m_commands.add(command, action);
}

MainWindow::~MainWindow()
{
    // Views go before the window they live in.
    delete m_browserPage;
}

// Each topMenu call appends to m_menus, and menu(Menu) reads that list by the enum's value. The
// order of the topMenu calls below is therefore the order that menu() indexes.
void MainWindow::buildMenus()
{
    auto topMenu = [this](const char* name, const QString& title) {
        auto* menu = new QMenu(title, this);
        menu->setObjectName(QLatin1String(name));
        m_menus.append(menu);
        return menu;
    };

    QMenu* file = topMenu("menuFile", QStringLiteral("文件(&F)"));
    addCommand(file, Command::NewTab, "fileNewTab", QStringLiteral("新建页 Web Explorer"),
               QKeySequence(Qt::CTRL | Qt::Key_T));
    addCommand(file, Command::OpenLocation, "fileOpenLocation", QStringLiteral("打开Web Explorer"),
               QKeySequence(Qt::CTRL | Qt::Key_L));
    addCommand(file, Command::OpenRecords, "fileOpenRecords",
               QStringLiteral("打开Fast Search!记录"), QKeySequence(Qt::CTRL | Qt::Key_O));
    addCommand(file, Command::AppendRecords, "appendRecords",
               QStringLiteral("追加Fast Search!记录"));
    addCommand(file, Command::SaveRecords, "fileSaveRecords",
               QStringLiteral("保存Fast Search!记录"), QKeySequence(Qt::CTRL | Qt::Key_S));
    addCommand(file, Command::SavePage, "fileSaveWeb", QStringLiteral("保存Web Explorer"));
    addCommand(file, Command::SavePageAs, "fileSaveAs", QStringLiteral("另存Web Explorer"),
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file->addSeparator();
    addCommand(file, Command::Print, "filePrint", QStringLiteral("打印Web Explorer"),
               QKeySequence(Qt::CTRL | Qt::Key_P));
    addCommand(file, Command::PageSetup, "filePageSetup", QStringLiteral("页面设置Web Explorer"));
    file->addSeparator();
    addCommand(file, Command::CloseTab, "fileCloseCurrent",
               QStringLiteral("关闭当前页 Web Explorer"), QKeySequence(Qt::CTRL | Qt::Key_W));
    addCommand(file, Command::CloseAllTabs, "fileCloseAll",
               QStringLiteral("关闭所有页 Web Explorer"));
    file->addSeparator();
    addCommand(file, Command::PageProperties, "fileProperties",
               QStringLiteral("属性 Web Explorer"));
    // Only made checkable here; no handler is connected to it in this file.
    addCommand(file, Command::WorkOffline, "fileOffline", QStringLiteral("脱机工作"))
        ->setCheckable(true);
    // Exit closes the window, so it passes through closeEvent and its questions like any other
    // close.
    connect(addCommand(file, Command::Exit, "fileExit", QStringLiteral("退出"),
                       QKeySequence(Qt::CTRL | Qt::Key_Q)),
            &QAction::triggered, this, &QWidget::close);

    QMenu* edit = topMenu("menuEdit", QStringLiteral("编辑(&E)"));
    // Cut and Paste start disabled here, while Copy and Select All start enabled.
    addCommand(edit, Command::Cut, "editCut", QStringLiteral("剪切"),
               QKeySequence(Qt::CTRL | Qt::Key_X))
        ->setEnabled(false);
    addCommand(edit, Command::Copy, "editCopy", QStringLiteral("复制"),
               QKeySequence(Qt::CTRL | Qt::Key_C));
    addCommand(edit, Command::Paste, "editPaste", QStringLiteral("粘贴"),
               QKeySequence(Qt::CTRL | Qt::Key_V))
        ->setEnabled(false);
    edit->addSeparator();
    addCommand(edit, Command::SelectAll, "editSelectAll", QStringLiteral("全选"),
               QKeySequence(Qt::CTRL | Qt::Key_A));
    edit->addSeparator();
    addCommand(edit, Command::Find, "editFind", QStringLiteral("查找"),
               QKeySequence(Qt::CTRL | Qt::Key_F));

    QMenu* view = topMenu("menuView", QStringLiteral("查看(&V)"));
    QAction* toolbars =
        addCommand(view, Command::ShowToolbars, "viewToolbar", QStringLiteral("工具栏"));
    toolbars->setCheckable(true);
    toolbars->setChecked(true);
    // toggleToolbars decides from whether the main toolbar is hidden, not from the mark, and then
    // sets the mark to match.
    connect(toolbars, &QAction::triggered, this, &MainWindow::toggleToolbars);
    QAction* statusBar =
        addCommand(view, Command::ShowStatusBar, "viewStatusBar", QStringLiteral("状态栏"));
    statusBar->setCheckable(true);
    statusBar->setChecked(true);
    // Example: the bar is shown and the mark set. The click clears the mark, the next line sets it
    // again, and toggleStatusBar, seeing it set, hides the bar and clears the mark.
    connect(statusBar, &QAction::triggered, this, [this, statusBar] {
        statusBar->setChecked(!statusBar->isChecked()); // the handler sets the mark itself
        toggleStatusBar();
    });
    view->addSeparator();
    QMenu* goTo = submenu(view, "menuGoTo", QStringLiteral("Web Explorer 转到"));
    addCommand(goTo, Command::Back, "viewBack", QStringLiteral("后退 "),
               QKeySequence(Qt::ALT | Qt::Key_Left));
    addCommand(goTo, Command::Forward, "viewForward", QStringLiteral("向前"),
               QKeySequence(Qt::ALT | Qt::Key_Right));
    goTo->addSeparator();
    addCommand(goTo, Command::Home, "viewHome", QStringLiteral("主页"));
    addCommand(view, Command::Refresh, "viewRefresh", QStringLiteral("Web Explorer 刷新"),
               QKeySequence(Qt::Key_F5));
    addCommand(view, Command::Stop, "viewStop", QStringLiteral("Web Explorer 停止"));
    view->addSeparator();
    QMenu* textSize = submenu(view, "menuTextSize", QStringLiteral("Web Explorer 文字大小"));
    m_textSizeMenu = textSize;
    // The group is exclusive, so checking one level unchecks the others; Medium (level 2) starts
    // checked.
    auto* sizes = new QActionGroup(this);
    const struct
    {
        Command command;
        const char* name;
        const char* text;
        int level;
    } levels[] = {{Command::TextSizeLargest, "textSizeLargest", "最大", 4},
                  {Command::TextSizeLarger, "textSizeLarger", "较大", 3},
                  {Command::TextSizeMedium, "textSizeMedium", "中", 2},
                  {Command::TextSizeSmaller, "textSizeSmaller", "较小", 1},
                  {Command::TextSizeSmallest, "textSizeSmallest", "最小", 0}};
    for (const auto& level : levels) {
        QAction* action =
            addCommand(textSize, level.command, level.name, QString::fromUtf8(level.text));
        action->setCheckable(true);
        // The level, from 0 for smallest to 4 for largest, travels in the action's data.
        action->setData(level.level);
        action->setChecked(level.level == 2);
        sizes->addAction(action);
    }
    textSize->addSeparator();
    // Ctrl+= is added beside Ctrl++, so the key shared by = and + works without Shift.
    addCommand(textSize, Command::TextSizeUp, "textSizeUp", QStringLiteral("增大"),
               QKeySequence(Qt::CTRL | Qt::Key_Plus))
        ->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    addCommand(textSize, Command::TextSizeDown, "textSizeDown", QStringLiteral("减小"),
               QKeySequence(Qt::CTRL | Qt::Key_Minus));
    // Ctrl+0 goes on Medium after the loop, since the levels table carries no shortcuts.
    m_commands.find(Command::TextSizeMedium)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    QMenu* encoding = submenu(view, "menuEncoding", QStringLiteral("Web Explorer 编码"));
    addCommand(encoding, Command::EncodingGb, "encodingGb", QStringLiteral("简体中文"));
    addCommand(encoding, Command::EncodingBig5, "encodingBig5", QStringLiteral("繁体中文"));
    view->addSeparator();
    addCommand(view, Command::ViewSource, "viewSource", QStringLiteral("Web Explorer 源文件"));
    addCommand(view, Command::FullScreen, "viewFullScreen", QStringLiteral("全屏"),
               QKeySequence(Qt::Key_F11));

    QMenu* news = topMenu("menuNews", QStringLiteral("新闻资讯"));
    addCommand(news, Command::NewsFlash, "newsFlash", QStringLiteral("新闻快讯"));
    addCommand(news, Command::SportsNews, "newsSports", QStringLiteral("体育快报"));
    addCommand(news, Command::StockNews, "newsStock", QStringLiteral("股市快讯"));
    addCommand(news, Command::EntertainmentNews, "newsEntertainment",
               QStringLiteral("娱乐/电玩资讯"));

    QMenu* services = topMenu("menuServices", QStringLiteral("增值服务"));
    // Registering a domain only brings the domain page forward among the left pages.
    connect(
        addCommand(services, Command::RegisterDomain, "servicesDomain", QStringLiteral("域名申请")),
        &QAction::triggered, this, [this] { m_leftPages->setCurrentWidget(m_domainPage); });
    services->addSeparator();
    addCommand(services, Command::TextMessage, "servicesTextMessage", QStringLiteral("手机短信"));

    QMenu* options = topMenu("menuOptions", QStringLiteral("设置(&O)"));
    addCommand(options, Command::Options, "optionsOptions", QStringLiteral("Vantorin设置"));
    options->addSeparator();
    addCommand(options, Command::InternetOptions, "optionsInternet",
               QStringLiteral("Internet选项"));
    options->addSeparator();
    addCommand(options, Command::Upgrade, "optionsUpgrade", QStringLiteral("在线升级"));

    QMenu* favorites = topMenu("menuFavorites", QStringLiteral("收藏(&A)"));
    m_favoritesMenu = favorites;
    addCommand(favorites, Command::AddFavorite, "favAdd", QStringLiteral("添加到收藏夹"),
               QKeySequence(Qt::CTRL | Qt::Key_D));
    addCommand(favorites, Command::OrganizeFavorites, "favOrganize", QStringLiteral("整理收藏夹"));

    QMenu* help = topMenu("menuHelp", QStringLiteral("帮助(&H)"));
    addCommand(help, Command::HelpTopics, "helpTopics", QStringLiteral("帮助主题"));
    addCommand(help, Command::ProductHomePage, "helpHomePage", QStringLiteral("软件主页"));
    connect(
        addCommand(help, Command::EngineSelfTest, "engineSelfTestMenu", QStringLiteral("引擎自检")),
        &QAction::triggered, this, [this] {
            // Deletes itself when closed, and each use of the command opens another one.
            auto* dialog = new SelfTestDialog(*m_clients, this);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->show();
            dialog->start();
        });
    help->addSeparator();
    connect(addCommand(help, Command::About, "helpAbout", QStringLiteral("关于本软件")),
            &QAction::triggered, this, &MainWindow::showAbout);

    // The menu is not the window's menu bar: a band of flat buttons drops its menus down.
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("menuBand"));
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(2, 1, 2, 1);
    m_toolBarMenu = new QToolBar(band);
    m_toolBarMenu->setObjectName(QStringLiteral("menuToolBar"));
    m_toolBarMenu->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bandLayout->addWidget(m_toolBarMenu);
    bandLayout->addStretch(1);
    // Each menu gets a flat button that drops the menu down as soon as it is pressed, with the
    // arrow mark hidden. The button's name is band_ followed by the menu's name.
    for (QMenu* menu : std::as_const(m_menus)) {
        auto* button = new QToolButton(m_toolBarMenu);
        button->setObjectName(QStringLiteral("band_") + menu->objectName());
        button->setText(menu->title());
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setAutoRaise(true);
        button->setMinimumSize(55, 20);
        button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        m_toolBarMenu->addWidget(button);
        // Shortcuts of the items work without the menus being open.
        addActions(menu->actions());
        // This goes one level down, which reaches the Go To, text size and encoding submenus.
        // Items of a deeper submenu would get no working shortcut while the menus are closed.
        for (QAction* sub : menu->actions())
            if (sub->menu())
                addActions(sub->menu()->actions());
    }
    // The band takes the place of the menu bar at the top of the window.
    setMenuWidget(band);
}

void MainWindow::buildToolbars()
{
    m_mainToolBar = new QToolBar(this);
    m_mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_mainToolBar->setIconSize(QSize(32, 32));
    m_mainToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_mainToolBar->setMovable(false);
    // Each button is an action with a drawn 32-pixel tile, the toolbar's icon size, and is
    // registered in m_commands like the menu items.
    auto button = [this](Command command, const char* name, const QString& text,
                         const QString& glyph, QRgb color) {
        QAction* action = m_mainToolBar->addAction(Icons::glyph(glyph, QColor(color)), text);
        action->setObjectName(QLatin1String(name));
        return m_commands.add(command, action);
    };
    button(Command::ToolbarOpenRecords, "toolOpenRecords", QStringLiteral("打 开"),
           QStringLiteral("开"), 0x3a7bd5);
    button(Command::ToolbarSaveRecords, "toolSaveRecords", QStringLiteral("保 存"),
           QStringLiteral("存"), 0x37474f);
    m_mainToolBar->addSeparator();
    button(Command::ToolbarSearch, "toolSearch", QStringLiteral("搜 索"), QStringLiteral("搜"),
           0xe65100);
    m_mainToolBar->addSeparator();
    button(Command::ToolbarTextMessage, "toolTextMessage", QStringLiteral("手机短信"),
           QStringLiteral("信"), 0x2e7d32);
    button(Command::ToolbarFullScreen, "toolFullScreen", QStringLiteral("全 屏"),
           QStringLiteral("全"), 0x00838f);
    // Only the info panel and About buttons get handlers here.
    connect(button(Command::ToolbarInfoPanel, "toolInfoPanel", QStringLiteral("信息栏"),
                   QStringLiteral("栏"), 0x6a1b9a),
            &QAction::triggered, this, &MainWindow::toggleInfoPanel);
    m_mainToolBar->addSeparator();
    button(Command::ToolbarOptions, "toolOptions", QStringLiteral("设 置"), QStringLiteral("设"),
           0x546e7a);
    button(Command::ToolbarUpgrade, "toolUpgrade", QStringLiteral("在线升级"), QStringLiteral("升"),
           0xc62828);
    m_mainToolBar->addSeparator();
    button(Command::ToolbarHelp, "toolHelp", QStringLiteral("帮 助"), QStringLiteral("?"),
           0x1565c0);
    connect(button(Command::ToolbarAbout, "toolAbout", QStringLiteral("关 于"), QStringLiteral("i"),
                   0x8d6e63),
            &QAction::triggered, this, &MainWindow::showAbout);

    // A separate bar, so that buildPages can push the LED to the right end of the dock with a
    // stretch between it and the main toolbar.
    m_ledToolBar = new QToolBar(this);
    m_ledToolBar->setObjectName(QStringLiteral("ledToolBar"));
    m_ledToolBar->setMovable(false);
    m_led = new Led(m_ledToolBar);
    m_led->setObjectName(QStringLiteral("led"));
    m_ledToolBar->addWidget(m_led);
}

// Builds from top to bottom: the toolbar dock, the caption strip, then a splitter. The splitter
// holds the left pages under rows of buttons and the right pages with their tabs at the bottom.
void MainWindow::buildPages(WebViewFactory* factory)
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* dock = new QWidget(central);
    dock->setObjectName(QStringLiteral("toolDock"));
    auto* dockLayout = new QHBoxLayout(dock);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    dockLayout->setSpacing(0);
    dockLayout->addWidget(m_mainToolBar);
    dockLayout->addStretch(1);
    dockLayout->addWidget(m_ledToolBar);
    layout->addWidget(dock);

    auto* strip = new QLabel(QStringLiteral("Vantorin - 让你网络搜索更轻松!"), central);
    strip->setObjectName(QStringLiteral("productStrip"));
    // Twelve pixels clip the Chinese glyphs of the caption.
    strip->setFixedHeight(16);
    strip->setFont(Fonts::song());
    strip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    strip->setStyleSheet(
        QStringLiteral("QLabel { background: #808080; color: white; padding-left: 4px; }"));
    layout->addWidget(strip);

    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_splitter->setObjectName(QStringLiteral("pageSplitter"));
    m_splitter->setHandleWidth(5);
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter, 1);

    // The left pages: several rows of tabs above them.
    auto* left = new QWidget(m_splitter);
    left->setObjectName(QStringLiteral("leftPanel"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    auto* tabRows = new QWidget(left);
    tabRows->setObjectName(QStringLiteral("leftPageButtons"));
    auto* grid = new QGridLayout(tabRows);
    grid->setContentsMargins(1, 1, 1, 0);
    grid->setSpacing(1);
    // The tab bar is hidden because the grid of buttons above stands in for it.
    m_leftPages = new QTabWidget(left);
    m_leftPages->setObjectName(QStringLiteral("leftPages"));
    m_leftPages->tabBar()->hide();
    m_leftPages->setDocumentMode(true);
    leftLayout->addWidget(tabRows);
    leftLayout->addWidget(m_leftPages, 1);

    m_fastSearchPage = new FastSearchPage(this);
    m_categoryPage = new CategoryPage(this);
    m_spiderPage = new SpiderPage(this);
    m_auxSearchPage = new AuxSearchPage(this);
    m_domainPage = new DomainPage(this);
    m_favoritesPage = new FavoritesPage(this);
    const struct
    {
        QWidget* page;
        const char* name;
        const char* caption;
        const char* glyph;
        QRgb color;
    } leftPages[] = {{m_fastSearchPage, "fastSearchPage", "快速搜索", "搜", 0xe65100},
                     {m_categoryPage, "categoryPage", "分类搜索", "类", 0x1565c0},
                     {m_spiderPage, "spiderPage", "网际蜘蛛", "蛛", 0x4e342e},
                     {m_auxSearchPage, "auxSearchPage", "辅助搜索", "辅", 0x2e7d32},
                     {m_domainPage, "domainPage", "域名申请", "域", 0x6a1b9a},
                     {m_favoritesPage, "favoritesPage", "收藏夹", "藏", 0xc62828}};
    // Button ids equal the tab indices, and three buttons go in each row. Index 4 lands in row 1,
    // column 1, so the six pages make two rows.
    auto* tabButtons = new QButtonGroup(tabRows);
    for (const auto& page : leftPages) {
        page.page->setObjectName(QLatin1String(page.name));
        const QIcon icon = Icons::glyph(QString::fromUtf8(page.glyph), QColor(page.color), 16);
        const int index = m_leftPages->addTab(page.page, icon, QString::fromUtf8(page.caption));
        auto* button = new QToolButton(tabRows);
        button->setObjectName(QStringLiteral("leftPageButton%1").arg(index));
        button->setText(QString::fromUtf8(page.caption));
        button->setIcon(icon);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tabButtons->addButton(button, index);
        grid->addWidget(button, index / 3, index % 3);
    }
    // Matches tab 0, which is current once the first tab has been added.
    tabButtons->button(0)->setChecked(true);
    // Clicks switch the page here. The next connection checks the matching button when the page
    // changes any other way, for example through showPage or the domain command.
    connect(tabButtons, &QButtonGroup::idClicked, m_leftPages, &QTabWidget::setCurrentIndex);
    connect(m_leftPages, &QTabWidget::currentChanged, tabButtons, [tabButtons](int index) {
        if (QAbstractButton* button = tabButtons->button(index))
            button->setChecked(true);
    });

    m_rightPages = new QTabWidget(m_splitter);
    m_rightPages->setObjectName(QStringLiteral("rightPages"));
    m_rightPages->setTabPosition(QTabWidget::South);
    m_resultsPage = new ResultsPage(this);
    // Made without a parent; addTab below puts it in the right tab widget. The destructor deletes
    // it before the window's children go.
    m_browserPage = new BrowserPage(factory);
    m_newsPage = new NewsPage(this);
    m_imageResultsPage = new ImageResultsPage(this);
    m_imageResultsPage->setViewFactory(factory);
    m_imageResultsPage->followScans(m_spiderPage);
    m_fastSearchPage->setResultLists(m_resultsPage, m_newsPage);
    // Not added to any tab here. The results page reaches it through setLinkCheckPage and two
    // signals: one asks for a check, the other changes the address and also clears the page's
    // labels.
    m_linkCheckPage = new LinkCheckPage;
    m_resultsPage->setLinkCheckPage(m_linkCheckPage);
    connect(m_resultsPage, &ResultsPage::checkLinkRequested, m_linkCheckPage,
            &LinkCheckPage::showAndCheck);
    connect(m_resultsPage, &ResultsPage::checkAddressChanged, m_linkCheckPage,
            [page = m_linkCheckPage](const QByteArray& address) {
                page->setAddress(address);
                page->resetLabels();
            });
    const struct
    {
        QWidget* page;
        const char* name;
        const char* caption;
    } rightPages[] = {{m_resultsPage, "resultsPage", "Fast Search!"},
                      {m_browserPage, "browserPage", "Web Explorer "},
                      {m_newsPage, "newsPage", "新闻资讯"},
                      {m_imageResultsPage, "imageResultsPage", "图片搜索"}};
    for (const auto& page : rightPages) {
        page.page->setObjectName(QLatin1String(page.name));
        m_rightPages->addTab(page.page, QString::fromUtf8(page.caption));
    }

    // The left side never narrows below 120 pixels, and with collapsing turned off the splitter
    // cannot hide it either.
    left->setMinimumWidth(120);
    // When the window is resized, the left side keeps its width and the right side takes the whole
    // change.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // The 743 is the width from resize in the constructor: 233 for the left side, 5 for the handle
    // and 505 for the right side.
    m_splitter->setSizes({233, 743 - 233 - 5});
    setCentralWidget(central);

    // Closing all tabs asks through m_ask, and the answer's two flags are handed on as the tab
    // manager's answer. The store callback writes the ask flag to the CloseAll setting.
    TabManager* tabs = m_browserPage->tabManager();
    tabs->setConfirmCloseAll([this] {
        const AskAnswer answer =
            m_ask(QStringLiteral("关闭所有页"), QStringLiteral("这样做会关闭所有页，你确定吗？"),
                  QStringLiteral("我已经知道啦，请以后别问了！"));
        return TabManager::CloseAllAnswer{answer.accepted, answer.dontAskAgain};
    });
    tabs->setStoreAskOnCloseAll([](bool ask) { Settings::Store().write(Settings::CloseAll, ask); });
    connect(tabs, &TabManager::statusTextChanged, this,
            [this](const QString& text) { setStatusText(StatusPanel::Message, text); });
    // Double clicks and middle clicks on the tab strip are handled in eventFilter.
    m_browserPage->tabStrip()->installEventFilter(this);
}

// Builds a fixed 150x20 holder for the progress bar, then four sunken labels kept in m_panels in
// order. setStatusText and statusText reach them with int(panel) - 1, so panel value 1 is the
// first label.
void MainWindow::buildStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    m_statusBar->setSizeGripEnabled(true);
    setStatusBar(m_statusBar);

    auto* panel0 = new QWidget(m_statusBar);
    panel0->setFixedSize(150, 20);
    m_progress = new QProgressBar(panel0);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setGeometry(1, 2, 150, 16);
    m_progress->setTextVisible(false);
    m_progress->setValue(0);
    m_statusBar->addWidget(panel0);

    const int widths[] = {240, 200, 100, 100};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(m_statusBar);
        label->setObjectName(QStringLiteral("statusPanel%1").arg(i + 1));
        // The message panel takes the room left over (a spider's live counts are long), and a
        // long text never widens the window.
        if (i == 0) {
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            label->setMinimumWidth(widths[i]);
        } else
            label->setFixedWidth(widths[i]);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        // Stretch 1 on the first label gives it whatever width the three fixed labels leave.
        m_statusBar->addWidget(label, i == 0 ? 1 : 0);
        m_panels.append(label);
    }
    // The last panel keeps the version text.
    m_panels.last()->setText(QStringLiteral("Vantorin Pro ") + programVersion());
}

// Reads the settings once, at construction. Start pages are only collected here; they open when
// the browser first starts.
void MainWindow::loadSettings()
{
    m_categoryFile = std::make_unique<IniFile>(AppDir::filePath(QStringLiteral("websearch.dat")));
    m_blankPagePath = AppDir::filePath(QStringLiteral("blank.htm"));
    m_windowsUserName = Registry::windowsUserName();
    const Settings::Store store;
    m_startGroup = store.readStartGroup(m_windowsUserName);

    const Settings::Values settings = store.readAll();
    m_askOnExit = settings.closeApp;
    setAskOnCloseAll(settings.closeAll);
    // Only the state is set here; showAtStart shows the window maximized or normal according to
    // it.
    if (settings.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    tabManager()->setBlankPagePath(m_blankPagePath);
    // The stored start pages are bytes in the local ANSI code page and become QStrings here;
    // startBrowser opens them.
    for (const QByteArray& page : Settings::startPagesToOpen(m_startGroup))
        m_startPages.append(Ansi::toUnicode(page));
    // The web engine and its helper processes start when the browser is first wanted: its
    // page comes to the front or an address is opened.
    connect(m_rightPages, &QTabWidget::currentChanged, this, [this] {
        // Covers the first switch to the browser tab; on later switches startBrowser returns at
        // once.
        if (m_rightPages->currentWidget() == m_browserPage)
            startBrowser();
    });

    ListAppearance look;
    // A size no list can show (an old file's 400 pt) reads as the default.
    look.font =
        Fonts::stored(settings.fontName, settings.fontSize, settings.fontItalic, settings.fontBold);
    look.detailFont = Fonts::stored(settings.fontName2, settings.fontSize2, settings.fontItalic2,
                                    settings.fontBold2);
    look.urlColor = colorFromBgr(settings.urlColor);
    look.background = colorFromBgr(settings.mainpanColor);
    setListAppearance(look);

    // Without useProxy no proxy is set. With it, only the FollowA client gets the proxy, and the
    // other clients are left as they are.
    if (settings.useProxy) {
        ProxySettings proxy;
        proxy.server = Ansi::toUnicode(settings.proxyServer);
        proxy.port = settings.proxyPort;
        proxy.user = Ansi::toUnicode(settings.proxyUsername);
        proxy.password = Ansi::toUnicode(settings.proxyPassword);
        m_clients->client(HttpClientId::FollowA)->setProxy(proxy);
    }
    m_fastSearchPage->setFocus();
}

// Looks in the window's own commands first, then in the browser, results, news and favorites
// pages, and the first match wins. When all the others miss, the favorites page's answer is
// returned as it is.
QAction* MainWindow::command(Command command) const
{
    if (QAction* action = m_commands.find(command))
        return action;
    if (m_browserPage)
        if (QAction* action = m_browserPage->command(command))
            return action;
    if (m_resultsPage)
        if (QAction* action = m_resultsPage->command(command))
            return action;
    if (m_newsPage)
        if (QAction* action = m_newsPage->command(command))
            return action;
    if (m_favoritesPage)
        return m_favoritesPage->command(command);
    return nullptr;
}

// The text size menu is kept apart from m_menus. Any other value indexes m_menus, and value()
// gives nullptr for an index past its end.
QMenu* MainWindow::menu(Menu which) const
{
    if (which == Menu::TextSize)
        return m_textSizeMenu;
    return m_menus.value(int(which));
}

// Runs once. The flag is set before any work, so a call made while the first tab is being built
// returns at once. std::exchange empties m_startPages, so each start page opens a single time.
void MainWindow::startBrowser()
{
    if (m_browserStarted)
        return;
    m_browserStarted = true;
    TabManager* tabs = tabManager();
    tabs->buildFirstTab();
    for (const QString& page : std::exchange(m_startPages, {}))
        tabs->openInNewTab(page);
}

void MainWindow::openInNewTab(const QString& url)
{
    startBrowser();
    tabManager()->openInNewTab(url);
}

void MainWindow::openInBlankTab(const QString& url)
{
    startBrowser();
    tabManager()->openInBlankTab(url);
}

// Asking for the current view starts the web engine if it has not started yet.
WebView* MainWindow::currentView()
{
    startBrowser();
    return tabManager()->currentView();
}

void MainWindow::showBrowser()
{
    m_rightPages->setCurrentWidget(m_browserPage);
}

// A page in neither tab widget is ignored; the right side is checked first.
void MainWindow::showPage(QWidget* page)
{
    if (m_rightPages->indexOf(page) >= 0)
        m_rightPages->setCurrentWidget(page);
    else if (m_leftPages->indexOf(page) >= 0)
        m_leftPages->setCurrentWidget(page);
}

// Any list other than News shows the results page.
void MainWindow::showResultList(ResultList list)
{
    showPage(list == ResultList::News ? static_cast<QWidget*>(m_newsPage) : m_resultsPage);
}

QString MainWindow::typedKeyword() const
{
    return m_fastSearchPage->keywordBox()->currentText();
}

QMenu* MainWindow::keywordFormMenu() const
{
    return m_fastSearchPage->keywordFormMenu();
}

KeywordForm MainWindow::keywordForm() const
{
    return m_fastSearchPage->keywordForm();
}

// As in showResultList, only News goes to the news page and every other list starts on the results
// page; the page's answer is returned.
bool MainWindow::startWorker(ResultList list, const QByteArray& worker, const QByteArray& keyword)
{
    ResultListPage* page =
        list == ResultList::News ? static_cast<ResultListPage*>(m_newsPage) : m_resultsPage;
    return page->startWorker(worker, keyword);
}

// Hides the whole left panel, the page buttons as well as the pages.
void MainWindow::hideInfoPanel()
{
    m_leftPages->parentWidget()->hide();
}

void MainWindow::showStatusBar()
{
    m_statusBar->show();
}

TabManager* MainWindow::tabManager() const
{
    return m_browserPage->tabManager();
}

bool MainWindow::askOnCloseAll() const
{
    return tabManager()->askOnCloseAll();
}

void MainWindow::setAskOnCloseAll(bool on)
{
    tabManager()->setAskOnCloseAll(on);
}

// No range check: panel must map to 1 to 4, the four labels made in buildStatusBar.
void MainWindow::setStatusText(StatusPanel panel, const QString& text)
{
    m_panels.at(int(panel) - 1)->setText(text);
}

QString MainWindow::statusText(StatusPanel panel) const
{
    return m_panels.at(int(panel) - 1)->text();
}

// Stored first, then emitted. A receiver added later with watchListAppearance gets only the
// changes made after it connects.
void MainWindow::setListAppearance(const ListAppearance& look)
{
    m_listAppearance = look;
    emit listAppearanceChanged(look);
}

void MainWindow::watchListAppearance(QObject* receiver,
                                     std::function<void(const ListAppearance&)> apply)
{
    // The receiver is the connection's context, so apply stops being called once the receiver is
    // destroyed.
    connect(this, &MainWindow::listAppearanceChanged, receiver, std::move(apply));
}

MainWindow::AskAnswer MainWindow::askWithConfirmDialog(const QString& caption,
                                                       const QString& question,
                                                       const QString& check)
{
    // Modal: exec blocks until a button is pressed, and the dialog lives on the stack, destroyed
    // on return.
    ConfirmDialog form(this);
    form.setTexts(caption, question, check);
    const bool ok = form.exec() == QDialog::Accepted;
    return {ok, form.dontAskBox()->isChecked()};
}

void MainWindow::showAtStart()
{
    // A window not marked maximized by loadSettings is just shown. A maximized one first takes the
    // screen's available area as its geometry.
    if (!(windowState() & Qt::WindowMaximized)) {
        show();
        return;
    }
    if (QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

// Returns true at once when asking is off, and then saves nothing. When the question is accepted,
// it stores whether to ask again and whether the window is maximized. Cancel saves nothing and
// keeps the program open.
bool MainWindow::confirmClose()
{
    if (!m_askOnExit)
        return true;
    const AskAnswer answer =
        m_ask(QStringLiteral("关闭浏览器"), QStringLiteral("这样做会关闭Vantorin，你确定吗？"),
              QStringLiteral("我知道啦，以后请别问了！"));
    if (!answer.accepted)
        return false;
    const Settings::Store store;
    store.write(Settings::CloseApp, !answer.dontAskAgain);
    store.write(Settings::Maximized, isMaximized());
    return true;
}

// Status tips are taken over here and never reach QMainWindow. Example: the panel says "done"; a
// tip "Open" saves "done" and shows "Open"; a tip "Save" then replaces it without saving again;
// the empty tip on leaving puts "done" back.
bool MainWindow::event(QEvent* event)
{
    if (event->type() != QEvent::StatusTip)
        return QMainWindow::event(event);
    // The status bar's own message would hide every panel.
    const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    if (!tip.isEmpty()) {
        if (!m_hintShown)
            m_textUnderHint = statusText(StatusPanel::Message);
        m_hintShown = true;
        setStatusText(StatusPanel::Message, tip);
    } else if (m_hintShown) {
        m_hintShown = false;
        setStatusText(StatusPanel::Message, m_textUnderHint);
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Running downloads are asked about last: going on downloading keeps the program open.
    DownloadManager* downloads = findChild<DownloadManager*>();
    // && stops at the first refusal, so downloads are asked about only after the close itself is
    // confirmed. Without a download manager, the close needs only confirmClose.
    if (confirmClose() && (!downloads || downloads->confirmQuit()))
        event->accept();
    else
        event->ignore();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A left double click anywhere on the tab strip closes the current tab and is consumed.
    if (watched == m_browserPage->tabStrip() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        tabManager()->closeCurrentTab();
        return true;
    }
    // A middle click closes the tab under the pointer, as in other browsers.
    if (watched == m_browserPage->tabStrip() && event->type() == QEvent::MouseButtonRelease) {
        const auto* click = static_cast<QMouseEvent*>(event);
        const int index = m_browserPage->tabStrip()->tabAt(click->position().toPoint());
        // A middle release outside any tab (index -1), or a release of another button, goes on to
        // QMainWindow.
        if (click->button() == Qt::MiddleButton && index >= 0) {
            tabManager()->closeTabAt(index);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Modal; the dialog is destroyed when exec returns.
void MainWindow::showAbout()
{
    AboutDialog box(this);
    box.exec();
}

// The dialog shows itself and deletes itself on close, so no pointer is kept and each call opens a
// new one.
void MainWindow::showIconLegend()
{
    new IconLegendDialog(this);
}

void MainWindow::toggleToolbars()
{
    // Both bars follow the main toolbar: if it is hidden both are shown, otherwise both are
    // hidden. The menu mark is then set to match.
    const bool visible = m_mainToolBar->isHidden();
    m_mainToolBar->setVisible(visible);
    m_ledToolBar->setVisible(visible);
    command(Command::ShowToolbars)->setChecked(visible);
}

void MainWindow::toggleStatusBar()
{
    QAction* check = command(Command::ShowStatusBar);
    // The item's mark, not the bar, says what to do (full screen shows the bar, not the mark).
    if (check->isChecked()) {
        m_statusBar->hide();
        check->setChecked(false);
    } else {
        m_browserPage->tabStrip()->hide();
        m_statusBar->show();
        m_browserPage->tabStrip()->show();
        check->setChecked(true);
    }
}

void MainWindow::toggleInfoPanel()
{
    QWidget* panel = m_leftPages->parentWidget();
    // Flips the left panel's visibility; hideInfoPanel hides the same widget.
    panel->setVisible(panel->isHidden());
}
