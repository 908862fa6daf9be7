// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/browserpage.h"

#include "browser/ui/addressbox.h"
#include "browser/webview.h"
#include "shell/fonts.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

BrowserPage::BrowserPage(WebViewFactory* factory, QWidget* parent)
    : QWidget(parent), m_manager(new TabManager(this, factory, this))
{
    // The page is handed to the factory before any of its own widgets exist.
    factory->prepareHolder(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bars = new QHBoxLayout;
    bars->setSpacing(0);
    m_navigationBar = new QToolBar(this);
    m_navigationBar->setObjectName(QStringLiteral("navigationBar"));
    m_navigationBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_navigationBar->setIconSize(QSize(16, 16));
    m_closeBar = new QToolBar(this);
    m_closeBar->setObjectName(QStringLiteral("closeBar"));
    m_closeBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_closeBar->setIconSize(QSize(16, 16));
    // The navigation bar takes the room; the close bar keeps its size at the right.
    bars->addWidget(m_navigationBar, 1);
    bars->addWidget(m_closeBar);
    layout->addLayout(bars);

    auto* addressRow = new QHBoxLayout;
    addressRow->setContentsMargins(4, 1, 4, 2);
    addressRow->setSpacing(4);
    // The "&D" in the label makes Alt+D move the focus to its buddy, the address box.
    auto* addressLabel = new QLabel(QStringLiteral("地址(&D)"), this);
    m_addressBox = new AddressBox(this);
    addressLabel->setBuddy(m_addressBox);
    auto* go = new QToolButton(this);
    go->setObjectName(QStringLiteral("addressGo"));
    go->setText(QStringLiteral("转到"));
    go->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    go->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    go->setAutoRaise(true);
    // The go button emits the address box's own addressEntered with the box's current text, so
    // whatever is connected to that signal handles a click on the button as well.
    connect(go, &QToolButton::clicked, this,
            [this] { emit m_addressBox->addressEntered(m_addressBox->currentText()); });
    addressRow->addWidget(addressLabel);
    addressRow->addWidget(m_addressBox, 1);
    addressRow->addWidget(go);
    auto* downloads =
        new QAction(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("下载"), this);
    downloads->setObjectName(QStringLiteral("browserDownloads"));
    downloads->setToolTip(QStringLiteral("下载的文件"));
    downloads->setStatusTip(QStringLiteral("下载的文件"));
    auto* downloadsButton = new QToolButton(this);
    // m_commands.add records the action under Command::BrowserDownloads and returns it, so the
    // button's default action is the same object that command() finds later.
    downloadsButton->setDefaultAction(m_commands.add(Command::BrowserDownloads, downloads));
    downloadsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    downloadsButton->setAutoRaise(true);
    addressRow->addWidget(downloadsButton);
    layout->addLayout(addressRow);

    // Back and forward are kept so that the backForwardChanged connection at the end of the
    // constructor can enable and disable them.
    QAction* back =
        addAction(m_navigationBar, Command::BrowserBack, "browserBack", QStringLiteral("后 退"),
                  QStringLiteral("后退"), QStyle::SP_ArrowBack);
    QAction* forward =
        addAction(m_navigationBar, Command::BrowserForward, "browserForward",
                  QStringLiteral("前 进"), QStringLiteral("前进"), QStyle::SP_ArrowForward);
    addAction(m_navigationBar, Command::BrowserStop, "browserStop", QStringLiteral("停 止"), {},
              QStyle::SP_BrowserStop);
    addAction(m_navigationBar, Command::BrowserRefresh, "browserRefresh", QStringLiteral("刷 新"),
              {}, QStyle::SP_BrowserReload);
    addAction(m_navigationBar, Command::BrowserAddFavorite, "browserAddFavorite",
              QStringLiteral("添加收藏夹"), {}, QStyle::SP_DialogYesButton);
    addAction(m_navigationBar, Command::BrowserHome, "browserHome", QStringLiteral("主页"),
              QStringLiteral("访问我们主页"), QStyle::SP_DirHomeIcon);
    addAction(m_navigationBar, Command::BrowserMail, "browserMail", QStringLiteral("E-mail to We"),
              QStringLiteral("发Email给我们"), QStyle::SP_FileDialogDetailedView);
    addAction(m_navigationBar, Command::BrowserTextMessage, "browserTextMessage",
              QStringLiteral("短信"), QStringLiteral("发手机短信息"),
              QStyle::SP_MessageBoxInformation);
    addAction(m_navigationBar, Command::BrowserFullScreen, "browserFullScreen",
              QStringLiteral("全屏"), {}, QStyle::SP_TitleBarMaxButton);
    // Both stay disabled until the manager reports history through backForwardChanged.
    back->setEnabled(false);
    forward->setEnabled(false);

    QAction* close = addAction(m_closeBar, Command::BrowserCloseTab, "browserCloseTab",
                               QStringLiteral("关闭窗口"), {}, QStyle::SP_DialogCloseButton);
    QAction* closeAll =
        addAction(m_closeBar, Command::BrowserCloseAllTabs, "browserCloseAllTabs",
                  QStringLiteral("关闭全部窗口"), {}, QStyle::SP_DialogDiscardButton);
    // The close bar's items go straight to the manager and close the current tab. The tab menu's
    // close item instead goes through closeTabUnderClickPoint, so it closes the tab that was
    // clicked.
    connect(close, &QAction::triggered, m_manager, &TabManager::closeCurrentTab);
    connect(closeAll, &QAction::triggered, m_manager, &TabManager::closeAll);

    m_strip = new QTabBar(this);
    m_strip->setObjectName(QStringLiteral("tabStrip"));
    m_strip->setDocumentMode(true);
    m_strip->setExpanding(false);
    // With no eliding and with scroll buttons, captions stay whole and the strip scrolls when the
    // tabs do not fit.
    m_strip->setElideMode(Qt::ElideNone);
    m_strip->setUsesScrollButtons(true);
    m_strip->setFont(Fonts::song());
    m_strip->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The filter records where the strip was pressed and opens the tab menu; see eventFilter.
    m_strip->installEventFilter(this);
    layout->addWidget(m_strip);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("pageStack"));
    // Stretch 1 gives the stack all the height left over after the bars, the address row and the
    // strip.
    layout->addWidget(m_stack, 1);

    m_tabMenu = new QMenu(this);
    m_tabMenu->setObjectName(QStringLiteral("tabMenu"));
    // Each tab-menu item is added by its text, named for lookup and registered in m_commands. The
    // four navigation items get no connection here, only a command entry.
    auto menuItem = [this](Command command, const char* name, const QString& text) {
        QAction* action = m_tabMenu->addAction(text);
        action->setObjectName(QLatin1String(name));
        return m_commands.add(command, action);
    };
    connect(menuItem(Command::TabCloseCurrent, "tabCloseCurrent", QStringLiteral("关闭当前窗口")),
            &QAction::triggered, this, &BrowserPage::closeTabUnderClickPoint);
    connect(menuItem(Command::TabCloseAll, "tabCloseAll", QStringLiteral("关闭所有页")),
            &QAction::triggered, m_manager, &TabManager::closeAll);
    m_tabMenu->addSeparator();
    menuItem(Command::TabForward, "tabForward", QStringLiteral("前进"));
    menuItem(Command::TabBack, "tabBack", QStringLiteral("后退"));
    menuItem(Command::TabRefresh, "tabRefresh", QStringLiteral("刷新"));
    menuItem(Command::TabStop, "tabStop", QStringLiteral("停止"));
    m_tabMenu->addSeparator();

    // A user's click on the strip goes to the manager. When the manager calls selectTab back, the
    // strip's signals are blocked, so the index change does not loop.
    connect(m_strip, &QTabBar::currentChanged, m_manager, &TabManager::selectTab);
    connect(m_manager, &TabManager::currentViewChanged, this, &BrowserPage::showAddressOf);
    // The two action pointers are captured by value; they are children of the navigation bar and
    // live as long as this page.
    connect(m_manager, &TabManager::backForwardChanged, this, [back, forward](bool b, bool f) {
        back->setEnabled(b);
        forward->setEnabled(f);
    });
}

