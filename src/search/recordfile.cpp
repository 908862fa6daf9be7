// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/recordfile.h"

#include "platform/ini.h"
#include "platform/textcodec.h"
#include "search/textops.h"

#include <QFile>
#include <cstring>
#include <optional>

namespace RecordFile {
namespace {

// An occurrence counts when the same character is not directly before or after it; the
// last position of the line always counts.
bool isLone(const QByteArray& text, qsizetype pos)
{
    const char c = text[pos];
    if (pos == text.size() - 1)
        return true;
    if (pos > 0 && text[pos - 1] == c)
        return false;
    return text[pos + 1] != c;
}

int loneCount(const QByteArray& text, char c)
{
    int count = 0;
    for (qsizetype pos = text.indexOf(c); pos >= 0; pos = text.indexOf(c, pos + 1)) {
        if (isLone(text, pos))
            ++count;
    }
    return count;
}

// The quote that closes a quoted field whose text starts at start: the first quote that is
// not one of a doubled pair, reading pairs from the left. -1 when the line has none.
// closelessAfter remembers, for later starts on the same line, from where on an earlier
// search saw only doubled quotes, so that a line of many unclosed fields is read in time
// proportional to its length.
qsizetype closingQuote(const QByteArray& line, qsizetype start, qsizetype& closelessAfter)
{
    const qsizetype n = line.size();
    qsizetype firstRunEnd = -1;
    qsizetype j = line.indexOf('"', start);
    while (j >= 0) {
        const bool runStart = j == 0 || line[j - 1] != '"';
        if (runStart && closelessAfter >= 0 && j > closelessAfter)
            break;
        if (j + 1 < n && line[j + 1] == '"') {
            j += 2;
            if (j < n && line[j] == '"')
                continue;
            if (firstRunEnd < 0)
                firstRunEnd = j - 1;
            j = line.indexOf('"', j);
            continue;
        }
        return j;
    }
    closelessAfter = firstRunEnd >= 0 ? firstRunEnd : (j >= 0 ? j : n);
    return -1;
}

// The text between the quotes of a quoted field, each doubled quote read as one.
QByteArray unquoted(const QByteArray& line, qsizetype from, qsizetype to)
{
    QByteArray field = line.mid(from, to - from);
    return field.contains('"') ? field.replace("\"\"", "\"") : field;
}

bool needsQuotes(const QByteArray& field, char delimiter)
{
    for (char c : field)
        if (c == delimiter || c == '"')
            return true;
    return false;
}

// A line break inside a cell is written as a blank: a row never needs more than one line.
QByteArray oneLine(QByteArray field)
{
    if (!field.contains('\r') && !field.contains('\n'))
        return field;
    return field.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
}

void appendField(QByteArray& out, const QByteArray& cell, char delimiter)
{
    const QByteArray field = oneLine(cell);
    if (!needsQuotes(field, delimiter)) {
        out += field;
        return;
    }
    out += '"';
    out += QByteArray(field).replace("\"", "\"\"");
    out += '"';
}

// Splits one line into a row.
void splitRecord(int& columnCount, const QByteArray& line, char delimiter, ResultRow& row)
{
    qsizetype p = 0;
    qsizetype closelessAfter = -1;
    int i = 0;
    while (line.indexOf(delimiter, p) >= 0) {
        QByteArray field;
        if (line[p] == '"') {
            const qsizetype start = p + 1;
            const qsizetype quote = closingQuote(line, start, closelessAfter);
            if (quote >= 0) {
                field = unquoted(line, start, quote);
                p = quote + 1;
            } else {
                p = start;
            }
        } else {
            field = line.mid(p, line.indexOf(delimiter, p) - p);
            if (i >= 1 && columnCount < i + 2)
                ++columnCount;
        }
        if (i == 0)
            row.caption = field;
        else
            row.cells.append(field);
        const qsizetype next = line.indexOf(delimiter, p);
        if (next >= 0)
            p = next + 1;
        ++i;
    }
    QByteArray rest = line.mid(p);
    if (!rest.isEmpty()) {
        qsizetype quote = -1;
        if (rest.startsWith('"'))
            quote = closingQuote(rest, 1, closelessAfter = -1);
        if (quote == rest.size() - 1 && quote > 0) {
            rest = unquoted(rest, 1, quote);
        } else {
            if (rest.startsWith('"'))
                rest.remove(0, 1);
            if (rest.endsWith('"'))
                rest.chop(1);
        }
        if (!rest.isEmpty()) {
            if (i == 0)
                row.caption = rest;
            else
                row.cells.append(rest);
        } else if (i >= 1) {
            row.cells.append(QByteArray());
        }
    }
}

// The engine cell as the engine's plain name: files keep no mark-up of ours.
QByteArray plainEngineCell(const QByteArray& cell)
{
    static const QByteArray engineMarkup = "<IMG src=\"idx:1\"><a href=";
    return cell.startsWith(engineMarkup) ? TextOps::strip(cell) : cell;
}

void setError(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
}

// Splits a file into lines at LF, a CR before it dropped, without holding the whole file.
class LineReader
{
  public:
    explicit LineReader(QFile& file) : m_file(file) {}

