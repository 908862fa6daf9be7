// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/ui/fastsearchpage.h"

#include "platform/ansicodec.h"
#include "search/roster.h"
#include "search/ui/resultlistpage.h"
#include "settings/keywordhistory.h"
#include "shell/homeimage.h"
#include "shell/pagehost.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The entries of the keyword-form menu. The name becomes the action's object name, and the form is
// stored as action data, which keywordForm() and keywordFormAction() read back.
const struct
{
    const char* name;
    KeywordForm form;
    const char* caption;
} kForms[] = {{"formAll", KeywordForm::All, "全部关键字段"},
              {"formAny", KeywordForm::Any, "任意关键字段"},
              {"formLogic", KeywordForm::Logic, "逻辑关键字段"},
              {"formExact", KeywordForm::Exact, "精确关键短语"}};

// The search categories, one radio button each, in this order. The name becomes the button's
// object name, which startSearch passes on as the worker name.
const struct
{
    const char* name;
    const char* caption;
} kCategories[] = {{"websearch", "网站搜索[中文]"},      {"websearch2", "网页搜索[中文]"},
                   {"weben", "网站搜索[英文]"},          {"mp3search", "MP3音乐搜索[中文]"},
                   {"mp3en", "MP3音乐搜索[英文]"},       {"softcn", "软件搜索[中文]"},
                   {"searchdevi", "硬件驱动搜索[中文]"}, {"searchnews", "新闻搜索[中文]"}};

} // namespace

FastSearchPage::FastSearchPage(PageHost* host, QWidget* parent) : QWidget(parent), m_host(host)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    auto* prompt = new QLabel(QStringLiteral("请输入要搜索的关键字段"), this);
    prompt->setObjectName(QStringLiteral("keywordPrompt"));
    layout->addWidget(prompt);

    m_keywordBox = new QComboBox(this);
    m_keywordBox->setObjectName(QStringLiteral("keywordBox"));
    m_keywordBox->setEditable(true);
    // Enter never adds the typed text to the list; startSearch rebuilds the list from the stored
    // keyword history instead.
    m_keywordBox->setInsertPolicy(QComboBox::NoInsert);
    // The drop-down shows as many items as the history holds, so it opens without a scroll bar.
    m_keywordBox->setMaxVisibleItems(KeywordHistory::Size);
    // Earlier keywords are offered as the user types, matched anywhere in them.
    auto* completer = new QCompleter(m_keywordBox->model(), m_keywordBox);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    m_keywordBox->setCompleter(completer);
    layout->addWidget(m_keywordBox);
    // Giving the page the focus puts the cursor in the keyword box.
    setFocusProxy(m_keywordBox);

    m_keywordFormMenu = new QMenu(this);
    m_keywordFormMenu->setObjectName(QStringLiteral("keywordFormMenu"));
    auto* forms = new QActionGroup(m_keywordFormMenu);
    // Exclusive, so checking one form unchecks the others; "All" starts checked.
    forms->setExclusive(true);
    for (const auto& form : kForms) {
        QAction* action = m_keywordFormMenu->addAction(QString::fromUtf8(form.caption));
        action->setObjectName(QLatin1String(form.name));
        action->setCheckable(true);
        action->setData(int(form.form));
        action->setChecked(form.form == KeywordForm::All);
        forms->addAction(action);
    }

    auto* buttons = new QHBoxLayout;
    m_formButton = new QToolButton(this);
    m_formButton->setObjectName(QStringLiteral("keywordFormButton"));
    m_formButton->setText(QStringLiteral("字段设置"));
    m_formButton->setMenu(m_keywordFormMenu);
    // InstantPopup: a click on the button opens the form menu at once.
    m_formButton->setPopupMode(QToolButton::InstantPopup);
    m_searchButton = new QPushButton(QStringLiteral("搜 索"), this);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_stopButton = new QPushButton(QStringLiteral("停止"), this);
    m_stopButton->setObjectName(QStringLiteral("stopSearch"));
    m_stopButton->setToolTip(QStringLiteral("停止搜索 (Esc)"));
    m_clearHistoryButton = new QToolButton(this);
    m_clearHistoryButton->setObjectName(QStringLiteral("clearHistory"));
    m_clearHistoryButton->setText(QStringLiteral("清除历史"));
    m_clearHistoryButton->setToolTip(QStringLiteral("清除搜索过的关键字"));
    buttons->addWidget(m_formButton);
    buttons->addWidget(m_clearHistoryButton);
    buttons->addStretch(1);
    buttons->addWidget(m_searchButton);
    buttons->addWidget(m_stopButton);
    layout->addLayout(buttons);
    // Esc works wherever the window has the focus, so the action lives on the window.
    m_stopAction = new QAction(QStringLiteral("停止"), this);
    m_stopAction->setObjectName(QStringLiteral("stopSearchAction"));
    m_stopAction->setShortcut(QKeySequence(Qt::Key_Escape));
    m_stopAction->setShortcutContext(Qt::WindowShortcut);
    // The action is owned by this page but registered on the host widget, which is what makes the
    // window-wide shortcut fire.
    m_host->hostWidget()->addAction(m_stopAction);

    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (const auto& category : kCategories) {
        auto* radio = new QRadioButton(QString::fromUtf8(category.caption), this);
        radio->setObjectName(QLatin1String(category.name));
        m_group->addButton(radio);
        m_categories.append(radio);
        layout->addWidget(radio);
    }
    // The first category starts checked, so a search can start without the user picking one.
    m_categories.first()->setChecked(true);

    m_convertedKeyword = new QLineEdit(this);
    m_convertedKeyword->setObjectName(QStringLiteral("convertedKeyword"));
    // The field stays hidden. startSearch fills it with the converted keyword, read back into
    // Unicode.
    m_convertedKeyword->hide();
    layout->addStretch(1);
    layout->addWidget(new HomeImage("homeImage", 9, this), 0, Qt::AlignHCenter);

    connect(m_searchButton, &QPushButton::clicked, this, &FastSearchPage::startSearch);
    connect(m_stopButton, &QPushButton::clicked, this, &FastSearchPage::stopSearches);
    connect(m_clearHistoryButton, &QToolButton::clicked, this, &FastSearchPage::clearHistory);
    // The box starts with the stored history, which also sets whether the clear button is enabled.
    showHistory(KeywordHistory::read());
    connect(m_stopAction, &QAction::triggered, this, &FastSearchPage::stopSearches);
    // Enter in the keyword box starts a search, the same as the button.
    connect(m_keywordBox->lineEdit(), &QLineEdit::returnPressed, this,
            &FastSearchPage::startSearch);
    // The toolbar's search command starts a search too, when the host offers one.
    if (QAction* search = m_host->command(Command::ToolbarSearch))
        connect(search, &QAction::triggered, this, &FastSearchPage::startSearch);
}

