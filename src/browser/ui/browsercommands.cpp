#include "browser/ui/browsercommands.h"

#include "app/mainwindow.h"
#include "browser/addressinput.h"
#include "browser/favorites.h"
#include "browser/tabmanager.h"
#include "browser/ui/addfavoritedialog.h"
#include "browser/ui/addressbox.h"
#include "browser/ui/browserpage.h"
#include "browser/ui/downloadmanager.h"
#include "browser/ui/downloadswindow.h"
#include "browser/ui/enginewebview.h"
#include "browser/ui/favoritesmenu.h"
#include "browser/ui/favoritespage.h"
#include "browser/ui/findbar.h"
#include "browser/ui/notice.h"
#include "browser/ui/organizefavoritesdialog.h"
#include "browser/ui/pagepropertiesdialog.h"
#include "browser/ui/openlocationdialog.h"
#include "platform/ansicodec.h"
#include "platform/appdir.h"
#include "platform/ini.h"
#include "platform/registry.h"
#include "search/engines.h"
#include "settings/ui/optionsdialog.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStatusBar>
#include <QTabBar>
#include <QWebEnginePage>

BrowserCommands::BrowserCommands(MainWindow* main) : QObject(main), m_main(main)
{
    setObjectName(QStringLiteral("browserCommands"));
    m_message = [this](const QString& caption, const QString& text) {
        showNotice(m_main, text, caption);
    };

    const struct
    {
        const char* name;
        void (BrowserCommands::*slot)();
    } commands[] = {
        {"Tbback", &BrowserCommands::back},
        {"viewBack", &BrowserCommands::back},
        {"PMeutabBack", &BrowserCommands::back},
        {"Tbforward", &BrowserCommands::forward},
        {"viewForward", &BrowserCommands::forward},
        {"PMeutabForward", &BrowserCommands::forward},
        {"TBItem10", &BrowserCommands::stop},
        // The strip menu's "停止" has always switched offline work, like "脱机工作".
        {"PMeutabStop", &BrowserCommands::toggleOffline},
        {"TBItem9", &BrowserCommands::refresh},
        {"PMeutabRefresh", &BrowserCommands::refresh},
        {"editCut", &BrowserCommands::cut},
        {"editCopy", &BrowserCommands::copy},
        {"editSelectAll", &BrowserCommands::selectAll},
        {"editFind", &BrowserCommands::find},
        {"fileSaveAs", &BrowserCommands::saveAs},
        {"filePrint", &BrowserCommands::print},
        {"filePageSetup", &BrowserCommands::pageSetup},
        {"fileProperties", &BrowserCommands::properties},
        {"viewSource", &BrowserCommands::viewSource},
        {"meuInternet", &BrowserCommands::internetOptions},
        {"viewFullScreen", &BrowserCommands::toggleFullScreen},
        {"TBItem3", &BrowserCommands::toggleFullScreen},
        {"TBItem4", &BrowserCommands::toggleFullScreen},
        {"fileOpenLocation", &BrowserCommands::openLocation},
        {"favAdd", &BrowserCommands::addFavorite},
        {"TBItem1", &BrowserCommands::addFavorite},
        {"favAddPage", &BrowserCommands::addFavorite},
        {"favOrganize", &BrowserCommands::organizeFavorites},
        {"fileCloseCurrent", &BrowserCommands::closeCurrentTab},
        {"fileCloseAll", &BrowserCommands::closeAllTabs},
    };
    for (const auto& command : commands)
        connectAction(command.name, command.slot);

    // The item's check mark is the state: a click flips it, then every view follows.
    if (QAction* offline = m_main->action(QStringLiteral("fileOffline")))
        connect(offline, &QAction::triggered, this, [this](bool on) { applyOffline(on); });
    if (QMenu* sizes = m_main->findChild<QMenu*>(QStringLiteral("menuTextSize")))
        for (QAction* action : sizes->actions())
            connect(action, &QAction::triggered, this,
                    [this, action] { setTextSize(action->data().toInt()); });

    BrowserPage* page = m_main->browserPage();
    m_findBar = new FindBar(page);
    page->layout()->addWidget(m_findBar);
    m_findBar->setView(view());
    m_downloads = new DownloadManager(m_main);
    watchDownloads(view());
    if (QAction* list = m_main->action(QStringLiteral("browserDownloads")))
        connect(list, &QAction::triggered, this, [this] {
            m_downloads->window()->show();
            m_downloads->window()->raise();
        });
    connect(m_main->tabManager(), &TabManager::currentViewChanged, this, [this](WebView* view) {
        watchDownloads(view);
        m_findBar->setView(view);
        // A tab opened during offline work is offline as well.
        if (view && offline())
            view->setOffline(true);
    });

    // The menu lists the folder as it is whenever it opens, so changes made elsewhere show.
    if (QMenu* menu = m_main->menu(QStringLiteral("menuFavorites")))
        connect(menu, &QMenu::aboutToShow, this, &BrowserCommands::listFavorites);

    AddressBox* box = page->addressBox();
    connect(box, &AddressBox::addressEntered, this, &BrowserCommands::goToAddress);
    loadAddressHistory();

    rebuildMenu();
}

