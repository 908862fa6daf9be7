// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/ui/imagespider.h"

#include "platform/ansicodec.h"
#include "platform/programtitle.h"
#include "spider/sitescanner.h"

#include <QCoreApplication>
#include <QUrl>
#include <QVariant>

namespace ImageSpider {

QString startRefusal(const QString& address)
{
    // The box's first text is a hint of what to type, no more an address than "http://".
    if (address.isEmpty() || address == QLatin1String("http://") || address == AddressHint)
        return QStringLiteral("请填写搜索的关键字段");
    return {};
}

bool refusesType(const QString& typed)
{
    // Types are compared without regard to case or surrounding blanks, so "MAIL" and " mail"
    // are the mail type as well.
    return typed.trimmed().compare(QLatin1String("mail"), Qt::CaseInsensitive) == 0;
}

QString typeLineFor(const QString& typed)
{
    return refusesType(typed) ? RefusedType : typed;
}

QStringList scopeChoices()
{
    return {QStringLiteral("全部链接"), QStringLiteral("仅本站"), QStringLiteral("仅本目录")};
}

QString progressText(int inQueue, int downloading, int done, int errors)
{
    // Short enough for the message panel at its narrowest; the scan's start said what runs.
    return QStringLiteral("排队 %1 / 下载中 %2 / 已完成 %3 / 错误 %4")
        .arg(inQueue)
        .arg(downloading)
        .arg(done)
        .arg(errors);
}

QString endText(bool stopped, int files, int errors, int droppedLinks, int cutPages)
{
    QString text = (stopped ? QStringLiteral("图片搜索停止：%1 个文件，%2 个错误")
                            : QStringLiteral("图片搜索完成：%1 个文件，%2 个错误"))
                       .arg(files)
                       .arg(errors);
    if (droppedLinks > 0)
        text += QStringLiteral("，另有 %1 个链接超出上限未抓取").arg(droppedLinks);
    if (cutPages > 0)
        text += QStringLiteral("，%1 个页面过长只读了前 %2 MB")
                    .arg(cutPages)
                    .arg(FetchJob::MaxBody / (1024 * 1024));
    return text;
}

QString errorLines(const QList<ScanError>& errors)
{
    QStringList lines;
    for (const ScanError& e : errors) {
        QString line = Ansi::toUnicode(e.url) + QLatin1Char('\t') + QString::number(e.errorCode) +
                       QLatin1Char('\t') + Ansi::toUnicode(e.errorMsg);
        if (!e.referrer.isEmpty() && e.referrer != e.url)
            line += QStringLiteral("\t链接所在页面: ") + Ansi::toUnicode(e.referrer);
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

QByteArray listText(const QList<QPair<QByteArray, QByteArray>>& rows)
{
    QByteArray text;
    for (const auto& [type, url] : rows)
        text += type + '\t' + url + '\n';
    return text;
}

QByteArray typeListText(const QStringList& lines)
{
    return Ansi::fromUnicode(lines.join(QLatin1Char('\n')));
}

LinkRow linkRow(const LinkFound& link)
{
    return {Ansi::toUnicode(link.typeLink.leftJustified(4) + ' '), Ansi::toUnicode(link.urlFound)};
}

QString messageTitle()
{
    return programTitle();
}

QString suggestedFileName(const QString& url)
{
    const QString name = QUrl(url).fileName();
    return name.isEmpty() ? QStringLiteral("picture") : name;
}

} // namespace ImageSpider
