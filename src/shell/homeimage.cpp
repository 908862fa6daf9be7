// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "shell/homeimage.h"

#include "category/auxsearch.h"
#include "platform/appdir.h"
#include "shell/icons.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

// A 32-pixel legend picture that, on a left-button release over itself, asks AuxSearch for the
// home page link and opens it with the desktop's open action, but only when that link is a shell
// action.
HomeImage::HomeImage(const char* objectName, int legendImage, QWidget* parent) : QLabel(parent)
{
    setObjectName(QLatin1String(objectName));
    setPixmap(Icons::legendImage(legendImage).pixmap(32, 32));
    setCursor(Qt::PointingHandCursor);
}

void HomeImage::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A release outside the label ends a press that was dragged off, so it does not count as a
    // click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    const AuxSearch::Action action =
        AuxSearch::linkCommand(AuxSearch::Link::HomePage, AppDir::exeDir());
    if (action.kind == AuxSearch::Action::Kind::Shell)
        QDesktopServices::openUrl(QUrl::fromEncoded(action.target));
}
