// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "platform/ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Newline is not among them: lines are split at '\n' before anything is trimmed.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Works on a byte range, so parse can trim parts of a line without copying the line first.
QByteArray trimmed(const char* begin, const char* end)
{
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    return QByteArray(begin, end - begin);
}

QByteArray trimmed(const QByteArray& text)
{
    return trimmed(text.constData(), text.constData() + text.size());
}

// ASCII letters only: bytes above 127 are halves of multi-byte characters and must match
// exactly.
char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// Case is ignored for ASCII letters only: "Key" matches "KEY", while differing bytes above 127
// never match. Names of different sizes fail at once.
bool sameName(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

enum class Kind { Other, Section, Key };

// One line of the file, held as offsets into Parsed::data, so that edits splice the original bytes
// back unchanged.
struct Line
{
    qsizetype begin = 0;      // first byte of the line
    qsizetype contentEnd = 0; // end of the text, before CR LF / LF
    qsizetype end = 0;        // after the line ending (== contentEnd on an unterminated last line)
    Kind kind = Kind::Other;
    QByteArray name;          // section or key name, trimmed
    // The raw value runs from here to contentEnd, blanks and quotes included; parseValue() trims
    // it.
    qsizetype valueBegin = 0; // after the "=" of a key line
};

struct Parsed
{
    QByteArray data;
    QList<Line> lines;
    // Ending used for lines the program adds: that of the first terminated line, "\n" when the
    // file has none.
    QByteArray eol = "\n";

    // Index of the header line of the first section with that name, or -1.
    // Names given with blanks around them match as the file's trimmed names do.
    qsizetype findSection(const QByteArray& sectionGiven) const
    {
        const QByteArray section = trimmed(sectionGiven);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == Kind::Section && sameName(lines[i].name, section))
                return i;
        }
        return -1;
    }
    // Index after the last line that belongs to the section whose header is at header.
    qsizetype sectionEnd(qsizetype header) const
    {
        // A section runs from its header to the next header or to the end of the file; key lines
        // before the first header belong to no section.
        qsizetype i = header + 1;
        while (i < lines.size() && lines[i].kind != Kind::Section)
            ++i;
        return i;
    }
    // Searches only the section whose header is given, and the first matching key there wins.
    qsizetype findKey(qsizetype header, const QByteArray& keyGiven) const
    {
        const QByteArray key = trimmed(keyGiven);
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            if (lines[i].kind == Kind::Key && sameName(lines[i].name, key))
                return i;
        }
        return -1;
    }
    QByteArray rawValue(const Line& line) const
    {
        return data.mid(line.valueBegin, line.contentEnd - line.valueBegin);
    }
};

// Splits the bytes at '\n' and takes a CR before it as part of the ending, then classes each line
// as a header, a key line or other (blank, comment, no '='). The data is kept in the result so
// that the line offsets stay valid.
Parsed parse(QByteArray data)
{
    Parsed p;
    p.data = std::move(data);
    const char* d = p.data.constData();
    const qsizetype size = p.data.size();
    bool eolChosen = false;
    qsizetype pos = 0;
    while (pos < size) {
        Line line;
        line.begin = pos;
        const void* nl = memchr(d + pos, '\n', size_t(size - pos));
        // An unterminated last line ends at size, which makes end equal contentEnd.
        qsizetype lineEnd = nl ? static_cast<const char*>(nl) - d : size;
        line.end = nl ? lineEnd + 1 : size;
        line.contentEnd = lineEnd;
        // The lineEnd > pos test keeps an empty line from reading the byte before it.
        if (nl && lineEnd > pos && d[lineEnd - 1] == '\r')
            line.contentEnd = lineEnd - 1;
        if (nl && !eolChosen) {
            p.eol = line.contentEnd < lineEnd ? QByteArray("\r\n") : QByteArray("\n");
            eolChosen = true;
        }

        const char* b = d + line.begin;
        const char* e = d + line.contentEnd;
        while (b < e && isBlank(*b))
            ++b;
        // A header without ']' takes the rest of the line as its name, and text after ']' is
        // ignored; "[ Main ]" gives the name "Main".
        if (b < e && *b == '[') {
            const void* close = memchr(b + 1, ']', size_t(e - b - 1));
            const char* nameEnd = close ? static_cast<const char*>(close) : e;
            line.kind = Kind::Section;
            line.name = trimmed(b + 1, nameEnd);
        } else if (b < e && *b != ';' && *b != '#') {
            // The first '=' splits the line: "a=b=c" has the key "a" and the raw value "b=c".
            const void* eq = memchr(b, '=', size_t(e - b));
            if (eq) {
                const char* eqp = static_cast<const char*>(eq);
                QByteArray key = trimmed(b, eqp);
                if (!key.isEmpty()) {
                    line.kind = Kind::Key;
                    line.name = std::move(key);
                    line.valueBegin = eqp + 1 - d;
                }
            }
        }
        p.lines.append(std::move(line));
        // Moves past the line ending, so every turn of the loop consumes at least one byte.
        pos = p.lines.last().end;
    }
    return p;
}

