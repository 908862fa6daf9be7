#include "net/responsehead.h"

#include <QList>

HeadLine readHeadLine(ResponseHead& head, QByteArrayView raw)
{
    const QByteArray line = raw.trimmed().toByteArray();
    HeadLine kind = HeadLine::Other;
    if (line.startsWith("HTTP/")) {
        const qsizetype keep = head.keep;
        head = ResponseHead();
        head.keep = keep;
        const QList<QByteArray> parts = line.split(' ');
        head.status = parts.size() > 1 ? parts[1].toInt() : 0;
        kind = HeadLine::StatusLine;
    } else if (line.isEmpty()) {
        head.complete = true;
        kind = HeadLine::End;
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        kind = HeadLine::Field;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            const qint64 v = value.toLongLong(&ok);
            head.contentLength = ok && v >= 0 ? v : -1;
        } else if (name == "location") {
            head.location = value;
        } else if (name == "content-type") {
            head.contentType = value;
        }
    }
    const qsizetype room = head.keep - head.raw.size();
    if (room > 0)
        head.raw.append(raw.first(qMin(room, raw.size())));
    return kind;
}
