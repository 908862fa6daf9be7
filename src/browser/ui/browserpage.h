#pragma once

#include "app/commandtable.h"
#include "browser/tabmanager.h"

#include <QPoint>
#include <QWidget>

class QAction;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;

// The page "Web Explorer ": browser toolbars TBToolbar4/TBToolbar5, the tab strip Tbcweb with
// its context menu PMeutab, and the page stack Nebweb. It shows what its TabManager decides.
class BrowserPage : public QWidget, public TabHost
{
    Q_OBJECT
  public:
    explicit BrowserPage(WebViewFactory* factory, QWidget* parent = nullptr);
    ~BrowserPage() override;

    TabManager* tabManager() const { return m_manager; }
    QTabBar* tabStrip() const { return m_strip; }         // Tbcweb
    QStackedWidget* pageStack() const { return m_stack; } // Nebweb
    QMenu* tabMenu() const { return m_tabMenu; }          // PMeutab
    QToolBar* navigationBar() const { return m_navigationBar; }    // TBToolbar4
    QToolBar* closeBar() const { return m_closeBar; }         // TBToolbar5
    // The commands of the two bars and of the strip's menu.
    QAction* command(Command command) const { return m_commands.find(command); }
    // Position of the last mouse press on the strip.
    QPoint tabClickPoint() const { return m_tabClickPoint; }
    // "关闭当前窗口" of PMeutab: the tab under tabClickPoint.
    void closeTabUnderClickPoint();

    // TabHost
    void appendTab(const QString& caption, WebView* view) override;
    void removeTab(int index) override;
    void selectTab(int index) override;
    QString caption(int index) const override;
    void setCaption(int index, const QString& caption) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAction* addAction(QToolBar* bar, Command command, const char* name, const QString& text,
                       const QString& tip, int icon);

    TabManager* m_manager;
    QToolBar* m_navigationBar;
    QToolBar* m_closeBar;
    QTabBar* m_strip;
    QStackedWidget* m_stack;
    QMenu* m_tabMenu;
    QPoint m_tabClickPoint;
    CommandTable m_commands;
};
