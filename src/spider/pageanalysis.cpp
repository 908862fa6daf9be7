// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/pageanalysis.h"

#include "spider/urlparts.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace PageAnalysis {
namespace {

// Case is mapped for ASCII letters only; bytes above 127 pass unchanged, so UTF-8 sequences
// survive.
inline char up(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c;
}
inline char down(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}
// The HTML blanks; vertical tab is not one of them.
inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
inline bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
inline bool isAlnum(char c)
{
    return isAlpha(c) || isDigit(c);
}

// Lower-case names, each no longer than the eight bytes packed() keeps; their order here does not
// matter, since knownTable() sorts them.
const char* const KnownExtensions[] = {
    "$$$",  "@@@", "123",  "12m", "386", "669",  "abk", "acl",  "acm", "acp", "act", "acv", "ad",
    "adb",  "add", "adm",  "adp", "adr", "af2",  "af3", "afm",  "ai",  "aif", "alb", "all", "ams",
    "anc",  "ani", "ans",  "api", "apr", "aps",  "arc", "arj",  "art", "asa", "asc", "asd", "asf",
    "asm",  "ast", "att",  "avi", "awd", "b4",   "bak", "bas",  "bat", "bfc", "bg",  "bi",  "bif",
    "bin",  "bk",  "bk$",  "bks", "bm1", "bmk",  "bmp", "brx",  "bs1", "bsp", "btm", "c",   "cab",
    "cal",  "cas", "cat",  "cb",  "ccb", "ccf",  "cch", "ccm",  "cda", "cdf", "cdi", "cdr", "cdt",
    "cdx",  "cel", "cfb",  "cfg", "cgm", "ch",   "chk", "chp",  "cil", "cim", "cin", "ck1", "ck2",
    "ck3",  "ck4", "ck5",  "ck6", "clp", "cls",  "cmd", "cmf",  "cmp", "cmv", "cmx", "cnf", "cnm",
    "cnq",  "cnt", "cob",  "cod", "cpd", "cpe",  "cpi", "cpl",  "cpp", "cpr", "cpt", "cpx", "crd",
    "crp",  "crt", "csc",  "csp", "csv", "ct",   "ctl", "cue",  "cur", "cut", "cv",  "cwk", "cws",
    "cxx",  "dat", "dbf",  "dbx", "dcr", "dcs",  "dcx", "ddf",  "def", "der", "dib", "dic", "dif",
    "dir",  "diz", "dlg",  "dll", "dmf", "doc",  "dot", "dpr",  "drv", "drw", "dsg", "dsm", "dsp",
    "dsq",  "dsw", "dwg",  "dxf", "emf", "enc",  "eps", "er1",  "erx", "evy", "ewl", "exe", "f",
    "f77",  "f90", "far",  "fav", "fax", "fh3",  "fif", "fits", "flc", "fli", "flt", "fmb", "fmt",
    "fmx",  "fog", "fon",  "for", "fot", "fp",   "fp1", "fp3",  "fpx", "frm", "frx", "gal", "gcp",
    "ged",  "gem", "gen",  "gfc", "gfi", "gfx",  "gid", "gif",  "gim", "gix", "gna", "gnx", "gra",
    "grd",  "grp", "gt2",  "gtk", "gwx", "gwz",  "gz",  "h",    "hed", "hel", "hex", "hgl", "hlp",
    "hog",  "hpj", "hpp",  "hqx", "hst", "ht",   "ica", "icb",  "icm", "ico", "idd", "idq", "iff",
    "igf",  "iif", "ima",  "img", "inc", "inf",  "ini", "inp",  "ins", "iso", "isp", "isu", "it",
    "iw",   "jar", "jbf",  "jff", "jif", "jmp",  "jn1", "jpeg", "jpg", "jtf", "kdc", "kfx", "kye",
    "lbm",  "ldb", "leg",  "lha", "lib", "lis",  "log", "lpd",  "lrc", "lst", "lwo", "lwp", "lzh",
    "lzs",  "m3d", "mac",  "mad", "maf", "mail", "mak", "mam",  "map", "maq", "mar", "mas", "mat",
    "max",  "maz", "mb1",  "mcc", "mcs", "mcw",  "mda", "mdb",  "mde", "mdl", "mdn", "mdw", "mdz",
    "med",  "mer", "met",  "mi",  "mic", "mid",  "mmf", "mmm",  "mod", "mov", "mp3", "mpe", "mpeg",
    "mpg",  "mpp", "msg",  "msn", "msp", "mtm",  "mus", "mvb",  "mwp", "nap", "ncb", "nsf", "nst",
    "ntf",  "obd", "obj",  "obz", "ocx", "ofn",  "oft", "okt",  "olb", "ole", "opt", "or2", "or3",
    "org",  "p10", "p65",  "pab", "pak", "pal",  "pas", "pat",  "pbk", "pbm", "pcd", "pcl", "pcs",
    "pct",  "pcx", "pdf",  "pdq", "pfa", "pfb",  "pfc", "pfm",  "pgl", "pgm", "pic", "pif", "pig",
    "pin",  "pix", "pj",   "pkg", "pl",  "plt",  "pm5", "pm6",  "png", "pnt", "pot", "pp4", "ppa",
    "ppm",  "pps", "ppt",  "pre", "prf", "prn",  "prs", "prz",  "ps",  "psd", "pst", "ptm", "pub",
    "pwd",  "pwz", "pxl",  "qad", "qbw", "qdt",  "qlb", "qry",  "qt",  "qtm", "qxd", "r",   "ra",
    "ram",  "ras", "raw",  "rc",  "rec", "reg",  "res", "rft",  "rle", "rm",  "rmi", "rov", "rpt",
    "rtf",  "rtm", "s3m",  "sam", "sav", "sc2",  "scc", "scd",  "sch", "scn", "scp", "scr", "sct",
    "sdl",  "sdr", "sdt",  "sea", "sep", "shb",  "shg", "shs",  "shw", "sit", "slk", "snd", "sqc",
    "sqr",  "stm", "sty",  "svg", "svx", "sys",  "t2t", "tar",  "taz", "tex", "tga", "tgz", "theme",
    "thn",  "tif", "tiff", "tig", "tlb", "tmp",  "trm", "trn",  "ttf", "twf", "tww", "tx8", "txt",
    "udf",  "ult", "url",  "use", "vbp", "vbw",  "vbx", "vcf",  "vda", "vi",  "vlb", "voc", "vp",
    "vsd",  "vst", "vsw",  "vxd", "wad", "wav",  "wb1", "wb2",  "wbk", "wbl", "wcm", "wdb", "web",
    "webp", "wgp", "wid",  "wil", "wiz", "wk1",  "wk3", "wk4",  "wks", "wlf", "wll", "wmf", "wow",
    "wp",   "wp4", "wp5",  "wp6", "wpd", "wpg",  "wps", "wpt",  "wpw", "wq1", "wq2", "wri", "wrl",
    "ws1",  "ws2", "ws3",  "ws4", "ws5", "ws6",  "ws7", "wsd",  "wvl", "xar", "xla", "xlb", "xlc",
    "xld",  "xlk", "xlm",  "xls", "xlt", "xlv",  "xlw", "xm",   "xr1", "xtp", "xy3", "xy4", "xyp",
    "xyw",  "yal", "ybk",  "z",   "zip", "zoo",
};

} // namespace

