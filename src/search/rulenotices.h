// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Faults of engine definitions (a malformed XPath or JSON path, an unknown unwrap= form or
// method=), told once per section and fault for the whole run.
class RuleNotices : public QObject
{
    Q_OBJECT
  public:
    static RuleNotices* instance();
    // Safe from any thread; the signal leaves from the calling thread.
    static void report(const QByteArray& section, const QString& fault);

  signals:
    void faultyDefinition(const QByteArray& section, const QString& fault);

  private:
    using QObject::QObject;
};
