/*
 * Builds a comparison key from each result's address and, within one search, remembers the label
 * of the first engine that listed each key. Later rows with the same key get their engine cell
 * followed by a gray note that names that first label. The map lives in the DuplicateMarker
 * instance, so one instance serves one search, and the order in which rows reach cellFor decides
 * which engine counts as first.
 */
#include "search/duplicates.h"

#include "platform/ansicodec.h"
#include "search/textops.h"

QByteArray DuplicateMarker::addressKey(const QByteArray& caption)
{
    QByteArray key = TextOps::trim(caption);
    const qsizetype scheme = key.indexOf("://");
    if (scheme > 0 && scheme < 10)
        key.remove(0, scheme + 3);
    if (key.size() > 4 && key.first(4).toLower() == "www.")
        key.remove(0, 4);
    while (key.endsWith('/'))
        key.chop(1);
    // Host names are case-insensitive; paths are not.
    qsizetype hostEnd = key.indexOf('/');
    if (hostEnd < 0)
        hostEnd = key.size();
    return key.first(hostEnd).toLower() + key.mid(hostEnd);
}

QByteArray DuplicateMarker::markedCell(const QByteArray& engineCell, const QByteArray& firstLabel)
{
    return engineCell + " <FONT color=\"clGray\">" + Ansi::fromUnicode(QStringLiteral("另见 ")) +
           firstLabel + "</FONT>";
}

QByteArray DuplicateMarker::cellFor(const QByteArray& caption, const QByteArray& engineCell,
                                    const QByteArray& label)
{
    const QByteArray key = addressKey(caption);
    // A blank caption is never recorded and never marked.
    if (key.isEmpty())
        return engineCell;
    const auto it = m_firstLabel.constFind(key);
    // The first label for a key is kept; later rows never replace it.
    if (it == m_firstLabel.constEnd()) {
        m_firstLabel.insert(key, label);
        return engineCell;
    }
    return markedCell(engineCell, *it);
}
