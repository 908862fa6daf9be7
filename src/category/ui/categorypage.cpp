// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "category/ui/categorypage.h"

#include "category/categorysearch.h"
#include "category/categorytable.h"
#include "category/ui/pageactions.h"
#include "platform/ansicodec.h"
#include "platform/ini.h"
#include "shell/pagehost.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The host must be valid here: the field-settings menu is taken from it at construction time.
CategoryPage::CategoryPage(PageHost* host, QWidget* parent) : QWidget(parent), m_host(host)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 8, 6, 6);
    layout->setSpacing(6);

    auto* prompt = new QLabel(QStringLiteral("请输入要搜索的关键字段"), this);
    prompt->setObjectName(QStringLiteral("categoryKeywordPrompt"));
    layout->addWidget(prompt);

    m_keywordEdit = new QLineEdit(this);
    m_keywordEdit->setObjectName(QStringLiteral("categoryKeyword"));
    layout->addWidget(m_keywordEdit);

    auto* buttons = new QHBoxLayout;
    m_fieldButton = new QToolButton(this);
    m_fieldButton->setObjectName(QStringLiteral("categoryFormButton"));
    m_fieldButton->setText(QStringLiteral("字段设置"));
    m_fieldButton->setPopupMode(QToolButton::InstantPopup);
    m_fieldButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_fieldButton->setMenu(m_host->keywordFormMenu());
    buttons->addWidget(m_fieldButton);
    buttons->addStretch(1);
    m_searchButton = new QPushButton(QStringLiteral("搜 索"), this);
    m_searchButton->setObjectName(QStringLiteral("categorySearchButton"));
    buttons->addWidget(m_searchButton);
    layout->addLayout(buttons);

    m_categoryBox = new QComboBox(this);
    m_categoryBox->setObjectName(QStringLiteral("categoryBox"));
    m_categoryBox->addItems(CategoryTable::captions());
    // Makes all categories visible in the drop-down without scrolling.
    m_categoryBox->setMaxVisibleItems(CategoryTable::count());
    layout->addWidget(m_categoryBox);

    m_engineList = new QListWidget(this);
    m_engineList->setObjectName(QStringLiteral("categoryEngines"));
    layout->addWidget(m_engineList, 1);

    // Never added to the layout and hidden. It only holds the converted keyword after a search
    // opens the browser.
    m_convertedKeyword = new QLineEdit(this);
    m_convertedKeyword->setObjectName(QStringLiteral("categoryConvertedKeyword"));
    m_convertedKeyword->hide();

    // The start state is not the category's own ticks: the main window ticks engines 0 to 5.
    m_categoryBox->setCurrentIndex(CategoryTable::StartCategory);
    showCategoryEngines(CategoryTable::StartCategory);
    setTicks(CategoryTable::startTicks());

    connect(m_categoryBox, &QComboBox::currentIndexChanged, this,
            &CategoryPage::showCategoryEngines);
    connect(m_searchButton, &QPushButton::clicked, this, &CategoryPage::searchCategory);
    connect(m_keywordEdit, &QLineEdit::returnPressed, this, &CategoryPage::searchCategory);
}

// Each item is added unchecked and then given the category's defaults. An out-of-range category
// gets no captions, so the list is left empty.
void CategoryPage::showCategoryEngines(int category)
{
    m_engineList->clear();
    for (const QString& caption : CategoryTable::engineCaptions(category)) {
        auto* item = new QListWidgetItem(caption, m_engineList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    setTicks(CategoryTable::defaultTicks(category));
}

QList<bool> CategoryPage::ticks() const
{
    QList<bool> result;
    for (int i = 0; i < m_engineList->count(); ++i)
        result.append(m_engineList->item(i)->checkState() == Qt::Checked);
    return result;
}

// value(i) gives false past the end of `ticks`, so a shorter list leaves the remaining engines
// unticked, and an empty list clears every tick.
void CategoryPage::setTicks(const QList<bool>& ticks)
{
    for (int i = 0; i < m_engineList->count(); ++i)
        m_engineList->item(i)->setCheckState(ticks.value(i) ? Qt::Checked : Qt::Unchecked);
}

void CategoryPage::searchCategory()
{
    // The tabs open with window messages running in between; a second press meanwhile would
    // interleave two searches.
    if (m_searching)
        return;
    const IniFile& file = m_host->categoryFile();
    // The search receives the ANSI keyword, the host's keyword form, the category index, the
    // current ticks, and a reader over the host's category file. The reader holds that file by
    // reference and is only used during this call.
    const CategorySearch::Run run =
        CategorySearch::search(Ansi::fromUnicode(m_keywordEdit->text()), m_host->keywordForm(),
                               m_categoryBox->currentIndex(), ticks(),
                               [&file](const QByteArray& section, const QByteArray& key) {
                                   return file.readString(section, key);
                               });
    // When the run asks for no browser, nothing is opened and m_searching stays false.
    if (!run.showBrowser)
        return;

    m_searching = true;
    // The guard turns null if the page is destroyed during one of the processEvents calls below.
    const QPointer<CategoryPage> alive(this);
    m_host->showBrowser();
    m_convertedKeyword->setText(Ansi::toUnicode(run.convertedKeyword));
    // Lets the browser page appear before the first tab opens. The call inside the loop does the
    // same between tabs, which is why a re-entrant press is possible.
    QCoreApplication::processEvents();
    for (const QByteArray& address : run.addresses) {
        // Closing the window while the tabs open ends the search with it.
        if (!alive)
            return;
        m_host->openInNewTab(PageActions::tabAddress(address));
        QCoreApplication::processEvents();
    }
    // After the page is destroyed no member may be touched, so the flag is reset only while the
    // page still exists.
    if (alive)
        m_searching = false;
}
