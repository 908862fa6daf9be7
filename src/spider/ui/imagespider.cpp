#include "spider/ui/imagespider.h"

#include "platform/ansicodec.h"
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

QString typeLineFor(const QString& typed)
{
    // Types are compared without regard to case or surrounding blanks, so "MAIL" and " mail"
    // are the mail type as well.
    if (typed.trimmed().compare(QLatin1String("mail"), Qt::CaseInsensitive) == 0)
        return RefusedType;
    return typed;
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
    const QString title = qApp->property("applicationTitle").toString();
    return title.isEmpty() ? QStringLiteral("Vantorin") : title;
}

QString suggestedFileName(const QString& url)
{
    const QString name = QUrl(url).fileName();
    return name.isEmpty() ? QStringLiteral("picture") : name;
}

} // namespace ImageSpider