KeywordForm FastSearchPage::keywordForm() const
{
    // The checked action's data is read back as a form; "All" is returned when none is checked.
    for (QAction* action : m_keywordFormMenu->actions())
        if (action->isChecked())
            return KeywordForm(action->data().toInt());
    return KeywordForm::All;
}

void FastSearchPage::setKeywordForm(KeywordForm form)
{
    // Because the group is exclusive, checking this action unchecks the previous form.
    keywordFormAction(form)->setChecked(true);
}

QAction* FastSearchPage::keywordFormAction(KeywordForm form) const
{
    for (QAction* action : m_keywordFormMenu->actions())
        if (KeywordForm(action->data().toInt()) == form)
            return action;
    // Null when no menu action carries that form.
    return nullptr;
}

QRadioButton* FastSearchPage::selectedCategory() const
{
    // Null when no radio button in the group is checked.
    return qobject_cast<QRadioButton*>(m_group->checkedButton());
}

void FastSearchPage::startSearch()
{
    // setResultLists must already have run, since m_results is used here. The result page is shown
    // even before the keyword is checked.
    m_host->showPage(m_results);
    const QString typed = m_keywordBox->currentText();
    // A keyword of blanks would ask the engines for nothing but separators.
    if (typed.trimmed().isEmpty()) {
        m_dialogs.message(this, EmptyKeywordMessage);
        return;
    }
    // The typed text is merged into the stored history, written back, and the box is refilled from
    // it.
    const QStringList history = KeywordHistory::added(KeywordHistory::read(), typed);
    KeywordHistory::write(history);
    showHistory(history);
    // The text is turned into the 8-bit set first and then shaped by the checked form; the hidden
    // field shows those bytes decoded back.
    m_keyword = Keyword::forRequest(Ansi::fromUnicode(typed), keywordForm());
    m_convertedKeyword->setText(Ansi::toUnicode(m_keyword));
    // The checked button's object name (for example "websearch") names the worker that is started
    // in the main list.
    if (const QRadioButton* category = selectedCategory())
        m_results->startWorker(category->objectName().toLatin1(), m_keyword);
}

void FastSearchPage::showHistory(const QStringList& history)
{
    // Refilling the box must not change what is typed in it.
    const QString typed = m_keywordBox->currentText();
    // clear() on an editable box also empties its edit text, which is why the text is saved above
    // and put back below.
    m_keywordBox->clear();
    m_keywordBox->addItems(history);
    m_keywordBox->setEditText(typed);
    // The clear button is offered only while there is history to clear.
    m_clearHistoryButton->setEnabled(!history.isEmpty());
}

void FastSearchPage::clearHistory()
{
    // Writes an empty history and refreshes the box; the text being typed stays.
    KeywordHistory::write({});
    showHistory({});
}

void FastSearchPage::stopSearches()
{
    // Both lists are asked to stop, because Esc and the button cover searches in either list.
    m_results->stopSearch();
    m_news->stopSearch();
}

void FastSearchPage::setResultLists(ResultListPage* results, ResultListPage* news)
{
    m_results = results;
    m_news = news;
    const QList<ResultListPage*> lists = {results, news};
    // update enables "停止" and Esc while either list is searching. It runs on every change either
    // list reports, and once right away to set the starting state.
    const auto update = [this, lists] {
        const bool running =
            std::any_of(lists.begin(), lists.end(),
                        [](const ResultListPage* list) { return list->isSearching(); });
        m_stopButton->setEnabled(running);
        m_stopAction->setEnabled(running);
    };
    for (ResultListPage* list : lists)
        connect(list, &ResultListPage::searchRunningChanged, this, update);
    update();
}

bool FastSearchPage::startWorker(const QByteArray& name, const QByteArray& keyword)
{
    // The roster is looked up by class or category name; an unknown name starts nothing.
    const RosterEntry* entry = ResultListPage::findWorker(name);
    if (!entry)
        return false;
    (entry->list == ResultList::News ? m_news : m_results)->startWorker(*entry, keyword);
    return true;
}
