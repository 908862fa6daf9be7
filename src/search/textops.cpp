#include "search/textops.h"

#include <cstring>

namespace TextOps {

qsizetype find(const QByteArray& needle, const QByteArray& text, qsizetype start)
{
    if (needle.isEmpty() || text.isEmpty())
        return 0;
    if (start < 1)
        start = 1;
    if (start > text.size())
        return 0;
    // glibc's memmem is a two-way search with vectorised fast paths: linear in the text.
    const char* base = text.constData();
    const void* hit = memmem(base + start - 1, size_t(text.size() - start + 1), needle.constData(),
                             size_t(needle.size()));
    return hit ? static_cast<const char*>(hit) - base + 1 : 0;
}

QByteArray cut(const QByteArray& text, qsizetype from, qsizetype count)
{
    if (count <= 0)
        return {};
    if (from < 1)
        from = 1;
    if (from > text.size())
        return {};
    return text.mid(from - 1, qMin(count, text.size() - from + 1));
}

QByteArray strip(const QByteArray& text)
{
    const char* p = text.constData();
    const char* end = p + qstrnlen(p, size_t(text.size()));
    QByteArray out;
    p = static_cast<const char*>(memchr(p, '>', size_t(end - p)));
    while (p) {
        const char* from = p + 1;
        const char* lt = static_cast<const char*>(memchr(from, '<', size_t(end - from)));
        const char* to = lt ? lt : end;
        out.append(from, to - from);
        p = lt ? static_cast<const char*>(memchr(lt, '>', size_t(end - lt))) : nullptr;
    }
    return out;
}

QByteArray trim(const QByteArray& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    if (first == 0 && last == text.size())
        return text;
    return text.mid(first, last - first);
}

} // namespace TextOps
