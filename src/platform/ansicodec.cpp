#include "platform/ansicodec.h"

#include "platform/override.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace {

Override<QByteArray>& overrideName()
{
    static Override<QByteArray> name;
    return name;
}

// Every thread keeps its own conversion state (iconv_t must not be shared), reopened when
// the character set changes.
class Converter
{
  public:
    Converter(const char* from, const char* to) : m_from(from), m_to(to) {}
    ~Converter() { close(); }

    // Null when the pair cannot be converted.
    iconv_t get(const QByteArray& charset)
    {
        if (charset != m_charset) {
            close();
            m_charset = charset;
            const QByteArray from = m_from ? QByteArray(m_from) : charset;
            const QByteArray to = m_to ? QByteArray(m_to) : charset;
            m_cd = iconv_open(to.constData(), from.constData());
        }
        if (m_cd == iconv_t(-1))
            return nullptr;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        return m_cd;
    }

  private:
    void close()
    {
        if (m_cd != iconv_t(-1))
            iconv_close(m_cd);
        m_cd = iconv_t(-1);
    }

    const char* m_from; // null: the charset
    const char* m_to;
    QByteArray m_charset;
    iconv_t m_cd = iconv_t(-1);
};

QByteArray localeCharset()
{
    static const QByteArray name = [] {
        // The program's locale may not be set yet (no application object).
        const char* current = setlocale(LC_CTYPE, nullptr);
        if (!current || QByteArray(current) == "C")
            setlocale(LC_CTYPE, "");
        QByteArray set = nl_langinfo(CODESET);
        // The plain C locale says ASCII; UTF-8 is the sensible superset for display.
        if (set.isEmpty() || set == "ANSI_X3.4-1968" || set == "ASCII" || set == "US-ASCII")
            set = "UTF-8";
        return set;
    }();
    return name;
}

bool isUtf8(const QByteArray& name)
{
    return name.compare("UTF-8", Qt::CaseInsensitive) == 0 ||
           name.compare("UTF8", Qt::CaseInsensitive) == 0;
}

// Runs iconv over the whole input. On a byte sequence it cannot convert it writes
// replacement and skips skip(in, left) input bytes, so bad input never stops or crashes it.
template <typename Skip>
QByteArray convert(iconv_t cd, const QByteArray& input, const QByteArray& replacement, Skip skip)
{
    QByteArray out;
    out.resize(input.size() * 2 + 16);
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    size_t used = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + used;
        size_t outLeft = size_t(out.size()) - used;
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        used = size_t(outPtr - out.data());
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        // EILSEQ (invalid or unconvertible) or EINVAL (cut off at the end).
        if (size_t(out.size()) - used < size_t(replacement.size()))
            out.resize(out.size() * 2 + replacement.size());
        memcpy(out.data() + used, replacement.constData(), size_t(replacement.size()));
        used += size_t(replacement.size());
        const size_t n = std::min(inLeft, std::max<size_t>(1, skip(in, inLeft)));
        in += n;
        inLeft -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state.
    for (;;) {
        char* outPtr = out.data() + used;
        size_t outLeft = size_t(out.size()) - used;
        const size_t r = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        used = size_t(outPtr - out.data());
        if (r == size_t(-1) && errno == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        break;
    }
    out.resize(qsizetype(used));
    return out;
}

// Length of the UTF-8 sequence that starts at p (1 for a stray byte).
size_t utf8Length(const char* p, size_t left)
{
    const unsigned char c = static_cast<unsigned char>(*p);
    size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, left);
}

} // namespace

namespace Ansi {

QByteArray codecName()
{
    const QByteArray name = overrideName().get();
    return name.isEmpty() ? localeCharset() : name;
}

void setCodecName(const QByteArray& name)
{
    overrideName().set(name);
}

QString toUnicode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const QByteArray charset = codecName();
    if (!isUtf8(charset)) {
        thread_local Converter decoder(nullptr, "UTF-8");
        if (iconv_t cd = decoder.get(charset)) {
            return QString::fromUtf8(
                convert(cd, bytes, "\xEF\xBF\xBD", [](const char*, size_t) { return 1; }));
        }
    }
    return QString::fromUtf8(bytes); // replaces invalid sequences with U+FFFD
}

QByteArray fromUnicode(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray charset = codecName();
    if (utf8.isEmpty() || isUtf8(charset))
        return utf8;
    thread_local Converter encoder("UTF-8", nullptr);
    iconv_t cd = encoder.get(charset);
    if (!cd)
        return utf8;
    return convert(cd, utf8, "?", utf8Length);
}

} // namespace Ansi
