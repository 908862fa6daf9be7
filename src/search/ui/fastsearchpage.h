// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/keyword.h"
#include "shell/pagedialogs.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

class QAction;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class PageHost;
class ResultListPage;

// The fast search page ("快速搜索"): keyword box, keyword forms, search categories, search
// button.
class FastSearchPage : public QWidget
{
    Q_OBJECT
  public:
    inline static const QString EmptyKeywordMessage = QStringLiteral("请填写搜索的关键字段");

    explicit FastSearchPage(PageHost* host, QWidget* parent = nullptr);

    QComboBox* keywordBox() const { return m_keywordBox; }
    // The hidden field `Edit` that holds the converted keyword.
    QLineEdit* convertedKeyword() const { return m_convertedKeyword; }
    // The converted keyword as the workers get it.
    QByteArray keyword() const { return m_keyword; }
    QPushButton* searchButton() const { return m_searchButton; }
    // "停止" beside "搜 索", also Esc anywhere in the window.
    QPushButton* stopButton() const { return m_stopButton; }
    QAction* stopAction() const { return m_stopAction; }
    // "清除历史": empties the keyword history.
    QToolButton* clearHistoryButton() const { return m_clearHistoryButton; }

    // The keyword-form menu, shared with the category search: its checked item
    // says how a typed keyword is converted.
    QMenu* keywordFormMenu() const { return m_keywordFormMenu; }
    KeywordForm keywordForm() const;
    void setKeywordForm(KeywordForm form);
    QAction* keywordFormAction(KeywordForm form) const;

    // The radio buttons in page order, by the names the roster knows them by.
    QList<QRadioButton*> categories() const { return m_categories; }
    QRadioButton* selectedCategory() const;

    void setDialogs(const PageDialogs& dialogs) { m_dialogs = dialogs; }

    // Starts a worker by class or category name ("csearchVCL", "sport") into its list (the
    // main list or the news list), which is cleared first; the keyword as given. Leaves the
    // pages as they are. False when the roster has no such worker.
    Q_INVOKABLE bool startWorker(const QByteArray& name, const QByteArray& keyword);
    // The lists the searches fill: the main list and the news list. "停止" and Esc are
    // offered while a search of either runs.
    void setResultLists(ResultListPage* results, ResultListPage* news);

  public slots:
    // "搜 索": convert the keyword and start the selected category's worker.
    void startSearch();
    // Ends the running searches of both lists with the rows found so far.
    void stopSearches();
    void clearHistory();

  private:
    void showHistory(const QStringList& history);

    PageHost* m_host;
    ResultListPage* m_results = nullptr;
    ResultListPage* m_news = nullptr;
    PageDialogs m_dialogs = PageDialogs::standard();
    QComboBox* m_keywordBox;
    QLineEdit* m_convertedKeyword;
    QByteArray m_keyword;
    QToolButton* m_formButton;
    QToolButton* m_clearHistoryButton;
    QMenu* m_keywordFormMenu;
    QPushButton* m_searchButton;
    QPushButton* m_stopButton;
    QAction* m_stopAction;
    QButtonGroup* m_group;
    QList<QRadioButton*> m_categories;
};
