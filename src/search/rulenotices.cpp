// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/rulenotices.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

RuleNotices* RuleNotices::instance()
{
    // Created on the first call and never deleted; C++ makes this static's initialisation
    // thread-safe.
    static RuleNotices* const notices = new RuleNotices;
    return notices;
}

void RuleNotices::report(const QByteArray& section, const QString& fault)
{
    static QMutex mutex;
    static QSet<QString> told;
    {
        QMutexLocker lock(&mutex);
        // The section is lowercased, so one fault is told once whatever the section's case.
        const QString key = QString::fromUtf8(section.toLower()) + QLatin1Char('\n') + fault;
        if (told.contains(key))
            return;
        told.insert(key);
    }
    // Emitted after the lock is released, so a slot that reports again does not block on the
    // mutex.
    emit instance()->faultyDefinition(section, fault);
}
