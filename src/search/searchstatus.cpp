// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/searchstatus.h"

#include <QStringList>

namespace SearchStatus {

QString progressText(const QString& engine, int done, int total)
{
    return QStringLiteral("正在搜索 %1… (%2/%3)").arg(engine).arg(done).arg(total);
}

QString summary(const QList<EngineReport>& reports)
{
    struct Group
    {
        EngineReport::Outcome outcome;
        bool named; // the engines are listed
    };
    // The array fixes the order of the parts. Named groups add the engine names; Ok, NoResults and
    // Cancelled show only a count.
    static const Group groups[] = {
        {EngineReport::Ok, false},         {EngineReport::NoResults, false},
        {EngineReport::Refused, true},     {EngineReport::NotFound, true},
        {EngineReport::ServerError, true}, {EngineReport::Timeout, true},
        {EngineReport::Unreachable, true}, {EngineReport::Blocked, true},
        {EngineReport::Faulty, true},      {EngineReport::Cancelled, false},
    };
    QStringList parts;
    for (const Group& group : groups) {
        QStringList names;
        QString word;
        for (const EngineReport& report : reports) {
            if (report.outcome != group.outcome)
                continue;
            // The word comes from the group's own reports, so it is set whenever names is not
            // empty.
            word = report.outcomeWord();
            names.append(report.displayName());
        }
        if (names.isEmpty())
            continue;
        // Example: two Ok reports and one Timeout give a count part for Ok and a Timeout part with
        // the engine's name in full-width parentheses, joined after "3 个引擎：".
        QString part = QStringLiteral("%1 %2").arg(names.size()).arg(word);
        if (group.named)
            part += QStringLiteral("（%1）").arg(names.join(QStringLiteral("、")));
        parts.append(part);
    }
    // The total counts every report, including any whose outcome no group lists; with no reports
    // the text is just the count 0 without a colon.
    QString text = QStringLiteral("%1 个引擎").arg(reports.size());
    if (!parts.isEmpty())
        text += QStringLiteral("：") + parts.join(QStringLiteral("，"));
    return text;
}

QString statusLine(int rows, int merged, const QList<EngineReport>& reports)
{
    QString text = QStringLiteral("共 %1 条结果").arg(rows);
    if (merged > 0)
        text += QStringLiteral("（合并 %1 条重复）").arg(merged);
    return text + QStringLiteral(" · ") + summary(reports);
}

} // namespace SearchStatus
