#include "browser/ui/addressbox.h"

#include <QCompleter>
#include <QLineEdit>
#include <QTimer>

AddressBox::AddressBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("addressBox"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(20);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lineEdit()->setPlaceholderText(QStringLiteral("输入网址或关键字"));
    completer()->setCompletionMode(QCompleter::PopupCompletion);
    completer()->setFilterMode(Qt::MatchContains);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_edited = true; });
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { enter(currentText()); });
    // Choosing from the list opens the entry at once.
    connect(this, &QComboBox::activated, this, [this](int index) { enter(itemText(index)); });
}

void AddressBox::enter(const QString& text)
{
    // Enter on a text that is in the list reports it twice: as the chosen entry and as the
    // pressed key. One navigation is meant.
    if (m_entering)
        return;
    m_entering = true;
    QTimer::singleShot(0, this, [this] { m_entering = false; });
    m_edited = false;
    emit addressEntered(text);
}

void AddressBox::showAddress(const QString& address)
{
    if (m_edited && lineEdit()->hasFocus())
        return;
    m_edited = false;
    setEditText(address);
    lineEdit()->setCursorPosition(0);
}

void AddressBox::setHistory(const QStringList& history)
{
    const QString text = currentText();
    const bool edited = m_edited;
    clear();
    addItems(history);
    setEditText(text);
    m_edited = edited;
}
