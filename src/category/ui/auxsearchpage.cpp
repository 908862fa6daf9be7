// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "category/ui/auxsearchpage.h"

#include "category/ui/pageactions.h"
#include "platform/ansicodec.h"
#include "shell/icons.h"
#include "shell/pagehost.h"
#include "shell/widgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Builds a bold section heading: only the weight of the label's own font is changed, so family and
// size still follow the page's style, and the object name lets the label be found by name.
QLabel* heading(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A sunken horizontal line that separates the page's three sections.
QFrame* rule(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// The sections are built from top to bottom: special searches, then stock quotes, then news
// engines. In the first two, the section's button and Return in its edit box run the same slot.
AuxSearchPage::AuxSearchPage(PageHost* host, QWidget* parent) : QWidget(parent), m_host(host)
{
    using AuxSearch::Special;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 8, 6, 6);
    layout->setSpacing(5);

    // Special searches.
    layout->addWidget(heading("specialHeading", QStringLiteral("请输入搜寻的关键字段"), this));
    m_specialEdit = new QLineEdit(this);
    m_specialEdit->setObjectName(QStringLiteral("specialEdit"));
    layout->addWidget(m_specialEdit);
    // The group's ids are the Special values themselves, so selectedSpecial can turn checkedId
    // straight back into a Special. The radio for StartSpecial starts out checked.
    m_specials = new QButtonGroup(this);
    for (Special choice : {Special::DelphiVCL, Special::Crksoft, Special::MnRB, Special::Pingg}) {
        const AuxSearch::SpecialChoice c = AuxSearch::specialChoice(choice);
        auto* radio = new QRadioButton(c.caption, this);
        radio->setObjectName(c.objectName);
        radio->setChecked(choice == AuxSearch::StartSpecial);
        m_specials->addButton(radio, int(choice));
        layout->addWidget(radio);
    }
    // idClicked fires only on user clicks, so the start check above puts no prompt into the edit
    // box, which starts empty; a click replaces whatever the box holds.
    connect(m_specials, &QButtonGroup::idClicked, this,
            [this](int id) { chooseSpecial(Special(id)); });
    auto* otherRow = new QHBoxLayout;
    otherRow->addStretch(1);
    QPushButton* other = Widgets::button("specialSearchButton", QStringLiteral("搜 索"), this);
    otherRow->addWidget(other);
    layout->addLayout(otherRow);
    connect(other, &QPushButton::clicked, this, &AuxSearchPage::runSpecialSearch);
    connect(m_specialEdit, &QLineEdit::returnPressed, this, &AuxSearchPage::runSpecialSearch);
    layout->addWidget(rule(this));

    // Stock quotes.
    auto* stockHead = new QHBoxLayout;
    auto* image8 = new QLabel(this);
    image8->setObjectName(QStringLiteral("stockImage"));
    // The glyph is drawn at 24 and taken as a 24 by 24 pixmap, so the picture is not scaled.
    image8->setPixmap(Icons::glyph(QStringLiteral("股"), QColor(0xc62828), 24).pixmap(24, 24));
    stockHead->addWidget(image8);
    stockHead->addWidget(heading("stockHeading", QStringLiteral("股票行情"), this), 1);
    layout->addLayout(stockHead);
    auto* stockGrid = new QGridLayout;
    stockGrid->setHorizontalSpacing(4);
    stockGrid->setVerticalSpacing(2);
    stockGrid->addWidget(label("stockTypeLabel", QStringLiteral("数据类型:"), this), 0, 0);
    stockGrid->addWidget(label("stockCodeLabel", QStringLiteral("股票代码:"), this), 0, 1);
    // Editable like the original drop-down: its text can differ from every item.
    m_stock = new QComboBox(this);
    m_stock->setObjectName(QStringLiteral("stockType"));
    // Because of NoInsert, Return never adds the typed text as a new item. Index -1 means no item
    // is chosen, so the start text stands alone until the user picks an item or types.
    m_stock->setEditable(true);
    m_stock->setInsertPolicy(QComboBox::NoInsert);
    m_stock->addItems(AuxSearch::stockCaptions());
    m_stock->setCurrentIndex(-1);
    m_stock->setEditText(AuxSearch::StockStartText);
    m_stock->setMinimumContentsLength(8);
    m_stock->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    stockGrid->addWidget(m_stock, 1, 0);
    m_stockEdit = new QLineEdit(AuxSearch::StockCodeStartText, this);
    m_stockEdit->setObjectName(QStringLiteral("stockCode"));
    stockGrid->addWidget(m_stockEdit, 1, 1);
    stockGrid->setColumnStretch(0, 3);
    stockGrid->setColumnStretch(1, 2);
    layout->addLayout(stockGrid);
    auto* stockRow = new QHBoxLayout;
    stockRow->addStretch(1);
    QPushButton* look = Widgets::button("stockButton", QStringLiteral("查看"), this);
    stockRow->addWidget(look);
    layout->addLayout(stockRow);
    connect(look, &QPushButton::clicked, this, &AuxSearchPage::showStockQuote);
    connect(m_stockEdit, &QLineEdit::returnPressed, this, &AuxSearchPage::showStockQuote);
    layout->addWidget(rule(this));

    // News engines: the same digests as the menu "新闻资讯".
    layout->addWidget(heading("newsHeading", QStringLiteral("网络资讯引擎"), this));
    auto* news = new QGridLayout;
    // Each entry gives a button's object name, its caption in UTF-8, and the digest it opens.
    const struct
    {
        const char* name;
        const char* caption;
        AuxSearch::News which;
    } newsButtons[] = {{"newsFlashButton", "新闻快递", AuxSearch::News::Flash},
                       {"stockNewsButton", "股市快讯", AuxSearch::News::Stock},
                       {"gameNewsButton", "娱乐电玩", AuxSearch::News::Games},
                       {"sportsNewsButton", "体育快报", AuxSearch::News::Sports}};
    int i = 0;
    for (const auto& n : newsButtons) {
        QPushButton* b = Widgets::button(n.name, QString::fromUtf8(n.caption), this);
        // Two buttons per row: index i goes to row i/2 and column i%2, so the third button (i = 2)
        // sits at row 1, column 0.
        news->addWidget(b, i / 2, i % 2);
        ++i;
        // The init-capture copies this entry's News value into the lambda, so each button keeps
        // its own digest after the loop moves on.
        connect(b, &QPushButton::clicked, this, [this, which = n.which] { openNewsDigest(which); });
    }
    layout->addLayout(news);
    layout->addStretch(1);

    // The browser page's commands and later pages' pictures come after this page: connect
    // once all exist.
    PageActions::wireLinkCommands(m_host);
    QMetaObject::invokeMethod(
        this, [this] { PageActions::wireLinkCommands(m_host); }, Qt::QueuedConnection);
}

void AuxSearchPage::chooseSpecial(AuxSearch::Special choice)
{
    m_specialEdit->setText(AuxSearch::specialChoice(choice).prompt);
}

AuxSearch::Special AuxSearchPage::selectedSpecial() const
{
    // checkedId is -1 while no radio is checked, and StartSpecial is used in that case.
    const int id = m_specials->checkedId();
    return id < 0 ? AuxSearch::StartSpecial : AuxSearch::Special(id);
}

void AuxSearchPage::runSpecialSearch()
{
    // The typed text is converted to 8-bit ANSI once. The same bytes build the search and are
    // passed as the keyword for a worker the action may start.
    const QByteArray text = Ansi::fromUnicode(m_specialEdit->text());
    PageActions::run(m_host, this, AuxSearch::specialSearch(selectedSpecial(), text), m_dialogs,
                     text);
}

void AuxSearchPage::showStockQuote()
{
    // An item counts as chosen while the box shows its caption.
    const int item = m_stock->findText(m_stock->currentText(), Qt::MatchExactly);
    PageActions::run(m_host, this,
                     AuxSearch::stockLookup(m_stock->currentText(), item,
                                            Ansi::fromUnicode(m_stockEdit->text())),
                     m_dialogs);
}

void AuxSearchPage::openNewsDigest(AuxSearch::News button)
{
    PageActions::run(m_host, this, AuxSearch::newsDigest(button), m_dialogs);
}
