// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include <QByteArray>
#include <QObject>

// The set an engine's result page is read in: the section's charset= key when it names a
// known set, else what the answer and the page declare (see TextCodec::pageCharset).
class PageCharset : public QObject
{
    Q_OBJECT
  public:
    // The one instance; its signal reports unknown charset= values for the whole run.
    static PageCharset* notices();

    // Safe from any thread. An unknown override is reported once per section and value.
    static QByteArray of(const QByteArray& section, const QByteArray& override,
                         const QByteArray& contentType, const QByteArray& page);

  signals:
    // Emitted from the thread that read the page.
    void unknownCharset(const QByteArray& section, const QByteArray& value);

  private:
    using QObject::QObject;
};