// A file that cannot be opened reads as empty; exists tells whether it was there.
QByteArray readAllOf(const QString& path, bool* failed = nullptr)
{
    QFile f(path);
    if (!f.exists()) {
        if (failed)
            *failed = false;
        return {};
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (failed)
            *failed = true;
        return {};
    }
    if (failed)
        *failed = false;
    return f.readAll();
}

// A CR or LF would break the text onto another line when it is written.
bool validName(const QByteArray& name)
{
    return !name.contains('\n') && !name.contains('\r');
}

// Quotes a value that parseValue() would otherwise change when it reads it back: outer blanks
// would be trimmed and a matching outer pair of quotes stripped. " x" is written as "\" x\"", and
// "'a'" as "\"'a'\"", so reading gives 'a' with its quotes.
QByteArray encodeValue(const QByteArray& value)
{
    if (value.isEmpty())
        return value;
    const char first = value.front();
    const char last = value.back();
    const bool losesBlanks = isBlank(first) || isBlank(last);
    const bool losesQuotes = value.size() >= 2 && first == last && (first == '"' || first == '\'');
    if (losesBlanks || losesQuotes)
        return '"' + value + '"';
    return value;
}

// Writes to one file are read-modify-write; keep two threads of this process from
// interleaving them.
QMutex& writeMutex()
{
    static QMutex mutex;
    return mutex;
}

// Reads the file, lets edit compute the new contents (nullopt: nothing to change) and writes
// them back, all under the write lock.
template <typename Edit>
bool editFile(const QString& path, QFileDevice::Permissions permissions, Edit edit)
{
    // The lock spans the read, the edit and the write, so two threads cannot both read the old
    // contents and then overwrite each other's change.
    QMutexLocker lock(&writeMutex());
    bool readFailed = false;
    const Parsed p = parse(readAllOf(path, &readFailed));
    // Writing over a file that exists but could not be read would lose what it holds, so the edit
    // is given up.
    if (readFailed)
        return false;
    const std::optional<QByteArray> out = edit(p);
    // An edit with nothing to change counts as success and leaves the file untouched.
    return !out || writeFileAtomically(path, *out, permissions);
}

// Lines of the file except those for which drop is true; nullopt when none is dropped.
template <typename Drop> std::optional<QByteArray> without(const Parsed& p, Drop drop)
{
    // Kept lines are copied byte for byte, with their own endings.
    QByteArray out;
    out.reserve(p.data.size());
    bool changed = false;
    for (qsizetype i = 0; i < p.lines.size(); ++i) {
        const Line& line = p.lines[i];
        if (drop(i, line))
            changed = true;
        else
            out.append(p.data.constData() + line.begin, line.end - line.begin);
    }
    return changed ? std::optional<QByteArray>(out) : std::nullopt;
}