BrowserCommands::~BrowserCommands() = default;

WebView* BrowserCommands::view() const
{
    return m_main->currentView();
}

void BrowserCommands::watchDownloads(WebView* view)
{
    // Only views on the web engine download; a profile is taken once.
    if (auto* engine = qobject_cast<EngineWebView*>(view); engine && engine->page())
        m_downloads->watch(engine->page()->profile());
}

void BrowserCommands::connectAction(const char* name, void (BrowserCommands::*slot)())
{
    if (QAction* action = m_main->action(QLatin1String(name)))
        connect(action, &QAction::triggered, this, slot);
}

void BrowserCommands::showMessage(const QString& text)
{
    m_message(QStringLiteral("提示信息"), text);
}

void BrowserCommands::back()
{
    if (WebView* v = view())
        v->goBack();
}

void BrowserCommands::forward()
{
    if (WebView* v = view())
        v->goForward();
}

void BrowserCommands::stop()
{
    if (WebView* v = view())
        v->stop();
}

void BrowserCommands::refresh()
{
    if (WebView* v = view())
        v->refresh();
}

void BrowserCommands::closeCurrentTab()
{
    m_main->tabManager()->deleteweb();
}

void BrowserCommands::closeAllTabs()
{
    m_main->tabManager()->closeAll();
}

void BrowserCommands::setTextSize(int level)
{
    if (level < 0 || level > 4)
        return;
    if (QMenu* sizes = m_main->findChild<QMenu*>(QStringLiteral("menuTextSize")))
        for (QAction* action : sizes->actions())
            if (action->data().toInt() == level)
                action->setChecked(true);
    if (WebView* v = view())
        v->execCommand(WebView::TextSize, level);
}

void BrowserCommands::cut()
{
    if (WebView* v = view())
        v->execCommand(WebView::Cut);
}

void BrowserCommands::copy()
{
    if (WebView* v = view())
        v->execCommand(WebView::Copy);
}

void BrowserCommands::selectAll()
{
    if (WebView* v = view())
        v->execCommand(WebView::SelectAll);
}

void BrowserCommands::find()
{
    m_main->showBrowserPage();
    m_findBar->setView(view());
    m_findBar->open();
}

QStringList BrowserCommands::saveFilters()
{
    return {QStringLiteral("网页，全部 (*.htm *.html)"),
            QStringLiteral("Web 档案，单一文件 (*.mht *.mhtml)"),
            QStringLiteral("网页，仅 HTML (*.htm *.html)")};
}

WebView::SaveFormat BrowserCommands::saveFormatFor(int filterIndex, const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("mht") || suffix == QLatin1String("mhtml"))
        return WebView::SaveSingleFile;
    switch (filterIndex) {
    case 1:
        return WebView::SaveSingleFile;
    case 2:
        return WebView::SaveHtmlOnly;
    default:
        return WebView::SaveComplete;
    }
}

void BrowserCommands::saveAs()
{
    WebView* v = view();
    if (!v || v->locationUrl().isEmpty())
        return;
    QString name = Favorites::safeFileName(v->documentTitle());
    if (name.isEmpty())
        name = QStringLiteral("网页");
    const QStringList filters = saveFilters();
    QString selected = filters.first();
    QString path = QFileDialog::getSaveFileName(
        m_main, QStringLiteral("另存为"), QDir::home().filePath(name + QStringLiteral(".htm")),
        filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty())
        return;
    const WebView::SaveFormat format = saveFormatFor(int(filters.indexOf(selected)), path);
    if (QFileInfo(path).suffix().isEmpty())
        path += format == WebView::SaveSingleFile ? QStringLiteral(".mht") : QStringLiteral(".htm");
    savePageTo(path, format);
}

