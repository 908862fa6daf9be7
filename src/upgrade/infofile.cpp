#include "upgrade/infofile.h"

#include <QHash>

namespace InfoFile {

namespace {

// Position just after "#key=" (first occurrence, ASCII case ignored), or -1.
qsizetype valueStart(const QByteArray& text, const QByteArray& key)
{
    // Lowering keeps every byte's position, so the value is cut from the unchanged text.
    const QByteArray needle = '#' + key.toLower() + '=';
    const qsizetype at = text.toLower().indexOf(needle);
    return at < 0 ? -1 : at + needle.size();
}

QByteArray lineFrom(const QByteArray& text, qsizetype start)
{
    qsizetype end = start;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 32)
        ++end;
    return text.mid(start, end - start);
}

bool allDigits(const QByteArray& s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return !s.isEmpty();
}

} // namespace

QByteArray value(const QByteArray& text, const QByteArray& key)
{
    const qsizetype start = valueStart(text, key);
    return start < 0 ? QByteArray() : lineFrom(text, start);
}

QByteArray blockValue(const QByteArray& text, const QByteArray& key)
{
    const qsizetype start = valueStart(text, key);
    if (start < 0)
        return {};
    if (start >= text.size() || text[start] != '{')
        return lineFrom(text, start);
    const qsizetype close = text.indexOf('}', start + 1);
    return close < 0 ? text.mid(start + 1) : text.mid(start + 1, close - start - 1);
}

QList<QByteArray> fileList(const QByteArray& text)
{
    // One pass finds where the first value of every url key starts. Looking each key up on
    // its own scanned the whole text once per key, which a mirror listing many keys turned
    // into minutes of work.
    const QByteArray lower = text.toLower();
    QHash<QByteArray, qsizetype> starts;
    for (qsizetype at = lower.indexOf("#url"); at >= 0; at = lower.indexOf("#url", at + 1)) {
        qsizetype end = at + 4;
        while (end < lower.size() && lower[end] >= '0' && lower[end] <= '9')
            ++end;
        if (end < lower.size() && lower[end] == '=') {
            const QByteArray key = lower.mid(at + 1, end - at - 1);
            if (!starts.contains(key))
                starts.insert(key, end + 1);
        }
    }
    const auto valueOf = [&](const QByteArray& key) {
        const auto it = starts.constFind(key);
        return it == starts.cend() ? QByteArray() : lineFrom(text, it.value());
    };

    QList<QByteArray> files;
    for (const char* key : {"url", "url0"}) {
        const QByteArray v = valueOf(key);
        if (!v.isEmpty())
            files << v;
    }
    for (int n = files.size() + 1;; ++n) {
        const QByteArray v = valueOf("url" + QByteArray::number(n));
        if (v.isEmpty())
            break;
        files << v;
    }
    return files;
}

Method method(const QByteArray& text)
{
    const QByteArray m = value(text, "method");
    if (m.isEmpty()) {
        const QByteArray r = value(text, "redirect");
        return r.startsWith('y') || r.startsWith('Y') ? Method::OpenInBrowser : Method::SelfUpgrade;
    }
    switch (m[0]) {
    case '1':
        return Method::ExternalSetup;
    case '2':
        return Method::OpenInBrowser;
    default:
        return Method::SelfUpgrade;
    }
}

QByteArray sortableDate(const QByteArray& mmddyyyy)
{
    const QList<QByteArray> parts = mmddyyyy.trimmed().split('/');
    if (parts.size() != 3 || !allDigits(parts[0]) || !allDigits(parts[1]) || !allDigits(parts[2]))
        return {};
    if (parts[0].size() > 2 || parts[1].size() > 2 || parts[2].size() != 4)
        return {};
    const int month = parts[0].toInt();
    const int day = parts[1].toInt();
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return {};
    return parts[2] + parts[0].rightJustified(2, '0') + parts[1].rightJustified(2, '0');
}

bool upgradeExists(const QByteArray& text, VersionControl control, const QByteArray& versionNumber,
                   const QByteArray& versionDate)
{
    if (control == VersionControl::ByNumber)
        return value(text, "version") != versionNumber;
    // A release date that cannot be read never counts as newer.
    const QByteArray released = sortableDate(value(text, "date"));
    return !released.isEmpty() && released > sortableDate(versionDate);
}

QByteArray remoteFileName(const QByteArray& url)
{
    return url.mid(url.lastIndexOf('/') + 1);
}

bool isSafeFileName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
           !name.contains('\\') && !name.contains('\0');
}

} // namespace InfoFile