// Byte for byte through up(): the result has the input's size, so every index in one matches the
// other.
QByteArray upper(const QByteArray& s)
{
    QByteArray r(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        r[i] = up(s[i]);
    return r;
}

QByteArray lower(const QByteArray& s)
{
    QByteArray r(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        r[i] = down(s[i]);
    return r;
}

// Case-blind for ASCII letters, from position from; a negative from starts at 0. An empty needle
// matches at from when it lies within the haystack: from 3 in five bytes gives 3, from 6 gives -1.
qsizetype indexOfCI(const QByteArray& haystack, const QByteArray& needle, qsizetype from)
{
    const qsizetype n = needle.size();
    if (n == 0)
        return from <= haystack.size() ? from : -1;
    const char first = up(needle[0]);
    // i + n <= size keeps the inner compare inside the haystack; the first byte is tried alone
    // before the rest is compared.
    for (qsizetype i = std::max<qsizetype>(from, 0); i + n <= haystack.size(); ++i) {
        if (up(haystack[i]) != first)
            continue;
        qsizetype k = 1;
        while (k < n && up(haystack[i + k]) == up(needle[k]))
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

namespace {

// True when text[0, len) is name, which is given in lower case.
template <size_t N> inline bool is(const char* text, qsizetype len, const char (&name)[N])
{
    // The lengths must be equal, so "hrefx" is not "href"; only text is lowered, which is why name
    // must be given in lower case.
    if (len != qsizetype(N - 1))
        return false;
    for (qsizetype i = 0; i < len; ++i)
        if (down(text[i]) != name[i])
            return false;
    return true;
}

template <size_t N>
inline bool startsWithCI(const char* text, qsizetype len, const char (&prefix)[N])
{
    // Compares only the prefix's length, so "url(" matches the start of "URL(a.png)".
    return len >= qsizetype(N - 1) && is(text, qsizetype(N - 1), prefix);
}

// One code point as one to four UTF-8 bytes: 0xE9 is below 0x800 and gives 0xC3 0xA9. Callers keep
// code at or below 0x10FFFF.
void appendUtf8(QByteArray& out, uint code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xc0 | (code >> 6));
        out += char(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += char(0xe0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    } else {
        out += char(0xf0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3f));
        out += char(0x80 | ((code >> 6) & 0x3f));
        out += char(0x80 | (code & 0x3f));
    }
}

// The named references an address may hold. The old ones are also taken without their
// semicolon, as browsers do, unless a letter, digit or "=" follows (a query's "&copy=2").
struct NamedReference
{
    // Matched exactly, with its case, so each accepted spelling has an entry of its own.
    const char* name;
    const char* text;
    // Also taken without its semicolon.
    bool old;
};
const NamedReference NamedReferences[] = {
    {"amp", "&", true},         {"AMP", "&", true},        {"lt", "<", true},
    {"LT", "<", true},          {"gt", ">", true},         {"GT", ">", true},
    {"quot", "\"", true},       {"QUOT", "\"", true},      {"nbsp", "\xc2\xa0", true},
    {"copy", "\xc2\xa9", true}, {"reg", "\xc2\xae", true}, {"apos", "'", false},
    {"sol", "/", false},        {"colon", ":", false},     {"period", ".", false},
    {"lpar", "(", false},       {"rpar", ")", false},      {"quest", "?", false},
    {"equals", "=", false},     {"num", "#", false},       {"percnt", "%", false},
    {"plus", "+", false},       {"comma", ",", false},     {"lowbar", "_", false},
    {"Tab", "\t", false},       {"NewLine", "\n", false},
};

// Reads the reference at v[i] == '&' into out; the position after it, or i when there is none.
qsizetype decodeReference(const char* v, qsizetype n, qsizetype i, QByteArray& out)
{
    qsizetype k = i + 1;
    // A numeric reference, decimal as "&#233;" or hex as "&#xE9;", the x in either case.
    if (k < n && v[k] == '#') {
        ++k;
        const bool hex = k < n && (v[k] == 'x' || v[k] == 'X');
        if (hex)
            ++k;
        const qsizetype digits = k;
        uint code = 0;
        for (; k < n; ++k) {
            const char c = v[k];
            int d;
            if (isDigit(c))
                d = c - '0';
            else if (hex && down(c) >= 'a' && down(c) <= 'f')
                d = down(c) - 'a' + 10;
            else
                break;
            // Clamped at 0x110000 so a long run of digits cannot overflow; any clamped value is
            // out of range and becomes U+FFFD below.
            code = std::min<uint>(code * (hex ? 16 : 10) + uint(d), 0x110000);
        }
        // "&#" or "&#x" with no digits is no reference; the caller then writes the "&" as text.
        if (k == digits)
            return i;
        // The semicolon of a numeric reference may be left out.
        if (k < n && v[k] == ';')
            ++k;
        // Zero, values past U+10FFFF and surrogates all become U+FFFD: "&#xD800;" gives the
        // replacement character.
        if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            code = 0xfffd;
        appendUtf8(out, code);
        return k;
    }
    // The name is the whole run of letters and digits; a known shorter start is not tried, so
    // "&ampx" is left as text.
    while (k < n && isAlnum(v[k]))
        ++k;
    const char* name = v + i + 1;
    const qsizetype len = k - i - 1;
    for (const NamedReference& ref : NamedReferences) {
        if (qsizetype(std::strlen(ref.name)) != len || std::memcmp(name, ref.name, size_t(len)))
            continue;
        if (k < n && v[k] == ';') {
            out += ref.text;
            return k + 1;
        }
        // The run of letters and digits already stops before a letter or digit, so only "=" is
        // left to check: in "?a=1&copy=2" the "&copy" stays as written.
        if (ref.old && !(k < n && v[k] == '=')) {
            out += ref.text;
            return k;
        }
        // A known name that may not stand without its semicolon stays as text.
        return i;
    }
    return i;
}

} // namespace

// A value without "&" is returned as it is, sharing its data; otherwise the bytes before the first
// "&" go in with one append and the rest one by one. "a&amp;b&x" gives "a&b&x".
QByteArray decodeReferences(const QByteArray& value)
{
    const char* v = value.constData();
    const qsizetype n = value.size();
    const char* amp = static_cast<const char*>(std::memchr(v, '&', size_t(n)));
    if (!amp)
        return value;
    QByteArray out;
    out.reserve(n);
    out.append(v, amp - v);
    for (qsizetype i = amp - v; i < n;) {
        if (v[i] != '&') {
            out += v[i++];
            continue;
        }
        const qsizetype next = decodeReference(v, n, i, out);
        if (next == i) {
            out += '&';
            ++i;
        } else {
            i = next;
        }
    }
    return out;
}

// Reads the address from a refresh content: "5; url=next.html" gives "next.html".
QByteArray refreshUrl(const QByteArray& content)
{
    const char* s = content.constData();
    const qsizetype n = content.size();
    qsizetype i = 0;
    while (i < n && isSpace(s[i]))
        ++i;
    const qsizetype time = i;
    // Digits and dots make the delay, so "0.5" is one.
    while (i < n && (isDigit(s[i]) || s[i] == '.'))
        ++i;
    if (i == time || i == n)
        return QByteArray(); // no delay, or a refresh of the page itself
    // The delay must be followed by a blank, ";" or ","; "5x" gives nothing.
    if (!isSpace(s[i]) && s[i] != ';' && s[i] != ',')
        return QByteArray();
    while (i < n && isSpace(s[i]))
        ++i;
    if (i < n && (s[i] == ';' || s[i] == ','))
        ++i;
    while (i < n && isSpace(s[i]))
        ++i;
    // "url=" may be left out: "0; next.html" also gives "next.html". A "url" without "=" after it
    // stays part of the address.
    if (startsWithCI(s + i, n - i, "url")) {
        qsizetype j = i + 3;
        while (j < n && isSpace(s[j]))
            ++j;
        if (j < n && s[j] == '=') {
            ++j;
            while (j < n && isSpace(s[j]))
                ++j;
            i = j;
        }
    }
    qsizetype end = n;
    // A quoted address ends at its matching quote; an unclosed one runs to the end of the content.
    if (i < n && (s[i] == '"' || s[i] == '\'')) {
        const char quote = s[i++];
        const char* close = static_cast<const char*>(std::memchr(s + i, quote, size_t(n - i)));
        if (close)
            end = close - s;
    }
    // Trailing blanks are dropped, quoted or not.
    while (end > i && isSpace(s[end - 1]))
        --end;
    return content.mid(i, end - i);
}

namespace {

// Reads a url( at s[i] (just after the parenthesis): the value, quoted or not; the position
// after its closing parenthesis.
qsizetype readCssUrl(const char* s, qsizetype n, qsizetype i, int marker, QList<RawValue>& out)
{
    // Blanks after "(" are skipped, so "url( a.png )" gives "a.png".
    while (i < n && isSpace(s[i]))
        ++i;
    QByteArray value;
    if (i < n && (s[i] == '"' || s[i] == '\'')) {
        const char quote = s[i++];
        // In a quoted value a backslash keeps the byte after it, whatever it is; a line break ends
        // the value as it ends a CSS string. Anything between the closing quote and ")" is passed
        // over.
        while (i < n && s[i] != quote && s[i] != '\n') {
            if (s[i] == '\\' && i + 1 < n)
                ++i;
            value += s[i++];
        }
        if (i < n && s[i] == quote)
            ++i;
        while (i < n && s[i] != ')')
            ++i;
    } else {
        const qsizetype from = i;
        while (i < n && s[i] != ')')
            ++i;
        qsizetype end = i;
        while (end > from && isSpace(s[end - 1]))
            --end;
        // An unquoted value runs to ")" with its trailing blanks cut.
        value = QByteArray(s + from, end - from);
    }
    // An empty url() adds nothing, but is still read past.
    if (!value.isEmpty())
        out.append({value, marker});
    // Past the ")", or the end when there is none.
    return i < n ? i + 1 : n;
}

inline bool isIdentifierByte(char c)
{
    // Lets findCssLinks pass over a url( that ends a longer name, such as "myurl(a)"; bytes from
    // 0x80 count as name bytes.
    return isAlnum(c) || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

} // namespace

// One pass over CSS: comments and strings are skipped, so a url( inside them is not taken; url()
// values and @import targets are added with their markers.
void findCssLinks(const char* s, qsizetype n, QList<RawValue>& out)
{
    qsizetype i = 0;
    while (i < n) {
        const char c = s[i];
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const char* end = static_cast<const char*>(
                i + 2 < n ? memmem(s + i + 2, size_t(n - i - 2), "*/", 2) : nullptr);
            // An unclosed comment runs to the end of the text.
            i = end ? end - s + 2 : n;
        } else if (c == '"' || c == '\'') {
            ++i;
            // A backslash skips the byte after it, so an escaped quote does not end the string; a
            // line break does end it.
            while (i < n && s[i] != c && s[i] != '\n')
                i += s[i] == '\\' ? 2 : 1;
            ++i;
        } else if ((c == 'u' || c == 'U') && startsWithCI(s + i, n - i, "url(") &&
                   (i == 0 || !isIdentifierByte(s[i - 1]))) {
            i = readCssUrl(s, n, i + 4, CodeCssUrl, out);
        } else if (c == '@' && startsWithCI(s + i, n - i, "@import")) {
            i += 7;
            while (i < n && isSpace(s[i]))
                ++i;
            if (i < n && (s[i] == '"' || s[i] == '\'')) {
                const char quote = s[i++];
                const qsizetype from = i;
                while (i < n && s[i] != quote && s[i] != '\n')
                    ++i;
                // An empty string target adds nothing.
                if (i > from)
                    out.append({QByteArray(s + from, i - from), CodeStyleSheet});
                ++i;
            } else if (startsWithCI(s + i, n - i, "url(")) {
                i = readCssUrl(s, n, i + 4, CodeStyleSheet, out);
            }
        } else {
            ++i;
        }
    }
}

namespace {

// The elements whose content is text to a browser, never tags.
enum class Content { Tags, RawText, StyleSheet, Rest };

// Points into the page's own bytes and is valid only while the page is; valueOf copies what is
// kept.
struct Span
{
    const char* at = nullptr;
    qsizetype size = 0;
};

struct Attribute
{
    Span name;
    Span value;
};

// One walk over a page, in the states of the HTML tokenizer that matter for links: text,
// tags with their attributes, comments, bogus comments and the raw text of script, style,
// textarea and their kind. Text and raw text are passed over with memchr.
class LinkScanner
{
  public:
    // Holds a pointer into page, so page must live until run() returns.
    LinkScanner(const QByteArray& page, PageLinks& out)
        : s(page.constData()), n(page.size()), m_out(out)
    {
    }

    void run()
    {
        qsizetype i = 0;
        // i becomes -1 when a tag runs to the end of the page unclosed; everything after its "<"
        // is then inside that tag and the walk stops.
        while (i >= 0 && i < n) {
            const char* lt = static_cast<const char*>(std::memchr(s + i, '<', size_t(n - i)));
            if (!lt)
                return;
            i = lt - s;
            if (i + 1 >= n)
                return;
            const char c = s[i + 1];
            // "<" and a letter opens a start tag; other "<" bytes not followed by "/", "!" or "?"
            // are text.
            if (isAlpha(c)) {
                i = startTag(i + 1);
            } else if (c == '/') {
                // "</" and a letter is an end tag, read only to find its end; "</" and anything
                // else, such as "</>" or "</ 3", is a bogus comment.
                if (i + 2 < n && isAlpha(s[i + 2]))
                    i = readTag(i + 2); // an end tag: its attributes mean nothing
                else
                    i = bogusComment(i + 2);
            } else if (c == '!') {
                // "<!--" opens a comment; "<!" with anything else, such as a doctype, is read as a
                // bogus comment up to the next ">".
                if (i + 3 < n && s[i + 2] == '-' && s[i + 3] == '-')
                    i = comment(i + 4);
                else
                    i = bogusComment(i + 2);
            } else if (c == '?') {
                // "<?" is a bogus comment too, up to the next ">".
                i = bogusComment(i + 1);
            } else {
                ++i; // a "<" of the text
            }
        }
    }

  private:
    qsizetype bogusComment(qsizetype i)
    {
        // With no ">" the rest of the page is the comment.
        const char* gt = static_cast<const char*>(std::memchr(s + i, '>', size_t(n - i)));
        return gt ? gt - s + 1 : n;
    }

    // After "<!--": ends at "-->" or "--!>", or at once for "<!-->" and "<!--->".
    qsizetype comment(qsizetype i)
    {
        // "<!-->" ends at once; the next line does the same for "<!--->".
        if (i < n && s[i] == '>')
            return i + 1;
        if (i + 1 < n && s[i] == '-' && s[i + 1] == '>')
            return i + 2;
        for (qsizetype p = i; p < n;) {
            const char* gt = static_cast<const char*>(std::memchr(s + p, '>', size_t(n - p)));
            if (!gt)
                return n;
            const qsizetype at = gt - s;
            // at - 2 >= i keeps the dashes of "<!--" itself out: "<!--x-->" ends at its own "-->",
            // while "<!-- > -->" goes on past the first ">".
            if (at - 2 >= i && s[at - 1] == '-' && s[at - 2] == '-')
                return at + 1;
            if (at - 3 >= i && s[at - 1] == '!' && s[at - 2] == '-' && s[at - 3] == '-')
                return at + 1;
            p = at + 1;
        }
        return n;
    }

    // Reads a tag from its name at s[i] into m_name and m_attributes; the position after its
    // ">", or -1 when the page ends inside it (such a tag is no tag).
    qsizetype readTag(qsizetype i)
    {
        // m_attributes is reused from tag to tag, so each tag starts with an empty list.
        m_attributes.clear();
        const qsizetype nameStart = i;
        while (i < n && !isSpace(s[i]) && s[i] != '/' && s[i] != '>')
            ++i;
        m_name = {s + nameStart, i - nameStart};
        for (;;) {
            // A "/" between attributes is passed over like a blank, so "<img/src=a>" has a src of
            // "a".
            while (i < n && (isSpace(s[i]) || s[i] == '/'))
                ++i;
            if (i >= n)
                return fail();
            if (s[i] == '>')
                return i + 1;
            const qsizetype nameFrom = i++; // the first byte belongs to the name, "=" too
            while (i < n && !isSpace(s[i]) && s[i] != '/' && s[i] != '>' && s[i] != '=')
                ++i;
            const Span name{s + nameFrom, i - nameFrom};
            while (i < n && isSpace(s[i]))
                ++i;
            if (i >= n)
                return fail();
            // An attribute without "=" gets an empty value.
            if (s[i] != '=') {
                m_attributes.push_back({name, {}});
                continue;
            }
            ++i;
            while (i < n && isSpace(s[i]))
                ++i;
            if (i >= n)
                return fail();
            const char q = s[i];
            // A quoted value may hold blanks and ">"; an unclosed quote makes the tag no tag.
            if (q == '"' || q == '\'') {
                const char* close =
                    static_cast<const char*>(std::memchr(s + i + 1, q, size_t(n - i - 1)));
                if (!close)
                    return fail();
                m_attributes.push_back({name, {s + i + 1, close - s - i - 1}});
                i = close - s + 1;
            } else if (q == '>') {
                m_attributes.push_back({name, {}});
                return i + 1;
            } else {
                const qsizetype from = i;
                // An unquoted value ends only at a blank or ">", so "<a href=x/>" has the value
                // "x/".
                while (i < n && !isSpace(s[i]) && s[i] != '>')
                    ++i;
                m_attributes.push_back({name, {s + from, i - from}});
            }
        }
    }

    qsizetype fail()
    {
        m_attributes.clear();
        return -1;
    }

    // A value of its own: the page may be gone before its links are followed.
    static QByteArray valueOf(const Attribute& a)
    {
        return decodeReferences(QByteArray(a.value.at, a.value.size));
    }

    void add(const Attribute& a, int marker)
    {
        // An empty value, such as href="", adds nothing.
        if (a.value.size > 0)
            m_out.values.append({valueOf(a), marker});
    }

    // The pictures of a srcset: each candidate's address, without its size.
    void addSourceSet(const Attribute& a)
    {
        // "a.png 1x, b.png 2x" gives "a.png" and "b.png"; references are decoded before the split.
        const QByteArray set = valueOf(a);
        const char* v = set.constData();
        const qsizetype len = set.size();
        qsizetype i = 0;
        while (i < len) {
            while (i < len && (isSpace(v[i]) || v[i] == ','))
                ++i;
            if (i >= len)
                break;
            const qsizetype from = i;
            while (i < len && !isSpace(v[i]))
                ++i;
            qsizetype end = i;
            // An address ending in commas has no descriptor: in "a.png, b.png" the first token
            // "a.png," gives "a.png" and the next turn reads "b.png".
            const bool lastComma = v[end - 1] == ',';
            while (end > from && v[end - 1] == ',')
                --end;
            if (end > from)
                m_out.values.append({QByteArray(v + from, end - from), CodeSrcSet});
            if (lastComma)
                continue;
            // The descriptor is skipped up to the next comma outside parentheses, so a comma
            // inside "(...)" does not start a new candidate.
            bool inParens = false;
            for (; i < len; ++i) {
                if (v[i] == '(')
                    inParens = true;
                else if (v[i] == ')')
                    inParens = false;
                else if (v[i] == ',' && !inParens) {
                    ++i;
                    break;
                }
            }
        }
    }

    static bool isStyleSheetRel(const QByteArray& rel)
    {
        // rel is a list of words: "alternate stylesheet" counts; simplified() turns any run of
        // blanks into one space first.
        for (const QByteArray& word : lower(rel).simplified().split(' '))
            if (word == "stylesheet")
                return true;
        return false;
    }

    qsizetype startTag(qsizetype i)
    {
        i = readTag(i);
        if (i < 0)
            return -1;
        const Span tag = m_name;
        const bool isLink = is(tag.at, tag.size, "link");
        const bool isBase = is(tag.at, tag.size, "base");
        const bool isMeta = is(tag.at, tag.size, "meta");
        QByteArray equiv, content;
        for (const Attribute& a : m_attributes) {
            const Span& name = a.name;
            // Switches on the lowered first byte of the name; readTag gives every name at least
            // one byte.
            switch (down(name.at[0])) {
            case 'h':
                if (is(name.at, name.size, "href")) {
                    // Only the first base href becomes the page's base, but every base href is
                    // still listed with CodeBase.
                    if (isBase) {
                        if (m_out.base.isEmpty())
                            m_out.base = valueOf(a);
                        add(a, CodeBase);
                    } else if (isLink && linkIsStyleSheet()) {
                        add(a, CodeStyleSheet);
                    } else {
                        add(a, CodeHref);
                    }
                } else if (isMeta && is(name.at, name.size, "http-equiv")) {
                    // http-equiv and content are collected in any order and judged together after
                    // the loop.
                    equiv = valueOf(a);
                }
                break;
            case 's':
                if (is(name.at, name.size, "src"))
                    add(a, CodeSrc);
                else if (is(name.at, name.size, "srcset"))
                    addSourceSet(a);
                else if (is(name.at, name.size, "style")) {
                    // A style attribute is read as CSS, its url() values added like those of a
                    // style element.
                    const QByteArray css = valueOf(a);
                    findCssLinks(css.constData(), css.size(), m_out.values);
                }
                break;
            case 'b':
                if (is(name.at, name.size, "background"))
                    add(a, CodeSrc);
                break;
            case 'd':
                if (is(name.at, name.size, "data"))
                    add(a, CodeSrc);
                break;
            case 'v':
                if (is(name.at, name.size, "value"))
                    add(a, CodeValue);
                break;
            case 'c':
                if (isMeta && is(name.at, name.size, "content"))
                    content = valueOf(a);
                break;
            default:
                break;
            }
        }
        // Only the first refresh counts; http-equiv is matched trimmed and case-blind, so "
        // Refresh " is taken.
        if (isMeta && m_out.refresh.isEmpty() && lower(equiv.trimmed()) == "refresh")
            m_out.refresh = refreshUrl(content);
        switch (contentOf(tag)) {
        case Content::Tags:
            return i;
        case Content::Rest:
            // After plaintext the rest of the page is text, so no further link is found.
            return n;
        case Content::RawText:
            return endTagOf(tag, i);
        case Content::StyleSheet: {
            // The CSS from after ">" to the end tag, or to the end of the page when there is none,
            // is searched for links.
            const qsizetype end = endTagOf(tag, i);
            findCssLinks(s + i, end - i, m_out.values);
            return end;
        }
        }
        return i;
    }

    bool linkIsStyleSheet() const
    {
        // The first rel attribute decides, read from the page as it stands.
        for (const Attribute& a : m_attributes)
            if (is(a.name.at, a.name.size, "rel"))
                return isStyleSheetRel(QByteArray::fromRawData(a.value.at, a.value.size));
        return false;
    }

    // Style content is CSS, to be searched for links; script, textarea, title and their kind hold
    // raw text up to their end tag; plaintext holds the rest of the page; any other tag holds
    // further tags.
    static Content contentOf(const Span& tag)
    {
        const char* t = tag.at;
        const qsizetype len = tag.size;
        if (is(t, len, "style"))
            return Content::StyleSheet;
        if (is(t, len, "script") || is(t, len, "textarea") || is(t, len, "title") ||
            is(t, len, "xmp") || is(t, len, "iframe") || is(t, len, "noembed") ||
            is(t, len, "noframes"))
            return Content::RawText;
        if (is(t, len, "plaintext"))
            return Content::Rest;
        return Content::Tags;
    }

    // Where the raw text from i ends: at the "<" of "</name" followed by a blank, "/" or ">".
    qsizetype endTagOf(const Span& tag, qsizetype i) const
    {
        // Case-blind, so "</SCRIPT>" and "</script >" both end a script, while "</scripts>" does
        // not.
        while (i < n) {
            const char* lt = static_cast<const char*>(std::memchr(s + i, '<', size_t(n - i)));
            if (!lt)
                return n;
            const qsizetype at = lt - s;
            const qsizetype after = at + 2 + tag.size;
            // after <= n keeps the name compare inside the page.
            if (after <= n && s[at + 1] == '/') {
                bool same = true;
                for (qsizetype k = 0; k < tag.size && same; ++k)
                    same = down(s[at + 2 + k]) == down(tag.at[k]);
                if (same && (after == n || isSpace(s[after]) || s[after] == '/' || s[after] == '>'))
                    return at;
            }
            i = at + 1;
        }
        return n;
    }

    const char* s;
    qsizetype n;
    PageLinks& m_out;
    Span m_name;
    std::vector<Attribute> m_attributes;
};

} // namespace

PageLinks findLinks(const QByteArray& page)
{
    PageLinks links;
    LinkScanner(page, links).run();
    return links;
}

std::optional<QByteArray> checkValue(QByteArray value, int marker)
{
    // What an address parser drops: C0 controls and blanks at either end, tabs and line
    // breaks anywhere.
    // Read through constData: the value is shared with the page's list, and writing access
    // would copy it.
    const char* raw = value.constData();
    qsizetype a = 0;
    qsizetype b = value.size();
    // Bytes up to 0x20 are cut from both ends.
    while (a < b && static_cast<unsigned char>(raw[a]) <= 0x20)
        ++a;
    while (b > a && static_cast<unsigned char>(raw[b - 1]) <= 0x20)
        --b;
    // mid() only when something was cut, so an untouched value keeps sharing its data.
    if (a > 0 || b < value.size())
        value = value.mid(a, b - a);
    if (value.contains('\t') || value.contains('\n') || value.contains('\r')) {
        value.replace('\t', "");
        value.replace('\n', "");
        value.replace('\r', "");
    }
    if (value.isEmpty() || containsCI(value, QByteArrayLiteral("TOP.WINDOW")))
        return std::nullopt;
    const char* v = value.constData();
    const qsizetype len = value.size();
    // "javascript:openWin('a.html',400)" gives "a.html"; any other script gives nothing.
    if (startsWithCI(v, len, "javascript:")) {
        // A script that opens a window on a named page gives that page.
        const qsizetype call = indexOfCI(value, QByteArrayLiteral("openwin("));
        if (call < 0)
            return std::nullopt;
        qsizetype i = call + 8;
        while (i < len && value[i] != '\'' && value[i] != '"' && value[i] != ')')
            ++i;
        // Without a quote before ")" there is no named page: "openWin(x)" gives nothing.
        if (i >= len || value[i] == ')')
            return std::nullopt;
        const qsizetype close = value.indexOf(value[i], i + 1);
        // Empty quotes or an unclosed quote give nothing.
        if (close <= i + 1)
            return std::nullopt;
        value = value.mid(i + 1, close - i - 1);
    } else if (startsWithCI(v, len, "data:") || startsWithCI(v, len, "vbscript:") ||
               startsWithCI(v, len, "about:")) {
        return std::nullopt;
    }
    // A value attribute counts only when it looks like a path: "a/b.html" passes, "Send now" and
    // "a/b;c" do not.
    if (marker == CodeValue && (!value.contains('/') || value.contains(' ') || value.contains(';')))
        return std::nullopt;
    // Inner blanks become %20: "my page.html" gives "my%20page.html".
    if (value.contains(' '))
        value.replace(" ", "%20");
    return value;
}

ResolvedLink resolveLink(const QByteArray& value, const BaseUrl& base)
{
    static const QByteArray mail = QByteArrayLiteral("mail");
    static const QByteArray unknown = QByteArrayLiteral("unknown");
    ResolvedLink link{QByteArray(), unknown};
    // "mailto:user?subject=x" gives "user" with the type "mail".
    if (startsWithCI(value.constData(), value.size(), "mailto:")) {
        link.type = mail;
        link.url = value.mid(7);
        const qsizetype q = link.url.indexOf('?');
        // q >= 1: a "?" at the very start is kept, so the address is never made empty.
        if (q >= 1)
            link.url.truncate(q);
        return link;
    }
    link.url = base.combine(value);
    const auto* mark =
        static_cast<const char*>(std::memchr(link.url.constData(), '#', size_t(link.url.size())));
    const qsizetype hash = mark ? mark - link.url.constData() : -1;
    // As with "?", a "#" at the very start is kept and the value is not cut to nothing.
    if (hash >= 1)
        link.url.truncate(hash);
    return link;
}

ResolvedLink resolveLink(const QByteArray& value, const QByteArray& base)
{
    return resolveLink(value, BaseUrl(base));
}

namespace {

// A name of at most eight bytes as a number that sorts as the name does: its bytes from the
// top, zeros after them.
constexpr size_t PackedSize = 8;
// "gif" packs to 0x6769660000000000. A zero byte packs like the end of the name, which is why
// knownExtension turns such names away.
quint64 packed(QByteArrayView name)
{
    quint64 value = 0;
    for (size_t i = 0; i < PackedSize; ++i)
        value =
            (value << 8) | (qsizetype(i) < name.size() ? static_cast<unsigned char>(name[i]) : 0);
    return value;
}

// The known extensions by their packed names, each with a QByteArray over the table's own
// text, so that handing one out copies nothing.
struct KnownEntry
{
    quint64 key;
    QByteArray name;
};
const std::vector<KnownEntry>& knownTable()
{
    // Built once, on first use, and sorted by key so that knownExtension can search it with
    // lower_bound.
    static const std::vector<KnownEntry> table = [] {
        std::vector<KnownEntry> t;
        for (const char* ext : KnownExtensions) {
            const QByteArray name = QByteArray::fromRawData(ext, qsizetype(std::strlen(ext)));
            t.push_back({packed(name), name});
        }
        std::sort(t.begin(), t.end(),
                  [](const KnownEntry& a, const KnownEntry& b) { return a.key < b.key; });
        return t;
    }();
    return table;
}

// The table's entry for ext, which is in lower case; null when it is not known.
const QByteArray* knownExtension(QByteArrayView ext)
{
    // Empty names, names over eight bytes and names with a zero byte have no key of their own.
    if (ext.isEmpty() || ext.size() > qsizetype(PackedSize) || ext.contains('\0'))
        return nullptr;
    const quint64 key = packed(ext);
    const std::vector<KnownEntry>& table = knownTable();
    const auto it = std::lower_bound(table.begin(), table.end(), key,
                                     [](const KnownEntry& e, quint64 k) { return e.key < k; });
    // Equal keys mean equal names, since both are at most eight bytes without zeros.
    return it != table.end() && it->key == key ? &it->name : nullptr;
}

} // namespace

bool isKnownExtension(const QByteArray& ext)
{
    // Compared as C strings: up to a zero byte.
    const qsizetype nul = ext.indexOf('\0');
    // The table is in lower case, so "GIF" is not found here.
    return knownExtension(nul >= 0 ? QByteArrayView(ext).first(nul) : QByteArrayView(ext));
}

namespace {

// Where "://" first stands in s, -1 when nowhere.
qsizetype schemeSeparator(const char* s, qsizetype n)
{
    const char* end = s + n;
    for (auto* colon = static_cast<const char*>(std::memchr(s, ':', size_t(n))); colon;
         colon = static_cast<const char*>(std::memchr(colon + 1, ':', size_t(end - colon - 1))))
        if (end - colon >= 3 && colon[1] == '/' && colon[2] == '/')
            return colon - s;
    return -1;
}

// The first c in s[from, to), or -1.
qsizetype firstOf(const char* s, qsizetype from, qsizetype to, char c)
{
    // An empty or reversed range finds nothing.
    if (from >= to)
        return -1;
    const auto* at = static_cast<const char*>(std::memchr(s + from, c, size_t(to - from)));
    return at ? at - s : -1;
}

// The last c in s[0, to), or -1.
qsizetype lastOf(const char* s, qsizetype to, char c)
{
    const auto* at = static_cast<const char*>(memrchr(s, c, size_t(to)));
    return at ? at - s : -1;
}

} // namespace

// Cuts the fragment from url in place and returns the type: "htm" for a page, a known extension
// such as "gif", or "unknown". The scheme before "://", through lowerScheme, goes to schemeOut,
// and "http" when there is none.
QByteArray classifyLink(QByteArray& url, QByteArray* schemeOut)
{
    static const QByteArray unknown = QByteArrayLiteral("unknown");
    static const QByteArray htm = QByteArrayLiteral("htm");
    static const QByteArray http = QByteArrayLiteral("http");
    static const QByteArray mpg = QByteArrayLiteral("mpg");
    QByteArray type = unknown;
    QByteArray scheme = http;
    const qsizetype sep = schemeSeparator(url.constData(), url.size());
    if (sep >= 1)
        scheme = lowerScheme(QByteArrayView(url).first(sep));
    const qsizetype hash = firstOf(url.constData(), 0, url.size(), '#');
    // A url starting with "#" is kept whole.
    if (hash >= 1)
        url.truncate(hash);
    const char* u = url.constData();
    const qsizetype size = url.size();
    // Any scheme starting with "http", https too.
    if (scheme.startsWith("http")) {
        // The last segment of the path tells the type, whatever query follows: without a
        // path, or with a segment that has no dot, it is a page (a folder written without its
        // slash), on any host.
        const qsizetype pathFrom = sep >= 1 ? sep + 3 : 0;
        qsizetype end = firstOf(u, pathFrom, size, '?');
        if (end < 0)
            end = size;
        const qsizetype slash = firstOf(u, pathFrom, end, '/');
        if (slash < 0) {
            type = htm;
        } else {
            const qsizetype lastSlash = lastOf(u, end, '/');
            const qsizetype dot = lastOf(u, end, '.');
            if (dot < lastSlash) {
                type = htm;
            } else if (dot + 1 < end) {
                // The table is searched up to a zero byte, as C strings compare. Lower-cased
                // on the stack: anything longer than "unknown" is neither a known extension
                // nor one of the two names below, so it is a page.
                const QByteArrayView ext(u + dot + 1, end - dot - 1);
                const qsizetype nul = ext.indexOf('\0');
                const QByteArrayView key = nul >= 0 ? ext.first(nul) : ext;
                char lowered[8];
                // Eight bytes fit the buffer; a longer extension such as "phpsession" is taken as
                // a page.
                if (key.size() > qsizetype(sizeof lowered)) {
                    type = htm;
                } else {
                    for (qsizetype i = 0; i < key.size(); ++i)
                        lowered[i] = down(key[i]);
                    const QByteArrayView name(lowered, key.size());
                    // "unknown" and "htm" are taken as written before the table is searched.
                    if (nul < 0 && name == "unknown")
                        type = unknown;
                    else if (nul < 0 && name == "htm")
                        type = htm;
                    else if (const QByteArray* known = knownExtension(name))
                        type = nul < 0 ? *known : lower(ext.toByteArray());
                    else
                        type = htm;
                }
            }
        }
    } else if (firstOf(u, 0, size, '&') >= 0 || firstOf(u, 0, size, '?') >= 0) {
        type = htm;
    }
    // Both spellings give the one type "mpg".
    if (type == "mpeg")
        type = mpg;
    if (schemeOut)
        *schemeOut = scheme;
    return type;
}

QByteArray typeAlias(const QByteArray& type)
{
    // The other spelling of a type that has two; empty for any other type.
    if (type == "jpg")
        return "jpeg";
    if (type == "jpeg")
        return "jpg";
    return QByteArray();
}

} // namespace PageAnalysis