BrowserPage::~BrowserPage()
{
    // The manager releases the views before the pages holding their widgets go.
    delete m_manager;
}

QAction* BrowserPage::addAction(QToolBar* bar, Command command, const char* name,
                                const QString& text, const QString& tip, int icon)
{
    // The icon arrives as an int and is cast back to QStyle::StandardPixmap, so callers pass
    // QStyle::SP_ values.
    QAction* action = bar->addAction(style()->standardIcon(QStyle::StandardPixmap(icon)), text);
    action->setObjectName(QLatin1String(name));
    // With an empty tip, the tooltip stays Qt's default, the action's text, and the status tip
    // stays empty.
    if (!tip.isEmpty()) {
        action->setToolTip(tip);
        action->setStatusTip(tip);
    }
    return m_commands.add(command, action);
}

void BrowserPage::closeTabUnderClickPoint()
{
    // tabAt returns -1 when the point lies over no tab; the manager's closeTabAt decides what -1
    // means.
    m_manager->closeTabAt(m_strip->tabAt(m_tabClickPoint));
}

void BrowserPage::showAddressOf(WebView* view)
{
    // A null view leaves the address box showing what it already shows.
    if (!view)
        return;
    const QUrl url(view->locationUrl());
    const QString local = url.isLocalFile() ? url.toLocalFile() : view->locationUrl();
    // The blank page is no address the user would want to see or edit.
    const bool blank = !m_manager->blankPagePath().isEmpty() &&
                       QDir::cleanPath(local) == QDir::cleanPath(m_manager->blankPagePath());
    // The box shows the raw locationUrl, not the local form used for the comparison.
    m_addressBox->showAddress(blank ? QString() : view->locationUrl());
}

