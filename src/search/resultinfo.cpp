// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/resultinfo.h"

#include "platform/ansicodec.h"
#include "search/textops.h"

namespace ResultInfo {

ListInfo listInfo(const ResultRow& row)
{
    // Cell 1 is read once and used twice, trimmed for the title and as it stands in the memo;
    // value() gives an empty array when the row has fewer cells, so short rows still yield all
    // three texts.
    const QByteArray title = row.cells.value(0);
    ListInfo info;
    info.url = Ansi::toUnicode(TextOps::trim(row.caption));
    info.title = QStringLiteral("Title : ") + Ansi::toUnicode(TextOps::trim(title));
    // The memo is joined as bytes first and converted in one piece, with nothing in it trimmed.
    info.memo = Ansi::toUnicode("Contents : " + row.cells.value(3) + "\r\n" + title + "\r\n" +
                                "URL: " + row.caption);
    return info;
}

NewsInfo newsInfo(const ResultRow& row)
{
    return {Ansi::toUnicode(row.caption),
            QStringLiteral("Title : ") + Ansi::toUnicode(row.cells.value(0))};
}

bool canOpen(const QString& address)
{
    return !address.isEmpty() && address != QLatin1String("about:blank");
}

QString trim(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    // Both loops stop when begin meets end, so an all-blank text gives an empty string.
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace ResultInfo
