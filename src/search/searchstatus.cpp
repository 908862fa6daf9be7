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
        const char* text;
        bool named; // the engines are listed
    };
    static const Group groups[] = {
        {EngineReport::Ok, "正常", false},         {EngineReport::NoResults, "无结果", false},
        {EngineReport::Refused, "被拒绝", true},   {EngineReport::Timeout, "超时", true},
        {EngineReport::Unreachable, "无法连接", true}, {EngineReport::Blocked, "被拦截", true},
        {EngineReport::Faulty, "定义错误", true},      {EngineReport::Cancelled, "已停止", false},
    };
    QStringList parts;
    for (const Group& group : groups) {
        QStringList names;
        int count = 0;
        for (const EngineReport& report : reports) {
            if (report.outcome != group.outcome)
                continue;
            ++count;
            names.append(QString::fromLatin1(report.section));
        }
        if (count == 0)
            continue;
        QString part = QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(group.text));
        if (group.named)
            part += QStringLiteral(" (%1)").arg(names.join(QStringLiteral(", ")));
        parts.append(part);
    }
    QString text = QStringLiteral("%1 个引擎").arg(reports.size());
    if (!parts.isEmpty())
        text += QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    return text;
}

} // namespace SearchStatus
