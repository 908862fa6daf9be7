// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/addressbox.h"

#include <QCompleter>
#include <QLineEdit>
#include <QTimer>

// An editable combo box that reports typed or chosen text through addressEntered and shows the
// page's address through showAddress. m_edited marks text typed since the last enter or
// showAddress, so page updates do not overwrite it while the box has focus. m_chosen swallows the
// returnPressed that follows activated for one Enter.
AddressBox::AddressBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("addressBox"));
    setEditable(true);
    // NoInsert keeps entered text out of the list; the list changes only through setHistory.
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(20);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lineEdit()->setPlaceholderText(QStringLiteral("输入网址或关键字"));
    completer()->setCompletionMode(QCompleter::PopupCompletion);
    // Part of an address, in any case, finds every history entry that contains it.
    completer()->setFilterMode(Qt::MatchContains);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_edited = true; });
    // Enter on a text that is in the list reports it twice: first as the chosen entry, then
    // as the pressed key. One navigation is meant.
    connect(this, &QComboBox::activated, this, [this](int index) {
        m_chosen = true;
        // Cleared on the next event loop pass, so a choice made with the mouse, which has no Enter
        // after it, does not swallow a later Enter.
        QTimer::singleShot(0, this, [this] { m_chosen = false; });
        enter(itemText(index));
    });
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (m_chosen)
            m_chosen = false;
        else
            enter(currentText());
    });
}

void AddressBox::enter(const QString& text)
{
    m_edited = false;
    emit addressEntered(text);
}

void AddressBox::showAddress(const QString& address)
{
    // The user's unsent typing wins while the box has focus.
    if (m_edited && lineEdit()->hasFocus())
        return;
    m_edited = false;
    setEditText(address);
    // With the cursor at the start, a long address shows its beginning.
    lineEdit()->setCursorPosition(0);
}

void AddressBox::setHistory(const QStringList& history)
{
    // Replacing the items can change the edit text, so the text and the typing flag are saved here
    // and put back afterwards.
    const QString text = currentText();
    const bool edited = m_edited;
    clear();
    addItems(history);
    setEditText(text);
    m_edited = edited;
}
