// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/browsercommands.h"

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
#include "browser/ui/openlocationdialog.h"
#include "browser/ui/organizefavoritesdialog.h"
#include "browser/ui/pagepropertiesdialog.h"
#include "platform/ansicodec.h"
#include "platform/appdir.h"
#include "platform/ini.h"
#include "platform/registry.h"
#include "search/engines.h"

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
#include <QTimer>
#include <QWebEnginePage>
#include <algorithm>
#include <utility>

// Connects the host's menu and toolbar actions to slots that act on view(), the host's current
// view; an action the host lacks is left out. The tab manager's currentViewChanged moves the find
// bar, download watching and offline state onto the new view, and its engineFailed reports are
// merged into one message. Saving and printing report their result through single-shot connections
// to the view's finish signals. Typed addresses are read by AddressInput, and opened ones are
// stored in the typed-address history, which is then reloaded into the address box.
BrowserCommands::BrowserCommands(PageHost* host, BrowserPage* page, FavoritesPage* favorites)
    : QObject(host->hostWidget()), m_host(host), m_page(page), m_favorites(favorites),
      m_window(host->hostWidget())
{
    setObjectName(QStringLiteral("browserCommands"));
    // Every message goes through this function; showMessage adds the fixed caption, and showNotice
    // places it on the main window.
    m_message = [this](const QString& caption, const QString& text) {
        showNotice(m_window, text, caption);
    };

    // Several ids share one slot (back, forward, refresh and full screen each have three), so one
    // loop connects the whole table.
    const struct
    {
        Command command;
        void (BrowserCommands::*slot)();
    } commands[] = {
        {Command::BrowserBack, &BrowserCommands::back},
        {Command::Back, &BrowserCommands::back},
        {Command::TabBack, &BrowserCommands::back},
        {Command::BrowserForward, &BrowserCommands::forward},
        {Command::Forward, &BrowserCommands::forward},
        {Command::TabForward, &BrowserCommands::forward},
        {Command::BrowserStop, &BrowserCommands::stop},
        // The strip menu's "停止" has always switched offline work, like "脱机工作".
        {Command::TabStop, &BrowserCommands::toggleOffline},
        {Command::BrowserRefresh, &BrowserCommands::refresh},
        {Command::TabRefresh, &BrowserCommands::refresh},
        {Command::Cut, &BrowserCommands::cut},
        {Command::Copy, &BrowserCommands::copy},
        {Command::SelectAll, &BrowserCommands::selectAll},
        {Command::Find, &BrowserCommands::find},
        {Command::SavePageAs, &BrowserCommands::saveAs},
        {Command::Print, &BrowserCommands::print},
        {Command::PageSetup, &BrowserCommands::pageSetup},
        {Command::PageProperties, &BrowserCommands::properties},
        {Command::ViewSource, &BrowserCommands::viewSource},
        {Command::FullScreen, &BrowserCommands::toggleFullScreen},
        {Command::BrowserFullScreen, &BrowserCommands::toggleFullScreen},
        {Command::ToolbarFullScreen, &BrowserCommands::toggleFullScreen},
        {Command::OpenLocation, &BrowserCommands::openLocation},
        {Command::AddFavorite, &BrowserCommands::addFavorite},
        {Command::BrowserAddFavorite, &BrowserCommands::addFavorite},
        {Command::FavoritesAdd, &BrowserCommands::addFavorite},
        {Command::FavoritesOrganize, &BrowserCommands::organizeFavorites},
        {Command::OrganizeFavorites, &BrowserCommands::organizeFavorites},
        {Command::NewTab, &BrowserCommands::newTab},
        {Command::Refresh, &BrowserCommands::refresh},
        {Command::CloseTab, &BrowserCommands::closeCurrentTab},
        {Command::CloseAllTabs, &BrowserCommands::closeAllTabs},
    };
    for (const auto& command : commands)
        connectCommand(command.command, command.slot);

    // The item's check mark is the state: a click flips it, then every view follows.
    if (QAction* offline = m_host->command(Command::WorkOffline))
        connect(offline, &QAction::triggered, this, [this](bool on) { applyOffline(on); });
    // Each text size action carries its level in data(); triggering one checks it and applies that
    // level to the current view.
    for (QAction* action : textSizeCommands())
        connect(action, &QAction::triggered, this,
                [this, action] { setTextSize(action->data().toInt()); });
    // The step starts from the checked level and is clamped to 0..4, so Up at level 4 applies 4
    // again; with nothing checked the level counts as 2, and Up gives 3.
    for (auto [command, step] :
         {std::pair{Command::TextSizeUp, 1}, std::pair{Command::TextSizeDown, -1}})
        if (QAction* action = m_host->command(command))
            connect(action, &QAction::triggered, this,
                    [this, step] { setTextSize(std::clamp(textSize() + step, 0, 4)); });

    // The find bar is appended to the page's layout, below what the page already holds.
    m_findBar = new FindBar(m_page);
    m_page->layout()->addWidget(m_findBar);
    // Not view(): that would start the browser; currentViewChanged brings the first view.
    m_findBar->setView(m_page->tabManager()->currentView());
    // A single download manager serves the whole window; the list command shows its window and
    // raises it above the others.
    m_downloads = new DownloadManager(m_window);
    if (QAction* list = m_host->command(Command::BrowserDownloads))
        connect(list, &QAction::triggered, this, [this] {
            m_downloads->window()->show();
            m_downloads->window()->raise();
        });
    connect(m_page->tabManager(), &TabManager::currentViewChanged, this, [this](WebView* view) {
        watchDownloads(view);
        m_findBar->setView(view);
        // A tab opened during offline work is offline as well.
        if (view && offline())
            view->setOffline(true);
    });

    // Tabs sharing one engine process all end with it: one message says so.
    connect(m_page->tabManager(), &TabManager::engineFailed, this, [this](const QString& why) {
        // exchange returns the old flag, so only the first failure in an event loop pass schedules
        // a message; three tabs ending together give one message.
        if (std::exchange(m_engineFailureQueued, true))
            return;
        // The zero delay lets every failure of one process arrive first. The flag is cleared
        // before the message, so a later, separate failure is reported again; the text uses the
        // first failure's reason.
        QTimer::singleShot(0, this, [this, why] {
            m_engineFailureQueued = false;
            showMessage(why +
                        QStringLiteral("。网页已关闭，其余内容不受影响；刷新可重新打开网页。"));
        });
    });

    // The menu lists the folder as it is whenever it opens, so changes made elsewhere show.
    if (QMenu* menu = m_host->favoritesMenu())
        connect(menu, &QMenu::aboutToShow, this, &BrowserCommands::listFavorites);

    AddressBox* box = m_page->addressBox();
    connect(box, &AddressBox::addressEntered, this, &BrowserCommands::goToAddress);
    // Fills the address box's list from the stored typed addresses before any typing.
    loadAddressHistory();

    // Builds the favourites menu at start; when the folder cannot be had, the error message
    // appears already during construction.
    rebuildMenu();
}