// Duplicates by sameName() keep the first spelling: "[A]" followed by "[a]" lists only "A".
void appendOnce(QList<QByteArray>& names, const QByteArray& name)
{
    const bool seen = std::any_of(names.cbegin(), names.cend(),
                                  [&](const QByteArray& n) { return sameName(n, name); });
    if (!seen)
        names.append(name);
}

// Gives the unnamed file open on fd a free name after the template's pattern (its X's
// replaced); false with errno set when it cannot.
bool nameUnnamedFile(int fd, QByteArray& tmpl)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // linkat on the /proc/self/fd entry with AT_SYMLINK_FOLLOW gives a name to the file that was
    // opened without one.
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    // The last six bytes of the template are the ones replaced on each attempt.
    const qsizetype x = tmpl.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (qsizetype i = x; i < tmpl.size(); ++i)
            tmpl[i] = letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
        if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, tmpl.constData(), AT_SYMLINK_FOLLOW) ==
            0)
            return true;
        // Only a name clash is tried again, up to 100 times; any other error ends at once.
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

// The Owner and User flags both map to the owner bits.
mode_t toMode(QFileDevice::Permissions p)
{
    mode_t m = 0;
    if (p & (QFileDevice::ReadOwner | QFileDevice::ReadUser))
        m |= S_IRUSR;
    if (p & (QFileDevice::WriteOwner | QFileDevice::WriteUser))
        m |= S_IWUSR;
    if (p & (QFileDevice::ExeOwner | QFileDevice::ExeUser))
        m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup)
        m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup)
        m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup)
        m |= S_IXGRP;
    if (p & QFileDevice::ReadOther)
        m |= S_IROTH;
    if (p & QFileDevice::WriteOther)
        m |= S_IWOTH;
    if (p & QFileDevice::ExeOther)
        m |= S_IXOTH;
    return m;
}

void setError(QString* errorText, const QString& what, int err)
{
    if (errorText)
        *errorText = what + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(err));
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& contents,
                         QFileDevice::Permissions newPermissions, QString* errorText)
{
    // Replace the file a symbolic link points at, not the link.
    QString target = path;
    const QFileInfo info(path);
    // A dangling link has no canonical path, so the link itself is then replaced.
    if (info.isSymLink()) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            target = canonical;
    }
    const QByteArray targetBytes = QFile::encodeName(target);

    mode_t mode = toMode(newPermissions);
    struct stat st;
    // An existing target keeps its own mode bits, so newPermissions apply only to a new file. A
    // non-regular target is refused with EISDIR, and one the process may not write is refused
    // here, because renaming over it needs only the folder's permission.
    if (::stat(targetBytes.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            setError(errorText, target, EISDIR);
            return false;
        }
        if (::access(targetBytes.constData(), W_OK) != 0) {
            setError(errorText, target, errno);
            return false;
        }
        // 07777 keeps the permission bits together with setuid, setgid and sticky, and drops the
        // file type.
        mode = st.st_mode & 07777;
    }

    const QFileInfo targetInfo(target);
    // A hidden name in the same folder keeps the rename on one file system: "a.ini" gets
    // ".a.ini.XXXXXX".
    QByteArray tmpl = QFile::encodeName(targetInfo.absolutePath() + QLatin1String("/.") +
                                        targetInfo.fileName() + QLatin1String(".XXXXXX"));
    // A file without a name where the file system offers one: a save killed midway leaves
    // nothing behind, and the file is named only once it is whole.
    int fd = ::open(QFile::encodeName(targetInfo.absolutePath()).constData(),
                    O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // When O_TMPFILE is not available, a named mkstemp file is used instead, and it has to be
    // unlinked on failure.
    const bool unnamed = fd >= 0;
    if (!unnamed)
        fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        setError(errorText, targetInfo.absolutePath(), errno);
        return false;
    }
    // Removes only what this call created; a file without a name vanishes when it is closed.
    auto fail = [&](int err) {
        ::close(fd);
        if (!unnamed)
            ::unlink(tmpl.constData());
        setError(errorText, target, err);
        return false;
    };
    // fchmod sets the final mode exactly, over the creation mode and the umask.
    if (::fchmod(fd, mode) != 0)
        return fail(errno);
    const char* p = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        // A short write moves the pointer on; EINTR retries the same remaining bytes.
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        p += n;
        left -= n;
    }
    // The data reaches the disk before any name points at it, so a crash leaves the old file or
    // the whole new one rather than a truncated file.
    if (::fsync(fd) != 0)
        return fail(errno);
    if (unnamed && !nameUnnamedFile(fd, tmpl))
        return fail(errno);
    // By now the temporary has a name on both paths, so a failed close has to unlink it.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        setError(errorText, target, err);
        return false;
    }
    // rename swaps the target in one step, so readers see either the old contents or the new ones.
    if (::rename(tmpl.constData(), targetBytes.constData()) != 0) {
        const int err = errno;
        ::unlink(tmpl.constData());
        setError(errorText, target, err);
        return false;
    }
    // Make the rename itself durable.
    const int dirFd =
        ::open(QFile::encodeName(targetInfo.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

// Trims the raw value, then strips one pair of matching outer quotes: ` "a b" ` reads as `a b`.
// The result is cut to MaxValueBytes.
QByteArray IniFile::parseValue(const QByteArray& rawAfterEquals)
{
    QByteArray v = trimmed(rawAfterEquals);
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\''))
        v = v.mid(1, v.size() - 2);
    if (v.size() > MaxValueBytes)
        v.truncate(MaxValueBytes);
    return v;
}

