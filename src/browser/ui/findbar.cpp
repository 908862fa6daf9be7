// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/findbar.h"

#include "browser/webview.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

// The bar starts hidden. Return in the text finds forward and every edit searches again forward,
// while Escape and Shift+Return are handled in eventFilter.
FindBar::FindBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("findBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("findClose"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QStringLiteral("关闭"));
    close->setAutoRaise(true);
    auto* label = new QLabel(QStringLiteral("查找(&N):"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("findText"));
    m_text->setClearButtonEnabled(true);
    m_text->setMaximumWidth(240);
    label->setBuddy(m_text);
    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    m_previous->setText(QStringLiteral("上一个"));
    m_previous->setToolTip(QStringLiteral("查找上一个 (Shift+Enter)"));
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("findNext"));
    m_next->setText(QStringLiteral("下一个"));
    m_next->setToolTip(QStringLiteral("查找下一个 (Enter)"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("findStatus"));
    layout->addWidget(close);
    layout->addWidget(label);
    layout->addWidget(m_text);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_status, 1);

    // The filter sits on the line edit so that Escape and Shift+Return are caught before the edit
    // handles them itself.
    m_text->installEventFilter(this);
    connect(close, &QToolButton::clicked, this, &FindBar::closeBar);
    connect(m_next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(m_previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(m_text, &QLineEdit::returnPressed, this, &FindBar::findNext);
    connect(m_text, &QLineEdit::textEdited, this, [this] { find(false); });
    hide();
}

// For example ("abc", 2, 5) gives "第 2 项，共 5 项", ("abc", 0, 0) gives "找不到", and empty text gives
// an empty line whatever the counts.
QString FindBar::statusText(const QString& text, int activeMatch, int numberOfMatches)
{
    if (text.isEmpty())
        return {};
    if (numberOfMatches <= 0)
        return QStringLiteral("找不到");
    return QStringLiteral("第 %1 项，共 %2 项").arg(activeMatch).arg(numberOfMatches);
}

// Setting the same view again returns early and keeps the status. Otherwise the old view's
// highlight is cleared with an empty search and all its connections to this bar are dropped, so a
// late result from it cannot overwrite the new view's status.
void FindBar::setView(WebView* view)
{
    if (m_view == view)
        return;
    if (m_view) {
        disconnect(m_view, nullptr, this, nullptr);
        m_view->findText({}, false);
    }
    m_view = view;
    m_status->clear();
    if (m_view)
        connect(m_view, &WebView::findTextFinished, this, &FindBar::showResult);
}

// Searching again on open refreshes the highlight and count for the view now set when earlier text
// is kept.
void FindBar::open()
{
    show();
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
    if (!m_text->text().isEmpty())
        find(false);
}

void FindBar::closeBar()
{
    if (m_view)
        m_view->findText({}, false);
    m_status->clear();
    hide();
}

void FindBar::findNext()
{
    find(false);
}

void FindBar::findPrevious()
{
    find(true);
}

// Returning true consumes the key, so the line edit never sees Shift+Return and does not also emit
// returnPressed, which would run findNext right after findPrevious.
bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            closeBar();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & Qt::ShiftModifier)) {
            findPrevious();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Without a view nothing happens. Empty text is still passed on, the same call closeBar uses to
// clear the highlight, and the status is cleared here instead of waiting for a result.
void FindBar::find(bool backward)
{
    if (!m_view)
        return;
    m_view->findText(m_text->text(), backward);
    if (m_text->text().isEmpty())
        m_status->clear();
}

// The text is read when the result arrives, so a result that comes after the text was cleared
// leaves an empty status.
void FindBar::showResult(int activeMatch, int numberOfMatches)
{
    m_status->setText(statusText(m_text->text(), activeMatch, numberOfMatches));
}