BrowserCommands::~BrowserCommands() = default;

WebView* BrowserCommands::view() const
{
    return m_host->currentView();
}

void BrowserCommands::watchDownloads(WebView* view)
{
    // Only views on the web engine download; a profile is taken once.
    if (auto* engine = qobject_cast<EngineWebView*>(view); engine && engine->page())
        m_downloads->watch(engine->page()->profile());
}

QList<QAction*> BrowserCommands::textSizeCommands() const
{
    // The list is gathered from the host on each call, leaving out ids without an action, so it
    // can hold fewer than five.
    QList<QAction*> sizes;
    for (Command command :
         {Command::TextSizeLargest, Command::TextSizeLarger, Command::TextSizeMedium,
          Command::TextSizeSmaller, Command::TextSizeSmallest})
        if (QAction* action = m_host->command(command))
            sizes.append(action);
    return sizes;
}

void BrowserCommands::connectCommand(Command command, void (BrowserCommands::*slot)())
{
    if (QAction* action = m_host->command(command))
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
    m_page->tabManager()->closeCurrentTab();
}

void BrowserCommands::closeAllTabs()
{
    m_page->tabManager()->closeAll();
}

int BrowserCommands::textSize() const
{
    for (QAction* action : textSizeCommands())
        if (action->isChecked())
            return action->data().toInt();
    // Used when no text size is checked.
    return 2;
}

