#pragma once

#include <QByteArray>

namespace CategorySearch {

// Drops bytes of code 32 and below at both ends, as the address builders do before opening.
inline QByteArray trimAddress(const QByteArray& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && quint8(text.at(begin)) <= 32)
        ++begin;
    while (end > begin && quint8(text.at(end - 1)) <= 32)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace CategorySearch
