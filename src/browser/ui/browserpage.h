// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "browser/tabmanager.h"
#include "shell/commandtable.h"

#include <QPoint>
#include <QWidget>

class AddressBox;
class QAction;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;

// The browser page ("Web Explorer "): the navigation and close bars, the tab strip with its
// context menu, and the stack of pages. It shows what its TabManager decides.
class BrowserPage : public QWidget, public TabHost
{
    Q_OBJECT
  public:
    explicit BrowserPage(WebViewFactory* factory, QWidget* parent = nullptr);
    ~BrowserPage() override;

    TabManager* tabManager() const { return m_manager; }
    QTabBar* tabStrip() const { return m_strip; }
    QStackedWidget* pageStack() const { return m_stack; }
    QMenu* tabMenu() const { return m_tabMenu; }
    QToolBar* navigationBar() const { return m_navigationBar; }
    QToolBar* closeBar() const { return m_closeBar; }
    AddressBox* addressBox() const { return m_addressBox; }
    // The commands of the two bars and of the strip's menu.
    QAction* command(Command command) const { return m_commands.find(command); }
    // Position of the last mouse press on the strip.
    QPoint tabClickPoint() const { return m_tabClickPoint; }
    // "关闭当前窗口" of the tab menu: the tab under tabClickPoint.
    void closeTabUnderClickPoint();

    // TabHost
    void appendTab(const QString& caption, WebView* view) override;
    void removeTab(int index) override;
    void selectTab(int index) override;
    QString caption(int index) const override;
    void setCaption(int index, const QString& caption) override;
    void setToolTip(int index, const QString& text) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showAddressOf(WebView* view);
    QAction* addAction(QToolBar* bar, Command command, const char* name, const QString& text,
                       const QString& tip, int icon);

    TabManager* m_manager;
    QToolBar* m_navigationBar;
    QToolBar* m_closeBar;
    AddressBox* m_addressBox;
    QTabBar* m_strip;
    QStackedWidget* m_stack;
    QMenu* m_tabMenu;
    QPoint m_tabClickPoint;
    CommandTable m_commands;
};
