#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class THttpScan;
class Tform1;

// TabSheet11 "网际蜘蛛" of pagecon: the image spider controls. Owns the spider HttpScan1,
// whose found links the results page (TabSheet12) lists.
class SpiderPage : public QWidget
{
    Q_OBJECT
  public:
    // Shows a message box; tests replace it.
    using MessageFunction = std::function<void(const QString& text)>;

    explicit SpiderPage(Tform1* main, QWidget* parent = nullptr);

    THttpScan* httpScan1() const { return m_httpScan1; }
    void setMessageFunction(MessageFunction show) { m_message = std::move(show); }

    QLineEdit* fedit1() const { return m_fedit1; }
    QPushButton* fsButton2() const { return m_fsButton2; }
    QPushButton* flatSpeedButton4() const { return m_flatSpeedButton4; }
    QListWidget* listBox1() const { return m_listBox1; }
    QPushButton* flatSpeedButton6() const { return m_flatSpeedButton6; }
    QLineEdit* fedit2() const { return m_fedit2; }
    QPushButton* addlist() const { return m_addlist; }
    QSpinBox* editint1() const { return m_editint1; }
    QSpinBox* editint2() const { return m_editint2; }

  public slots:
    void fsButton2Click();        // "搜 索"
    void FlatSpeedButton4Click(); // "停 止"
    void FlatSpeedButton6Click(); // "清除所有类型"
    void addlistClick();          // "添加类型"

  signals:
    // A scan is about to start: the results list empties.
    void scanStarting();

  private:
    Tform1* m_main;
    THttpScan* m_httpScan1;
    MessageFunction m_message;

    QLineEdit* m_fedit1;
    QPushButton* m_fsButton2;
    QPushButton* m_flatSpeedButton4;
    QListWidget* m_listBox1;
    QPushButton* m_flatSpeedButton6;
    QLineEdit* m_fedit2;
    QPushButton* m_addlist;
    QSpinBox* m_editint1;
    QSpinBox* m_editint2;
};