void BrowserPage::appendTab(const QString& caption, WebView* view)
{
    // Only the current view updates the box, so a background tab that finishes loading does not
    // overwrite the address shown.
    connect(view, &WebView::navigationCompleted, this, [this](WebView* v) {
        if (v == m_manager->currentView())
            showAddressOf(v);
    });
    // Blocking keeps addTab's currentChanged, which the first tab added triggers, from reaching
    // TabManager::selectTab before the stack has this tab's page.
    const QSignalBlocker blocker(m_strip);
    m_strip->addTab(caption);

    // The strip and the stack each get one entry per call, in the same order, so a strip index is
    // also the stack index of that tab's page. The view's widget sits two levels down, page then
    // panel, which removeTab relies on.
    auto* page = new QWidget;
    // Only the page added to an empty stack is named "firstTabPage"; every other page is named
    // "tabPage".
    page->setObjectName(m_stack->count() == 0 ? QStringLiteral("firstTabPage")
                                              : QStringLiteral("tabPage"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(page);
    panel->setFrameShape(QFrame::NoFrame);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // A view without a widget still gets an empty page, so the indexes keep lining up.
    if (QWidget* widget = view->widget())
        panelLayout->addWidget(widget);
    pageLayout->addWidget(panel);
    m_stack->addWidget(page);
}

void BrowserPage::removeTab(int index)
{
    // As in appendTab, blocking keeps a change of the current tab from signalling the manager
    // during removal.
    const QSignalBlocker blocker(m_strip);
    m_strip->removeTab(index);
    if (QWidget* page = m_stack->widget(index)) {
        m_stack->removeWidget(page);
        // The view's widget goes with its view, not with the page.
        for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            for (QWidget* inner :
                 child->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                inner->hide();
                inner->setParent(nullptr);
            }
        // deleteLater keeps the page alive until control returns to the event loop.
        page->deleteLater();
    }
}

void BrowserPage::selectTab(int index)
{
    // The manager calls this; blocking keeps setCurrentIndex from re-entering
    // TabManager::selectTab through currentChanged.
    const QSignalBlocker blocker(m_strip);
    m_strip->setCurrentIndex(index);
    m_stack->setCurrentIndex(index);
}

QString BrowserPage::caption(int index) const
{
    return m_strip->tabText(index);
}

void BrowserPage::setCaption(int index, const QString& caption)
{
    m_strip->setTabText(index, caption);
}

void BrowserPage::setToolTip(int index, const QString& text)
{
    m_strip->setTabToolTip(index, text);
}

bool BrowserPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the strip is filtered; events of every other object go to the base class.
    if (watched == m_strip) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Every press, with any button, updates the point. The position is in strip
            // coordinates, as tabAt expects.
            m_tabClickPoint = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::ContextMenu) {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            // A context menu opened from the keyboard also sets the point. Returning true keeps
            // the strip from handling the event itself.
            m_tabClickPoint = menuEvent->pos();
            m_tabMenu->popup(menuEvent->globalPos());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
