// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/pagecharset.h"

#include "platform/textcodec.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

PageCharset* PageCharset::notices()
{
    // The instance is created on the first call and never deleted; initialisation of a
    // function-local static is thread-safe.
    static PageCharset* const instance = new PageCharset;
    return instance;
}

QByteArray PageCharset::of(const QByteArray& section, const QByteArray& override,
                           const QByteArray& contentType, const QByteArray& page)
{
    const QByteArray value = override.trimmed();
    // An override TextCodec does not know is reported, then ignored.
    if (!value.isEmpty() && TextCodec::canonicalName(value).isEmpty()) {
        static QMutex mutex;
        static QSet<QByteArray> reported;
        bool first = false;
        {
            QMutexLocker lock(&mutex);
            // Both parts are lower-cased, so section and value spellings that differ only in case
            // are reported once. The signal is emitted after the lock is released.
            const QByteArray key = section.toLower() + '\n' + value.toLower();
            first = !reported.contains(key);
            reported.insert(key);
        }
        if (first)
            emit notices()->unknownCharset(section, value);
        return TextCodec::pageCharset(contentType, page);
    }
    return TextCodec::pageCharset(contentType, page, value);
}