// Takes an optional sign, then "$" or "0x" for hexadecimal, then at least one digit; any other
// byte, a blank included, makes it fail, and so does empty text.
bool IniFile::parseInteger(const QByteArray& text, int* value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return false;
    quint64 acc = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        acc = acc * (hex ? 16 : 10) + quint64(digit);
        // Hexadecimal spans the 32 bits (colours), decimal the signed range.
        const quint64 limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
        if (acc > limit)
            return false;
    }
    // Hexadecimal wraps into the signed range: "$FFFFFFFF" gives -1. Decimal reaches 2147483648
    // only with a '-', so "-2147483648" gives INT_MIN.
    const qint64 signedValue = hex ? qint64(qint32(quint32(acc))) : qint64(acc);
    *value = int(negative ? -signedValue : signedValue);
    return true;
}

QByteArray IniFile::readString(const QByteArray& section, const QByteArray& key,
                               const QByteArray& def) const
{
    // Each read parses the file afresh, so another writer's changes show at once; a missing file
    // or key gives def.
    const Parsed p = parse(readAllOf(m_path));
    const qsizetype header = p.findSection(section);
    if (header < 0)
        return def;
    const qsizetype k = p.findKey(header, key);
    if (k < 0)
        return def;
    return parseValue(p.rawValue(p.lines[k]));
}

int IniFile::readInteger(const QByteArray& section, const QByteArray& key, int def) const
{
    int value;
    // A value that parseInteger() rejects gives def.
    return parseInteger(readString(section, key), &value) ? value : def;
}

bool IniFile::readBool(const QByteArray& section, const QByteArray& key, bool def) const
{
    // Any non-zero integer is true; text such as "true" is not an integer and gives def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const QByteArray& section) const
{
    return parse(readAllOf(m_path)).findSection(section) >= 0;
}

bool IniFile::keyExists(const QByteArray& section, const QByteArray& key) const
{
    const Parsed p = parse(readAllOf(m_path));
    const qsizetype header = p.findSection(section);
    return header >= 0 && p.findKey(header, key) >= 0;
}

// Section names in file order, each listed once regardless of ASCII case.
QList<QByteArray> IniFile::sections() const
{
    const Parsed p = parse(readAllOf(m_path));
    QList<QByteArray> names;
    for (const Line& line : p.lines) {
        if (line.kind == Kind::Section)
            appendOnce(names, line.name);
    }
    return names;
}

// Only the first section of that name is listed; keys under a later header with the same name are
// left out.
QList<QByteArray> IniFile::readSection(const QByteArray& section) const
{
    const Parsed p = parse(readAllOf(m_path));
    QList<QByteArray> keys;
    const qsizetype header = p.findSection(section);
    if (header < 0)
        return keys;
    const qsizetype end = p.sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line& line = p.lines[i];
        if (line.kind == Kind::Key)
            appendOnce(keys, line.name);
    }
    return keys;
}