bool BrowserCommands::savePageTo(const QString& filePath, WebView::SaveFormat format)
{
    WebView* v = view();
    if (!v)
        return false;
    const auto connection = connect(
        v, &WebView::pageSaved, this,
        [this](bool ok, const QString& file) {
            if (ok)
                m_main->setStatusText(1, QStringLiteral("网页已保存到 %1").arg(file));
            else
                showMessage(QStringLiteral("保存网页失败：%1").arg(file));
        },
        Qt::SingleShotConnection);
    if (!v->savePage(filePath, format)) {
        disconnect(connection);
        showMessage(QStringLiteral("此网页无法保存。"));
        return false;
    }
    return true;
}

void BrowserCommands::print()
{
    if (!view())
        return;
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull()) {
        // Nothing to print on at once: the dialog offers a file instead.
        pageSetup();
        return;
    }
    print(std::make_unique<QPrinter>(printer, QPrinter::HighResolution));
}

void BrowserCommands::pageSetup()
{
    if (!view())
        return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), m_main);
    dialog.setWindowTitle(QStringLiteral("打印"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        printToPdf(printer->outputFileName());
        return;
    }
    print(std::move(printer));
}

void BrowserCommands::print(std::unique_ptr<QPrinter> printer)
{
    WebView* v = view();
    if (!v)
        return;
    if (m_printer && m_printingView) {
        showMessage(QStringLiteral("上一页正在打印，请稍后再试。"));
        return;
    }
    m_printer = std::move(printer);
    m_printingView = v;
    const auto connection = connect(
        v, &WebView::printFinished, this,
        [this](bool ok) {
            m_printer.reset();
            if (!ok)
                showMessage(QStringLiteral("打印失败。"));
        },
        Qt::SingleShotConnection);
    if (!v->print(m_printer.get())) {
        disconnect(connection);
        m_printer.reset();
        showMessage(QStringLiteral("此网页无法打印。"));
    }
}

bool BrowserCommands::printToPdf(const QString& filePath)
{
    WebView* v = view();
    if (!v)
        return false;
    const auto connection = connect(
        v, &WebView::printFinished, this,
        [this, filePath](bool ok) {
            if (ok)
                m_main->setStatusText(1, QStringLiteral("已打印到 %1").arg(filePath));
            else
                showMessage(QStringLiteral("无法打印到文件：%1").arg(filePath));
        },
        Qt::SingleShotConnection);
    if (!v->printToPdf(filePath)) {
        disconnect(connection);
        showMessage(QStringLiteral("此网页无法打印。"));
        return false;
    }
    return true;
}

