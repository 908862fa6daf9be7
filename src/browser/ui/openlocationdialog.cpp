// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "browser/ui/openlocationdialog.h"

#include "platform/ansicodec.h"
#include "platform/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// The frame has no caption buttons, so the dialog ends through 确定 or 取消. OK is the default button
// and starts disabled through updateOk because the box is empty.
OpenLocationDialog::OpenLocationDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OpenLocationDialog"));
    setWindowTitle(QStringLiteral("打开"));
    // A dialog frame without caption buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(32, 32));
    auto* hint = new QLabel(QStringLiteral("键入文档或文件夹Internet地址"), this);
    auto* label = new QLabel(QStringLiteral("打开(&F)"), this);
    m_locationBox = new QComboBox(this);
    m_locationBox->setObjectName(QStringLiteral("locationBox"));
    m_locationBox->setEditable(true);
    // With NoInsert, pressing Enter does not add the typed text to the list, so history() returns
    // only what setHistory put there.
    m_locationBox->setInsertPolicy(QComboBox::NoInsert);
    m_locationBox->setMinimumWidth(300);
    // The completer draws on the list items and shows a popup of those starting with the typed
    // text.
    m_locationBox->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_locationBox->completer()->setFilterMode(Qt::MatchStartsWith);
    label->setBuddy(m_locationBox);
    m_webFolder = new QCheckBox(QStringLiteral("以WEB文件夹的方式打开"), this);
    m_webFolder->setObjectName(QStringLiteral("webFolder"));

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_browse = new QPushButton(QStringLiteral("浏览"), this);
    m_browse->setObjectName(QStringLiteral("browseButton"));

    auto* grid = new QGridLayout;
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    grid->addWidget(hint, 0, 1, 1, 2);
    grid->addWidget(label, 1, 0);
    grid->addWidget(m_locationBox, 1, 1, 1, 2);
    grid->addWidget(m_webFolder, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_browse);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_browse, &QPushButton::clicked, this, &OpenLocationDialog::browse);
    // Each edit re-checks OK, so it turns on and off as the address becomes blank or not.
    connect(m_locationBox, &QComboBox::editTextChanged, this, &OpenLocationDialog::updateOk);
    updateOk();
}

// mid(0, 25) keeps the first 25 entries, for example 25 of 30, and returns a shorter list whole.
// value(0) gives an empty string for an empty history, which leaves OK disabled.
void OpenLocationDialog::setHistory(const QStringList& history)
{
    m_locationBox->clear();
    m_locationBox->addItems(history.mid(0, 25));
    setText(history.value(0));
}

// Each registry value goes through the Ansi codec, and order is kept, so the first typed address
// becomes the box text.
void OpenLocationDialog::loadHistory()
{
    QStringList history;
    for (const QByteArray& url : Registry::typedUrls())
        history.append(Ansi::toUnicode(url));
    setHistory(history);
}

QStringList OpenLocationDialog::history() const
{
    QStringList items;
    for (int i = 0; i < m_locationBox->count(); ++i)
        items.append(m_locationBox->itemText(i));
    return items;
}

QString OpenLocationDialog::text() const
{
    return m_locationBox->currentText();
}

// updateOk is called directly as well as through editTextChanged.
void OpenLocationDialog::setText(const QString& text)
{
    m_locationBox->setEditText(text);
    updateOk();
}

// For example "  a.htm " becomes "a.htm", and text of blanks alone becomes empty.
QString OpenLocationDialog::address() const
{
    return text().trimmed();
}

// QFileDialog selects the first filter at the start, so HTML files are offered first and "所有文件"
// comes last.
QStringList OpenLocationDialog::browseFilters()
{
    return {QStringLiteral("HTML文件 (*.htm *.html *.HTM *.HTML)"),
            QStringLiteral("文本文件 (*.txt *.TXT)"),
            QStringLiteral("GIF文件 (*.gif *.GIF)"),
            QStringLiteral("JPEG文件 (*.jpeg *.jpg *.JPEG *.JPG)"),
            QStringLiteral("文件PNG (*.png *.PNG)"),
            QStringLiteral("ART文件 (*.art *.ART)"),
            QStringLiteral("AU文件 (*.au *.AU)"),
            QStringLiteral("AIFF文件 (*.aiff *.aif *.AIFF *.AIF)"),
            QStringLiteral("XBM文件 (*.xbm *.XBM)"),
            QStringLiteral("所有文件 (*)")};
}

void OpenLocationDialog::browse()
{
    // A local modal file dialog starting in the home directory that accepts one existing file.
    // Cancelling, or getting no selection, leaves the address unchanged; a chosen file becomes the
    // address in the platform's native separators.
    QFileDialog dialog(this, QStringLiteral("Verdalisk"), QDir::homePath());
    dialog.setObjectName(QStringLiteral("browseDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(browseFilters());
    dialog.setDefaultSuffix(QStringLiteral("html"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

// Blanks alone count as empty, because address() trims.
void OpenLocationDialog::updateOk()
{
    // Nothing to open: OK waits for an address.
    m_ok->setEnabled(!address().isEmpty());
}