void BrowserCommands::newTab()
{
    m_host->showBrowser();
    // A new tab opens the blank page path set on the tab manager.
    m_host->openInNewTab(m_page->tabManager()->blankPagePath());
}

void BrowserCommands::setTextSize(int level)
{
    // A level out of range changes neither the check marks nor the view.
    if (level < 0 || level > 4)
        return;
    // Every action whose data equals the level is checked, and then the view receives the same
    // level.
    for (QAction* action : textSizeCommands())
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
    m_host->showBrowser();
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
    // An .mht or .mhtml suffix, in any case, wins over the filter. Otherwise index 1 gives a
    // single file, 2 HTML only, and anything else, including -1 for unknown filter text, the
    // complete page. Example: "a.MHT" with filter 0 gives a single file, "a.htm" with filter 2
    // gives HTML only.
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
    // The page title becomes the proposed file name; when nothing is left of it, a fixed name is
    // used.
    QString name = Favorites::safeFileName(v->documentTitle());
    if (name.isEmpty())
        name = QStringLiteral("网页");
    const QStringList filters = saveFilters();
    QString selected = filters.first();
    // Proposes the name plus ".htm" in the home folder, with the first filter selected.
    QString path = QFileDialog::getSaveFileName(
        m_window, QStringLiteral("另存为"), QDir::home().filePath(name + QStringLiteral(".htm")),
        filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty())
        return;
    // selected now holds the filter text the user picked, and its position in the list is the
    // index saveFormatFor takes.
    const WebView::SaveFormat format = saveFormatFor(int(filters.indexOf(selected)), path);
    // A path without a suffix gets one that matches the format: "page" saved as a single file
    // becomes "page.mht", otherwise "page.htm".
    if (QFileInfo(path).suffix().isEmpty())
        path += format == WebView::SaveSingleFile ? QStringLiteral(".mht") : QStringLiteral(".htm");
    savePageTo(path, format);
}

