#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class SiteScanner;
class PageHost;

// TabSheet11 "网际蜘蛛" of pagecon: the image spider controls. Owns the spider HttpScan1,
// whose found links the results page (TabSheet12) lists.
class SpiderPage : public QWidget
{
    Q_OBJECT
  public:
    // Shows a message box; tests replace it.
    using MessageFunction = std::function<void(const QString& text)>;

    explicit SpiderPage(PageHost* host, QWidget* parent = nullptr);

    SiteScanner* scanner() const { return m_scanner; }
    void setMessageFunction(MessageFunction show) { m_message = std::move(show); }

    QLineEdit* addressEdit() const { return m_addressEdit; }
    QPushButton* searchButton() const { return m_searchButton; }
    QPushButton* stopButton() const { return m_stopButton; }
    QListWidget* typeList() const { return m_typeList; }
    QPushButton* clearTypesButton() const { return m_clearTypesButton; }
    QLineEdit* typeEdit() const { return m_typeEdit; }
    QPushButton* addlist() const { return m_addlist; }
    QSpinBox* depthBox() const { return m_depthBox; }
    QSpinBox* spiderCountBox() const { return m_spiderCountBox; }

  public slots:
    void startScan();        // "搜 索"
    void stopScan(); // "停 止"
    void clearTypes(); // "清除所有类型"
    void addlistClick();          // "添加类型"

  signals:
    // A scan is about to start: the results list empties.
    void scanStarting();

  private:
    PageHost* m_host;
    SiteScanner* m_scanner;
    MessageFunction m_message;

    QLineEdit* m_addressEdit;
    QPushButton* m_searchButton;
    QPushButton* m_stopButton;
    QListWidget* m_typeList;
    QPushButton* m_clearTypesButton;
    QLineEdit* m_typeEdit;
    QPushButton* m_addlist;
    QSpinBox* m_depthBox;
    QSpinBox* m_spiderCountBox;
};
