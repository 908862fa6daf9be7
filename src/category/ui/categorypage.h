#pragma once

#include <QList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class PageHost;

// TabSheet4 "分类搜索" of pagecon: for every ticked engine of the chosen category, the engine's
// own result page in a new browser tab.
class CategoryPage : public QWidget
{
    Q_OBJECT
  public:
    explicit CategoryPage(PageHost* host, QWidget* parent = nullptr);

    // Engine list refilled with the category's engines and its default ticks.
    void webcbChange(int category);
    // "搜 索".
    void flsearchClick();

    // Tick states of the engine list, in list order.
    QList<bool> ticks() const;
    void setTicks(const QList<bool>& ticks);

  private:
    PageHost* m_host;
    QLineEdit* m_keywordEdit;
    QToolButton* m_fieldButton;
    QPushButton* m_flsearch;
    QComboBox* m_webcb;
    QListWidget* m_weblistbox;
    QLineEdit* m_searchurl;
    bool m_searching = false;
};