bool BrowserCommands::savePageTo(const QString& filePath, WebView::SaveFormat format)
{
    WebView* v = view();
    if (!v)
        return false;
    // The single-shot connection handles only this save's pageSaved and is gone after it fires.
    const auto connection = connect(
        v, &WebView::pageSaved, this,
        [this](bool ok, const QString& file) {
            if (ok)
                m_host->setStatusText(StatusPanel::Message,
                                      QStringLiteral("网页已保存到 %1").arg(file));
            else
                showMessage(QStringLiteral("保存网页失败：%1").arg(file));
        },
        Qt::SingleShotConnection);
    // A save that is refused at once has no pageSaved to wait for, so the handler is removed and
    // the refusal is reported here.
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
    // With no default printer, nothing can be printed at once, so the choice goes to the dialog.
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
    // The page's title names the document, and so the file it is printed into.
    const QString name = documentName(view()->locationName());
    printer->setDocName(name);
    // With no printer installed, the dialog proposes a PDF file in the home folder named after the
    // page; for example "News/Today" becomes "News_Today.pdf".
    if (QPrinterInfo::availablePrinters().isEmpty())
        printer->setOutputFileName(QDir(QDir::homePath()).filePath(name + QStringLiteral(".pdf")));
    QPrintDialog dialog(printer.get(), m_window);
    dialog.setWindowTitle(QStringLiteral("打印"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // When printing to a PDF file was chosen, the page is rendered straight into that file with
    // the chosen page layout instead of being sent to a printer.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        printToPdf(printer->outputFileName(), printer->pageLayout());
        return;
    }
    print(std::move(printer));
}

void BrowserCommands::print(std::unique_ptr<QPrinter> printer)
{
    WebView* v = view();
    if (!v)
        return;
    // One job at a time: a job counts as running while m_printer is held and m_printingView is
    // set.
    if (m_printer && m_printingView) {
        showMessage(QStringLiteral("上一页正在打印，请稍后再试。"));
        return;
    }
    // m_printer owns the printer for the whole job. It is released in the printFinished handler,
    // or below when the view refuses the job.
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
    // A refused job sends no printFinished, so the handler is removed and the printer released
    // here.
    if (!v->print(m_printer.get())) {
        disconnect(connection);
        m_printer.reset();
        showMessage(QStringLiteral("此网页无法打印。"));
    }
}

QString BrowserCommands::documentName(const QString& title)
{
    QString name;
    // simplified turns each run of whitespace into one space; slashes, backslashes and
    // non-printing characters become "_".
    for (const QChar c : title.simplified())
        name +=
            c == QLatin1Char('/') || c == QLatin1Char('\\') || !c.isPrint() ? QLatin1Char('_') : c;
    // Names stay within what file systems take (255 bytes), with room for ".pdf".
    while (name.toUtf8().size() > 200)
        name.chop(1);
    name = name.trimmed();
    // An empty name, or "." or "..", which name folders, is replaced by a fixed name.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("网页");
    return name;
}

bool BrowserCommands::printToPdf(const QString& filePath, const QPageLayout& layout)
{
    WebView* v = view();
    if (!v)
        return false;
    // As in savePageTo: a single-shot result handler, here with the file path captured for the
    // message, removed again when the view refuses.
    const auto connection = connect(
        v, &WebView::printFinished, this,
        [this, filePath](bool ok) {
            if (ok)
                m_host->setStatusText(StatusPanel::Message,
                                      QStringLiteral("已打印到 %1").arg(filePath));
            else
                showMessage(QStringLiteral("无法打印到文件：%1").arg(filePath));
        },
        Qt::SingleShotConnection);
    if (!v->printToPdf(filePath, layout)) {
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
    auto* dialog = new PagePropertiesDialog(v, m_window);
    // The dialog is not modal and deletes itself on close, so the properties of several pages can
    // be open at once.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void BrowserCommands::viewSource()
{
    WebView* v = view();
    if (!v || v->locationUrl().isEmpty())
        return;
    m_host->showBrowser();
    // The source is shown in a new tab by prefixing the current address with "view-source:".
    m_host->openInNewTab(QStringLiteral("view-source:") + v->locationUrl());
}

bool BrowserCommands::offline() const
{
    const QAction* item = m_host->command(Command::WorkOffline);
    // The WorkOffline check mark is the offline state; without that action the browser counts as
    // online.
    return item && item->isChecked();
}

void BrowserCommands::toggleOffline()
{
    // trigger flips the check mark and emits triggered, and so runs applyOffline as a click would.
    if (QAction* item = m_host->command(Command::WorkOffline))
        item->trigger();
}

void BrowserCommands::applyOffline(bool on)
{
    // Applies to every open view; views opened later are switched in the currentViewChanged
    // handler.
    for (WebView* v : m_page->tabManager()->views())
        v->setOffline(on);
}

void BrowserCommands::toggleFullScreen()
{
    if (!m_fullScreenOn) {
        // State and geometry are saved before full screen so that leaving restores them.
        m_savedFrame = {m_window->windowState(), m_window->geometry()};
        // Minimized is cleared so that the full-screen window is shown.
        m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) |
                                 Qt::WindowFullScreen);
        m_host->showStatusBar();
        m_fullScreenOn = true;
    } else {
        m_window->setWindowState(m_savedFrame.state);
        // Geometry is restored only for a normal window, because a maximized or full-screen state
        // sets its own size.
        if (!(m_savedFrame.state & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            m_window->setGeometry(m_savedFrame.geometry);
        // Hidden and shown again so that the strip keeps its place above the pages.
        QTabBar* strip = m_page->tabStrip();
        strip->hide();
        m_host->showStatusBar();
        strip->show();
        m_fullScreenOn = false;
    }
    m_window->update();
}

void BrowserCommands::openLocation()
{
    OpenLocationDialog dialog(m_window);
    dialog.loadHistory();
    if (dialog.exec() == QDialog::Accepted)
        openAddress(dialog.text());
}

void BrowserCommands::openAddress(const QString& text)
{
    // Blank or whitespace-only input opens nothing and is not remembered.
    const QString address = text.trimmed();
    if (address.isEmpty())
        return;
    rememberAddress(address);
    m_host->showBrowser();
    if (WebView* v = view())
        v->navigate(address);
}

void BrowserCommands::rememberAddress(const QString& address)
{
    // The address is stored in its 8-bit form, then the list is read back so the address box shows
    // the new entry.
    Registry::addTypedUrl(Ansi::fromUnicode(address));
    loadAddressHistory();
}

void BrowserCommands::loadAddressHistory()
{
    QStringList history;
    for (const QByteArray& url : Registry::typedUrls())
        history.append(Ansi::toUnicode(url));
    m_page->addressBox()->setHistory(history);
}

QString BrowserCommands::searchAddress(const QString& words)
{
    const QList<EngineRule>& engines = Engines::all();
    if (engines.isEmpty())
        return {};
    // Only the first engine is used: its search addresses are read from fastsearch.dat under that
    // engine's section, and without one the result is empty.
    const IniFile definitions(AppDir::readPath(QStringLiteral("fastsearch.dat")));
    const EngineDef engine = EngineDef::read(definitions, engines.first().section);
    if (engine.surl.isEmpty())
        return {};
    return AddressInput::searchAddress(engine.surl, engine.surl2, words);
}

void BrowserCommands::goToAddress(const QString& text)
{
    // Only opened addresses go into the typed history; search words do not.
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
    // An empty address, such as a search with no engine defined, stops before the browser is
    // shown.
    if (address.isEmpty())
        return;
    m_host->showBrowser();
    if (WebView* v = view())
        v->navigate(address);
}

void BrowserCommands::addFavorite()
{
    WebView* v = view();
    // The dialog opens only for a page with an address and when the favourites folder is
    // available; the menu is rebuilt either way.
    if (v && !v->locationUrl().isEmpty() && Favorites::ensureFolder()) {
        AddFavoriteDialog dialog(v->locationName(), v->locationUrl(), m_window);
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
    // An empty folder means the root favourites folder.
    if (!Favorites::add(folder.isEmpty() ? Favorites::nativeFolderPath() : folder, title,
                        v->locationUrl(), nullptr, &error)) {
        showMessage(error);
        return false;
    }
    // Reloads the favourites page so the new entry shows there.
    m_favorites->reload();
    return true;
}

void BrowserCommands::organizeFavorites()
{
    if (!Favorites::ensureFolder()) {
        showMessage(QStringLiteral("访问收藏夹主键错误！"));
        return;
    }
    OrganizeFavoritesDialog dialog(m_window);
    // Each change made in the dialog reloads the favourites page while the dialog is still open.
    connect(&dialog, &OrganizeFavoritesDialog::changed, m_favorites, &FavoritesPage::reload);
    dialog.exec();
}

void BrowserCommands::rebuildMenu()
{
    if (Favorites::ensureFolder()) {
        // m_favoritesPath records whether the folder is available, and listFavorites reads it.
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
    QMenu* menu = m_host->favoritesMenu();
    if (!menu)
        return;
    // The menu keeps its own items; the favourites folder follows them.
    const QByteArray folder =
        m_favoritesPath.isEmpty() ? QByteArray() : Favorites::nativeFolderPath();
    // Choosing a favourite shows the browser and opens the address in a blank tab.
    FavoritesMenu::fill(menu, folder, [this](const QString& url) {
        m_host->showBrowser();
        m_host->openInBlankTab(url);
    });
}
