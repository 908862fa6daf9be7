// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class PageHost;

// The category search page ("分类搜索"): for every ticked engine of the chosen category, the
// engine's own result page in a new browser tab.
class CategoryPage : public QWidget
{
    Q_OBJECT
  public:
    explicit CategoryPage(PageHost* host, QWidget* parent = nullptr);

    // Engine list refilled with the category's engines and its default ticks.
    void showCategoryEngines(int category);
    // "搜 索".
    void searchCategory();

    // Tick states of the engine list, in list order.
    QList<bool> ticks() const;
    void setTicks(const QList<bool>& ticks);

  private:
    PageHost* m_host;
    QLineEdit* m_keywordEdit;
    QToolButton* m_fieldButton;
    QPushButton* m_searchButton;
    QComboBox* m_categoryBox;
    QListWidget* m_engineList;
    QLineEdit* m_convertedKeyword;
    bool m_searching = false;
};