bool IniFile::writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    // A ']' in the section name would end the header early when the file is read back.
    if (!validName(section) || section.contains(']') || !validName(key) || !validName(value))
        return false;
    const QByteArray keyName = trimmed(key);
    // Names that would read back as something else are refused: '=' would split the key, and a
    // leading '[', ';' or '#' would read as a header or a comment.
    if (keyName.isEmpty() || keyName.contains('=') || keyName.startsWith('[') ||
        keyName.startsWith(';') || keyName.startsWith('#'))
        return false;
    const QByteArray sectionName = trimmed(section);

    const QByteArray encoded = encodeValue(value);
    return editFile(m_path, m_newPermissions, [&](const Parsed& p) {
        QByteArray out = p.data;
        const qsizetype header = p.findSection(sectionName);
        if (header < 0) {
            // An unterminated last line gets its ending first, so the new header starts on a line
            // of its own.
            if (!out.isEmpty() && !out.endsWith('\n'))
                out += p.eol;
            out += '[' + sectionName + ']' + p.eol + keyName + '=' + encoded + p.eol;
            return std::optional<QByteArray>(out);
        }
        const qsizetype k = p.findKey(header, keyName);
        // Only the text before the line ending is replaced, so blanks around '=' are rewritten as
        // name=value.
        if (k >= 0) {
            const Line& line = p.lines[k];
            // Keep the file's spelling of the key and the line's own ending.
            out.replace(line.begin, line.contentEnd - line.begin, line.name + '=' + encoded);
            return std::optional<QByteArray>(out);
        }
        // The new key goes after the section's last key line, or straight after the header when it
        // has none, so blank or comment lines that end the section stay below it.
        qsizetype after = header;
        const qsizetype end = p.sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i) {
            if (p.lines[i].kind == Kind::Key)
                after = i;
        }
        const Line& line = p.lines[after];
        QByteArray insert = keyName + '=' + encoded + p.eol;
        if (line.end == line.contentEnd) // unterminated last line
            insert.prepend(p.eol);
        out.insert(line.end, insert);
        return std::optional<QByteArray>(out);
    });
}

bool IniFile::writeInteger(const QByteArray& section, const QByteArray& key, int value)
{
    return writeString(section, key, QByteArray::number(value));
}

bool IniFile::writeBool(const QByteArray& section, const QByteArray& key, bool value)
{
    // Written as "1" or "0", which readBool() reads back through readInteger().
    return writeString(section, key, value ? "1" : "0");
}

bool IniFile::eraseSection(const QByteArray& section)
{
    // Every header with that name starts dropping lines, and the next header of another name stops
    // it, so duplicate sections all go; lines before the first header are kept.
    return editFile(m_path, m_newPermissions, [&](const Parsed& p) {
        bool removing = false;
        return without(p, [&](qsizetype, const Line& line) {
            if (line.kind == Kind::Section)
                removing = sameName(line.name, trimmed(section));
            return removing;
        });
    });
}

bool IniFile::deleteKey(const QByteArray& section, const QByteArray& key)
{
    return editFile(m_path, m_newPermissions, [&](const Parsed& p) {
        // Only the first section of that name is searched, but every matching key in it is
        // removed; with no such section the file is not written.
        const qsizetype header = p.findSection(section);
        if (header < 0)
            return std::optional<QByteArray>();
        const qsizetype end = p.sectionEnd(header);
        return without(p, [&](qsizetype i, const Line& line) {
            return i > header && i < end && line.kind == Kind::Key &&
                   sameName(line.name, trimmed(key));
        });
    });
}