void BrowserCommands::properties()
{
    WebView* v = view();
    if (!v)
        return;
    auto* dialog = new PagePropertiesDialog(v, m_main);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void BrowserCommands::viewSource()
{
    WebView* v = view();
    if (!v || v->locationUrl().isEmpty())
        return;
    m_main->showBrowserPage();
    m_main->addweb(QStringLiteral("view-source:") + v->locationUrl());
}

void BrowserCommands::internetOptions()
{
    // Our network settings are the options window's network page.
    OptionsDialog::showFor(m_main, OptionsDialog::Page::Network);
}

bool BrowserCommands::offline() const
{
    const QAction* item = m_main->action(QStringLiteral("fileOffline"));
    return item && item->isChecked();
}

void BrowserCommands::toggleOffline()
{
    if (QAction* item = m_main->action(QStringLiteral("fileOffline")))
        item->trigger();
}

void BrowserCommands::applyOffline(bool on)
{
    for (WebView* v : m_main->tabManager()->views())
        v->setOffline(on);
}

void BrowserCommands::toggleFullScreen()
{
    if (!m_fullScreenOn) {
        m_savedFrame = {m_main->windowState(), m_main->geometry()};
        m_main->setWindowState((m_main->windowState() & ~Qt::WindowMinimized) |
                               Qt::WindowFullScreen);
        m_main->statusBarWidget()->show();
        m_fullScreenOn = true;
    } else {
        m_main->setWindowState(m_savedFrame.state);
        if (!(m_savedFrame.state & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            m_main->setGeometry(m_savedFrame.geometry);
        // Hidden and shown again so that the strip keeps its place above the pages.
        QTabBar* strip = m_main->browserPage()->tabStrip();
        strip->hide();
        m_main->statusBarWidget()->show();
        strip->show();
        m_fullScreenOn = false;
    }
    m_main->update();
}

void BrowserCommands::openLocation()
{
    OpenLocationDialog dialog(m_main);
    dialog.loadHistory();
    if (dialog.exec() == QDialog::Accepted)
        openAddress(dialog.text());
}

void BrowserCommands::openAddress(const QString& text)
{
    const QString address = text.trimmed();
    if (address.isEmpty())
        return;
    rememberAddress(address);
    m_main->showBrowserPage();
    if (WebView* v = view())
        v->navigate(address);
}

void BrowserCommands::rememberAddress(const QString& address)
{
    Registry::addTypedUrl(Ansi::fromUnicode(address));
    loadAddressHistory();
}

void BrowserCommands::loadAddressHistory()
{
    QStringList history;
    for (const QByteArray& url : Registry::typedUrls())
        history.append(Ansi::toUnicode(url));
    m_main->browserPage()->addressBox()->setHistory(history);
}

QString BrowserCommands::searchAddress(const QString& words)
{
    const QList<EngineRule>& engines = Engines::all();
    if (engines.isEmpty())
        return {};
    const IniFile definitions(AppDir::readPath(QStringLiteral("fastsearch.dat")));
    const EngineDef engine = EngineDef::read(definitions, engines.first().section);
    if (engine.surl.isEmpty())
        return {};
    return AddressInput::searchAddress(engine.surl, engine.surl2, words);
}

void BrowserCommands::goToAddress(const QString& text)
{
    const AddressInput::Decision decision = AddressInput::interpret(text);
    QString address;
    switch (decision.kind) {
    case AddressInput::Decision::Nothing:
        return;
    case AddressInput::Decision::Open:
        address = decision.text;
        rememberAddress(address);
        break;
    case AddressInput::Decision::Search:
        address = searchAddress(decision.text);
        break;
    }
    if (address.isEmpty())
        return;
    m_main->showBrowserPage();
    if (WebView* v = view())
        v->navigate(address);
}

void BrowserCommands::addFavorite()
{
    WebView* v = view();
    if (v && !v->locationUrl().isEmpty() && Favorites::ensureFolder()) {
        AddFavoriteDialog dialog(v->locationName(), v->locationUrl(), m_main);
        if (dialog.exec() == QDialog::Accepted)
            addCurrentPage(dialog.title(), dialog.folder());
    }
    rebuildMenu();
}

bool BrowserCommands::addCurrentPage(const QString& title, const QByteArray& folder)
{
    WebView* v = view();
    if (!v || v->locationUrl().isEmpty())
        return false;
    QString error;
    if (!Favorites::add(folder.isEmpty() ? Favorites::nativeFolderPath() : folder, title,
                        v->locationUrl(), nullptr, &error)) {
        showMessage(error);
        return false;
    }
    m_main->favoritesPage()->reload();
    return true;
}

void BrowserCommands::organizeFavorites()
{
    if (!Favorites::ensureFolder()) {
        showMessage(QStringLiteral("访问收藏夹主键错误！"));
        return;
    }
    OrganizeFavoritesDialog dialog(m_main);
    connect(&dialog, &OrganizeFavoritesDialog::changed, m_main->favoritesPage(),
            &FavoritesPage::reload);
    dialog.exec();
}

void BrowserCommands::rebuildMenu()
{
    if (Favorites::ensureFolder()) {
        m_favoritesPath = Favorites::folderPath();
        listFavorites();
        return;
    }
    m_favoritesPath.clear();
    listFavorites();
    showMessage(QStringLiteral("访问收藏夹主键错误！"));
}

void BrowserCommands::listFavorites()
{
    QMenu* menu = m_main->menu(QStringLiteral("menuFavorites"));
    if (!menu)
        return;
    // The menu keeps its own items; the favourites folder follows them.
    const QByteArray folder = m_favoritesPath.isEmpty() ? QByteArray() : Favorites::nativeFolderPath();
    FavoritesMenu::fill(menu, folder, [this](const QString& url) {
        m_main->showBrowserPage();
        m_main->addnewweb(url);
    });
}
