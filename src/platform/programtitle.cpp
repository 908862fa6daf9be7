// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "platform/programtitle.h"

#include <QCoreApplication>
#include <QVariant>

QString programTitle()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, or when its applicationTitle property is unset or empty, the
    // fixed name is used instead.
    const QString title = app ? app->property("applicationTitle").toString() : QString();
    return title.isEmpty() ? QStringLiteral("Vantorin") : title;
}