    // False at the end of the file or on a read error (see failed()).
    bool next(QByteArray& line)
    {
        for (;;) {
            const qsizetype nl = m_buffer.indexOf('\n', m_pos);
            if (nl >= 0) {
                take(line, nl);
                m_pos = nl + 1;
                return true;
            }
            if (m_eof) {
                if (m_pos >= m_buffer.size())
                    return false;
                take(line, m_buffer.size());
                m_pos = m_buffer.size();
                return true;
            }
            m_buffer.remove(0, m_pos);
            m_pos = 0;
            const qsizetype old = m_buffer.size();
            m_buffer.resize(old + Chunk);
            const qint64 n = m_file.read(m_buffer.data() + old, Chunk);
            if (n < 0) {
                m_failed = true;
                m_buffer.resize(old);
                return false;
            }
            m_buffer.resize(old + n);
            m_eof = n == 0;
        }
    }
    bool failed() const { return m_failed; }

  private:
    void take(QByteArray& line, qsizetype end)
    {
        qsizetype len = end - m_pos;
        if (len > 0 && m_buffer[end - 1] == '\r' && end < m_buffer.size())
            --len;
        line = m_buffer.mid(m_pos, len);
    }

    static constexpr qsizetype Chunk = 1 << 20;
    QFile& m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_failed = false;
};

// Lines of a record file as UTF-8: a file that is all valid UTF-8 is read as it is (its
// byte-order mark dropped), any other as the Chinese code page, which the older program
// wrote. Lines are converted before they are split, so no half of a Chinese character is
// taken for a delimiter.
class TextLineReader
{
  public:
    TextLineReader(QFile& file, bool utf8) : m_reader(file), m_utf8(utf8) {}

    bool next(QByteArray& line)
    {
        if (!m_reader.next(line))
            return false;
        if (!m_utf8)
            line = TextCodec::decode(line, TextCodec::Chinese).toUtf8();
        else if (m_first && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        m_first = false;
        return true;
    }
    bool failed() const { return m_reader.failed(); }

  private:
    LineReader m_reader;
    bool m_utf8;
    bool m_first = true;
};

// Whether every line of the file is valid UTF-8; nullopt when reading failed.
std::optional<bool> isUtf8File(QFile& file)
{
    LineReader reader(file);
    QByteArray line;
    while (reader.next(line)) {
        if (!TextCodec::isValidUtf8(line))
            return false;
    }
    if (reader.failed())
        return std::nullopt;
    return true;
}

} // namespace

QString saveFileName(const QString& chosen)
{
    return chosen + QStringLiteral(".KVX");
}

QByteArray serialize(const RecordList& list)
{
    const char delimiter = list.effectiveDelimiter();
    QByteArray out;
    for (const ResultRow& row : list.rows) {
        appendField(out, TextCodec::toUtf8Guessed(row.caption), delimiter);
        const qsizetype cells = std::min<qsizetype>(row.cells.size(), list.columnCount);
        for (qsizetype k = 0; k < cells; ++k) {
            out += delimiter;
            appendField(
                out,
                TextCodec::toUtf8Guessed(k == 1 ? plainEngineCell(row.cells[k]) : row.cells[k]),
                delimiter);
        }
        out += "\r\n";
    }
    return out;
}

SaveResult save(const RecordList& list, const QString& chosen, QString* errorText)
{
    if (list.columnCount <= 0 || list.rows.isEmpty())
        return SaveResult::NothingToSave;
    QString why;
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!writeFileAtomically(saveFileName(chosen), serialize(list), permissions, &why)) {
        setError(errorText, QStringLiteral("File cannot be saved: ") + why);
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

char detectDelimiter(const QByteArray& line1, const QByteArray& line2)
{
    char found = 0;
    int best = 0;
    for (char c : {',', ';', '#', '\t', '|'}) {
        const int count = loneCount(line1, c);
        if (count == loneCount(line2, c) && count > best) {
            found = c;
            best = count;
        }
    }
    return found;
}

void appendLine(RecordList& list, const QByteArray& line, char delimiter)
{
    ResultRow row;
    splitRecord(list.columnCount, line, delimiter, row);
    list.rows.append(std::move(row));
}

bool open(RecordList& list, const QString& path, QString* errorText)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(errorText, QString::fromLatin1(CannotOpen));
        return false;
    }
    const std::optional<bool> utf8 = isUtf8File(file);
    if (!utf8 || !file.seek(0)) {
        setError(errorText, QStringLiteral("File cannot be read: ") + file.errorString());
        return false;
    }
    char delimiter = list.delimiter;
    if (!delimiter) {
        TextLineReader head(file, *utf8);
        QByteArray line1;
        QByteArray line2;
        if (head.next(line1))
            head.next(line2);
        list.delimiter = detectDelimiter(line1, line2);
        delimiter = list.effectiveDelimiter();
        if (!file.seek(0)) {
            setError(errorText, QStringLiteral("File cannot be read: ") + file.errorString());
            return false;
        }
    }
    // One line is one row: a quote left open is read by the rule of unquoted files and never
    // takes the lines after it, so files of older versions keep every row.
    TextLineReader reader(file, *utf8);
    QByteArray line;
    while (reader.next(line))
        appendLine(list, line, delimiter);
    if (reader.failed()) {
        setError(errorText, QStringLiteral("File cannot be read: ") + file.errorString());
        return false;
    }
    return true;
}

} // namespace RecordFile
