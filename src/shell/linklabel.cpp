// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "shell/linklabel.h"

#include "shell/systemopen.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

// A blue, underlined plain-text label. A left click opens target() through SystemOpen::openLink
// and then emits opened; a right click shows a one-item menu whose Copy puts the caption on the
// clipboard.
LinkLabel::LinkLabel(const QString& caption, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(palette);
}

QString LinkLabel::target() const
{
    // An address of only spaces counts as blank, so the caption is opened; a non-blank address is
    // returned untrimmed.
    return m_url.trimmed().isEmpty() ? text() : m_url;
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    const QString address = target();
    SystemOpen::openLink(address);
    // opened is emitted even when openLink refuses the address or the system cannot open it.
    emit opened(address);
}

void LinkLabel::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    connect(menu.addAction(QStringLiteral("Copy")), &QAction::triggered, this,
            &LinkLabel::copyCaption);
    menu.exec(event->globalPos());
}

void LinkLabel::copyCaption() const
{
    QApplication::clipboard()->setText(text());
}
