#include "spider/pageanalysis.h"

#include "spider/urlparts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PageAnalysis {
namespace {

inline char up(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c;
}
inline char down(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}
inline bool isControl(char c)
{
    return static_cast<unsigned char>(c) < 32;
}

const char* const KnownExtensions[] = {
    "$$$", "@@@",  "123", "12m", "386", "669",  "abk", "acl",  "acm", "acp", "act", "acv",   "ad",
    "adb", "add",  "adm", "adp", "adr", "af2",  "af3", "afm",  "ai",  "aif", "alb", "all",   "ams",
    "anc", "ani",  "ans", "api", "apr", "aps",  "arc", "arj",  "art", "asa", "asc", "asd",   "asf",
    "asm", "ast",  "att", "avi", "awd", "b4",   "bak", "bas",  "bat", "bfc", "bg",  "bi",    "bif",
    "bin", "bk",   "bk$", "bks", "bm1", "bmk",  "bmp", "brx",  "bs1", "bsp", "btm", "c",     "cab",
    "cal", "cas",  "cat", "cb",  "ccb", "ccf",  "cch", "ccm",  "cda", "cdf", "cdi", "cdr",   "cdt",
    "cdx", "cel",  "cfb", "cfg", "cgm", "ch",   "chk", "chp",  "cil", "cim", "cin", "ck1",   "ck2",
    "ck3", "ck4",  "ck5", "ck6", "clp", "cls",  "cmd", "cmf",  "cmp", "cmv", "cmx", "cnf",   "cnm",
    "cnq", "cnt",  "cob", "cod", "cpd", "cpe",  "cpi", "cpl",  "cpp", "cpr", "cpt", "cpx",   "crd",
    "crp", "crt",  "csc", "csp", "csv", "ct",   "ctl", "cue",  "cur", "cut", "cv",  "cwk",   "cws",
    "cxx", "dat",  "dbf", "dbx", "dcr", "dcs",  "dcx", "ddf",  "def", "der", "dib", "dic",   "dif",
    "dir", "diz",  "dlg", "dll", "dmf", "doc",  "dot", "dpr",  "drv", "drw", "dsg", "dsm",   "dsp",
    "dsq", "dsw",  "dwg", "dxf", "emf", "enc",  "eps", "er1",  "erx", "evy", "ewl", "exe",   "f",
    "f77", "f90",  "far", "fav", "fax", "fh3",  "fif", "fits", "flc", "fli", "flt", "fmb",   "fmt",
    "fmx", "fog",  "fon", "for", "fot", "fp",   "fp1", "fp3",  "fpx", "frm", "frx", "gal",   "gcp",
    "ged", "gem",  "gen", "gfc", "gfi", "gfx",  "gid", "gif",  "gim", "gix", "gna", "gnx",   "gra",
    "grd", "grp",  "gt2", "gtk", "gwx", "gwz",  "gz",  "h",    "hed", "hel", "hex", "hgl",   "hlp",
    "hog", "hpj",  "hpp", "hqx", "hst", "ht",   "ica", "icb",  "icm", "ico", "idd", "idq",   "iff",
    "igf", "iif",  "ima", "img", "inc", "inf",  "ini", "inp",  "ins", "iso", "isp", "isu",   "it",
    "iw",  "jar",  "jbf", "jff", "jif", "jmp",  "jn1", "jpeg", "jpg", "jtf", "kdc", "kfx",   "kye",
    "lbm", "ldb",  "leg", "lha", "lib", "lis",  "log", "lpd",  "lrc", "lst", "lwo", "lwp",   "lzh",
    "lzs", "m3d",  "mac", "mad", "maf", "mail", "mak", "mam",  "map", "maq", "mar", "mas",   "mat",
    "max", "maz",  "mb1", "mcc", "mcs", "mcw",  "mda", "mdb",  "mde", "mdl", "mdn", "mdw",   "mdz",
    "med", "mer",  "met", "mi",  "mic", "mid",  "mmf", "mmm",  "mod", "mov", "mp3", "mpe",   "mpeg",
    "mpg", "mpp",  "msg", "msn", "msp", "mtm",  "mus", "mvb",  "mwp", "nap", "ncb", "nsf",   "nst",
    "ntf", "obd",  "obj", "obz", "ocx", "ofn",  "oft", "okt",  "olb", "ole", "opt", "or2",   "or3",
    "org", "p10",  "p65", "pab", "pak", "pal",  "pas", "pat",  "pbk", "pbm", "pcd", "pcl",   "pcs",
    "pct", "pcx",  "pdf", "pdq", "pfa", "pfb",  "pfc", "pfm",  "pgl", "pgm", "pic", "pif",   "pig",
    "pin", "pix",  "pj",  "pkg", "pl",  "plt",  "pm5", "pm6",  "png", "pnt", "pot", "pp4",   "ppa",
    "ppm", "pps",  "ppt", "pre", "prf", "prn",  "prs", "prz",  "ps",  "psd", "pst", "ptm",   "pub",
    "pwd", "pwz",  "pxl", "qad", "qbw", "qdt",  "qlb", "qry",  "qt",  "qtm", "qxd", "r",     "ra",
    "ram", "ras",  "raw", "rc",  "rec", "reg",  "res", "rft",  "rle", "rm",  "rmi", "rov",   "rpt",
    "rtf", "rtm",  "s3m", "sam", "sav", "sc2",  "scc", "scd",  "sch", "scn", "scp", "scr",   "sct",
    "sdl", "sdr",  "sdt", "sea", "sep", "shb",  "shg", "shs",  "shw", "sit", "slk", "snd",   "sqc",
    "sqr", "stm",  "sty", "svg", "svx", "sys", "t2t",  "tar", "taz",  "tex", "tga", "tgz", "theme", "thn",
    "tif", "tiff", "tig", "tlb", "tmp", "trm",  "trn", "ttf",  "twf", "tww", "tx8", "txt",   "udf",
    "ult", "url",  "use", "vbp", "vbw", "vbx",  "vcf", "vda",  "vi",  "vlb", "voc", "vp",    "vsd",
    "vst", "vsw",  "vxd", "wad", "wav", "wb1",  "wb2", "wbk",  "wbl", "wcm", "wdb", "web",   "webp", "wgp",
    "wid", "wil",  "wiz", "wk1", "wk3", "wk4",  "wks", "wlf",  "wll", "wmf", "wow", "wp",    "wp4",
    "wp5", "wp6",  "wpd", "wpg", "wps", "wpt",  "wpw", "wq1",  "wq2", "wri", "wrl", "ws1",   "ws2",
    "ws3", "ws4",  "ws5", "ws6", "ws7", "wsd",  "wvl", "xar",  "xla", "xlb", "xlc", "xld",   "xlk",
    "xlm", "xls",  "xlt", "xlv", "xlw", "xm",   "xr1", "xtp",  "xy3", "xy4", "xyp", "xyw",   "yal",
    "ybk", "z",    "zip", "zoo",
};

} // namespace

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

qsizetype indexOfCI(const QByteArray& haystack, const QByteArray& needle, qsizetype from)
{
    const qsizetype n = needle.size();
    if (n == 0)
        return from <= haystack.size() ? from : -1;
    const char first = up(needle[0]);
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

// Squeezes blanks in place: the write position never passes the read position, so the
// look-ahead always sees the original next character.
void squeezeInPlace(QByteArray& text)
{
    char* data = text.data();
    const qsizetype n = text.size();
    qsizetype w = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c == ' ' && ((w > 0 && data[w - 1] == '=') ||
                         (i + 1 < n && (data[i + 1] == ' ' || data[i + 1] == '='))))
            continue;
        data[w++] = c;
    }
    text.truncate(w);
}

} // namespace

QByteArray squeezeBlanks(const QByteArray& s)
{
    QByteArray out = s;
    squeezeInPlace(out);
    return out;
}

namespace {

// Calls visit(i) for every position i of text[0, n) whose byte is one of those the class
// holds, in order; visit returns the position to go on from (i + 1 to go on as usual). Sixteen
// bytes are looked at together where the processor allows.
template <typename Class, typename Visit>
inline void forEachByteOf(const char* text, qsizetype n, const Class& byteClass, Visit visit)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    while (i + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        unsigned mask = unsigned(_mm_movemask_epi8(byteClass.match(v)));
        const qsizetype block = i;
        i += 16;
        while (mask) {
            const qsizetype at = block + __builtin_ctz(mask);
            mask &= mask - 1;
            const qsizetype next = visit(at);
            if (next > at + 1) {
                // The visitor consumed bytes ahead: drop their bits, or leave the block.
                if (next >= block + 16) {
                    i = next;
                    break;
                }
                mask &= ~0u << (next - block);
            }
        }
    }
#endif
    while (i < n) {
        if (byteClass.holds(static_cast<unsigned char>(text[i])))
            i = visit(i);
        else
            ++i;
    }
}

// The bytes that can end or hold a link pattern.
struct AnchorBytes
{
    static bool holds(unsigned char c) { return c == '=' || c == '<' || c == '>' || c == '('; }
#if defined(__SSE2__)
    __m128i match(__m128i v) const
    {
        return _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('=')), _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))),
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('>')), _mm_cmpeq_epi8(v, _mm_set1_epi8('('))));
    }
#endif
};

// The bytes cleaning changes: control bytes, quotes and commas.
struct CleaningBytes
{
    static bool holds(unsigned char c) { return c < 32 || c == '"' || c == '\'' || c == ','; }
#if defined(__SSE2__)
    __m128i match(__m128i v) const
    {
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(31)), v);
        return _mm_or_si128(
            _mm_or_si128(control, _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\'')), _mm_cmpeq_epi8(v, _mm_set1_epi8(','))));
    }
#endif
};

struct BlankBytes
{
    static bool holds(unsigned char c) { return c == ' ' || c == 0x1d; }
#if defined(__SSE2__)
    __m128i match(__m128i v) const
    {
        return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                            _mm_cmpeq_epi8(v, _mm_set1_epi8(0x1d)));
    }
#endif
};

constexpr char KeptBlank = 0x1d; // the blank of an empty value: never squeezed away

inline bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

// Copies the quoted value body[from, to) and its quotes (as blanks) into out: blanks inside the
// value become InnerBlank (one for a run), blanks next to a comma go, commas become InnerComma,
// the other kind of quote a blank as everywhere else. Blanks at either end stay blanks. An empty
// value is one blank that squeezing keeps.
void copyQuotedValue(const char* body, qsizetype from, qsizetype to, char* out, qsizetype& w)
{
    qsizetype a = from;
    qsizetype b = to;
    while (a < b && (body[a] == ' ' || isControl(body[a])))
        ++a;
    while (b > a && (body[b - 1] == ' ' || isControl(body[b - 1])))
        --b;
    if (a == b) {
        out[w++] = KeptBlank;
        return;
    }
    out[w++] = ' ';
    if (a > from)
        out[w++] = ' ';
    for (qsizetype i = a; i < b; ++i) {
        const char c = body[i];
        if (isControl(c))
            continue;
        if (c == ' ') {
            qsizetype j = i;
            while (j < b && (body[j] == ' ' || isControl(body[j])))
                ++j;
            const char before = out[w - 1];
            const char after = body[j];
            if (before == InnerComma || after == ',')
                ; // the comma separates already
            else if (before == ' ' || isQuote(after))
                out[w++] = ' ';
            else
                out[w++] = InnerBlank;
            i = j - 1;
        } else if (c == ',') {
            out[w++] = InnerComma;
        } else {
            out[w++] = isQuote(c) ? ' ' : c;
        }
    }
    if (b < to)
        out[w++] = ' ';
    out[w++] = ' ';
}

} // namespace

QByteArray cleanBody(QByteArray body)
{
    // Pages may be large: the text is cleaned where it stands and then squeezed, so a page costs
    // no second buffer. Nothing written is longer than what it stands for, so the write position
    // never passes the read position. Runs of plain bytes are moved whole.
    char* const out = body.data();
    const char* const in = out;
    const qsizetype n = body.size();
    qsizetype w = 0;
    qsizetype copied = 0; // body[copied, i) still to be moved
    char lastSignificant = 0; // last byte written other than a blank
    auto flush = [&](qsizetype upTo) {
        if (upTo <= copied)
            return;
        for (qsizetype k = upTo - 1; k >= copied; --k) {
            if (in[k] != ' ') {
                lastSignificant = in[k];
                break;
            }
        }
        if (w != copied)
            std::memmove(out + w, in + copied, size_t(upTo - copied));
        w += upTo - copied;
        copied = upTo;
    };
    forEachByteOf(in, n, CleaningBytes(), [&](qsizetype i) -> qsizetype {
        flush(i);
        copied = i + 1;
        const char c = in[i];
        if (isControl(c))
            return i + 1;
        if (isQuote(c) && lastSignificant == '=') {
            // An attribute value: up to the same quote, unless a tag boundary comes first
            // (then it is a stray quote and the text around it stays as it is).
            qsizetype j = i + 1;
            while (j < n && in[j] != c && in[j] != '<' && in[j] != '>')
                ++j;
            if (j < n && in[j] == c) {
                copyQuotedValue(in, i + 1, j, out, w);
                lastSignificant = c;
                copied = j + 1;
                return j + 1;
            }
        }
        out[w++] = ' ';
        return i + 1;
    });
    flush(n);
    // Squeeze: a blank goes after "=" or a kept blank, and before a blank or "=". The write
    // position never passes the read position, so the look-ahead sees the unsqueezed text.
    qsizetype k = 0;
    qsizetype from = 0;
    qsizetype keptAt = -1;
    forEachByteOf(out, w, BlankBytes(), [&](qsizetype i) -> qsizetype {
        if (i > from) {
            std::memmove(out + k, out + from, size_t(i - from));
            k += i - from;
        }
        from = i + 1;
        if (out[i] == KeptBlank) {
            keptAt = k;
            out[k++] = ' ';
        } else if (!((k > 0 && (out[k - 1] == '=' || keptAt == k - 1)) ||
                     (i + 1 < w && (out[i + 1] == ' ' || out[i + 1] == '=')))) {
            out[k++] = ' ';
        }
        return i + 1;
    });
    if (w > from) {
        std::memmove(out + k, out + from, size_t(w - from));
        k += w - from;
    }
    body.truncate(k);
    return body;
}

namespace {

inline bool sameCI(const char* text, const char* upperPattern, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i)
        if (up(text[i]) != upperPattern[i])
            return false;
    return true;
}

// Does the pattern end at position end of text (inclusive)?
template <qsizetype N>
inline bool endsAt(const char* text, qsizetype end, const char (&pattern)[N])
{
    constexpr qsizetype length = N - 1;
    return end + 1 >= length && sameCI(text + end + 1 - length, pattern, length);
}

// Does the pattern start at position at of text of size n?
template <qsizetype N>
inline bool startsAt(const char* text, qsizetype at, qsizetype n, const char (&pattern)[N])
{
    constexpr qsizetype length = N - 1;
    return at + length <= n && sameCI(text + at, pattern, length);
}

struct Mark
{
    qsizetype at;
    char code;
};

// The codes the marker table writes, in position order, found from the anchor bytes. Where two
// patterns end on the same byte the later one of the table wins: "BASE HREF=" over " HREF=".
// Patterns: " HREF=" 4, " SRC=" 6, "OPENWIN( " 4, "BASE HREF=" 7, " VALUE=" 5, "<A", "<FRAME",
// "<OPTION", "<APPLET" 14, "/A>", "A/>", "</FRAME", "/OPTION>", "/APPLET>" 16, and beyond
// those " SRCSET=" 8, " BACKGROUND=" 6, " DATA=" 6, "URL(" 9.
void findMarks(const QByteArray& textArray, std::vector<Mark>& marks)
{
    const char* text = textArray.constData();
    const qsizetype n = textArray.size();
    forEachByteOf(text, n, AnchorBytes(), [&](qsizetype i) -> qsizetype {
        switch (text[i]) {
        case '=': {
            if (i == 0)
                break;
            char code = 0;
            switch (up(text[i - 1])) {
            case 'F':
                if (endsAt(text, i, "BASE HREF="))
                    code = CodeBase;
                else if (endsAt(text, i, " HREF="))
                    code = CodeHref;
                break;
            case 'C':
                if (endsAt(text, i, " SRC="))
                    code = CodeSrc;
                break;
            case 'E':
                if (endsAt(text, i, " VALUE="))
                    code = CodeValue;
                break;
            case 'T':
                if (endsAt(text, i, " SRCSET="))
                    code = CodeSrcSet;
                break;
            case 'D':
                if (endsAt(text, i, " BACKGROUND="))
                    code = CodeSrc;
                break;
            case 'A':
                if (endsAt(text, i, " DATA="))
                    code = CodeSrc;
                break;
            default:
                break;
            }
            if (code)
                marks.push_back({i, code});
            break;
        }
        case '<':
            if (i + 1 >= n)
                break;
            switch (up(text[i + 1])) {
            case 'A':
                marks.push_back({i + 1, CodeAreaOpen});
                if (startsAt(text, i, n, "<APPLET"))
                    marks.push_back({i + 6, CodeAreaOpen});
                break;
            case 'F':
                if (startsAt(text, i, n, "<FRAME"))
                    marks.push_back({i + 5, CodeAreaOpen});
                break;
            case 'O':
                if (startsAt(text, i, n, "<OPTION"))
                    marks.push_back({i + 6, CodeAreaOpen});
                break;
            case '/':
                if (startsAt(text, i, n, "</FRAME"))
                    marks.push_back({i + 6, CodeAreaClose});
                break;
            default:
                break;
            }
            break;
        case '>':
            if (i == 0)
                break;
            switch (up(text[i - 1])) {
            case 'A':
                if (endsAt(text, i, "/A>"))
                    marks.push_back({i, CodeAreaClose});
                break;
            case '/':
                if (endsAt(text, i, "A/>"))
                    marks.push_back({i, CodeAreaClose});
                break;
            case 'N':
                if (endsAt(text, i, "/OPTION>"))
                    marks.push_back({i, CodeAreaClose});
                break;
            case 'T':
                if (endsAt(text, i, "/APPLET>"))
                    marks.push_back({i, CodeAreaClose});
                break;
            default:
                break;
            }
            break;
        case '(':
            if (endsAt(text, i, "URL("))
                marks.push_back({i, CodeCssUrl});
            else if (i + 1 < n && text[i + 1] == ' ' && endsAt(text, i, "OPENWIN("))
                marks.push_back({i + 1, CodeHref});
            break;
        default:
            break;
        }
        return i + 1;
    });
}

// Where an open area meets the next one, an area close goes on the byte before it.
void closeAreaMarks(std::vector<Mark>& marks)
{
    bool open = false;
    for (size_t k = 0; k < marks.size(); ++k) {
        const Mark m = marks[k];
        if (m.code == CodeAreaOpen) {
            if (open && m.at - 1 >= 2) {
                if (k > 0 && marks[k - 1].at == m.at - 1) {
                    marks[k - 1].code = CodeAreaClose;
                } else {
                    marks.insert(marks.begin() + qsizetype(k), Mark{m.at - 1, CodeAreaClose});
                    ++k;
                }
            }
            open = true;
        } else if (m.code == CodeAreaClose) {
            open = false;
        }
    }
}

inline bool isValueCode(char c)
{
    return c >= 1 && c <= 12;
}

// Is there a "STYLE=" before position at, within the same tag?
bool inStyleAttribute(const char* text, qsizetype at)
{
    const qsizetype stop = std::max<qsizetype>(at - 2048, 0);
    for (qsizetype i = at - 1; i >= stop; --i) {
        const char c = text[i];
        if (c == '<' || c == '>' || c == CodeAreaOpen || c == CodeAreaClose)
            return false;
        if (c == '=' && endsAt(text, i, "STYLE="))
            return true;
    }
    return false;
}

// Hands over one collected value: inner blanks as %20; a picture list split into its pictures;
// a style's url( ... ) up to its ")".
void emitValue(const char* text, qsizetype valueStart, const char* value, qsizetype length,
               int marker, QList<RawValue>& values)
{
    auto append = [&](const char* p, qsizetype len) {
        while (len > 0 && (*p == ' ' || *p == InnerBlank || *p == InnerComma)) {
            ++p;
            --len;
        }
        if (len <= 0)
            return;
        QByteArray v(p, len);
        if (std::memchr(p, InnerBlank, size_t(len)) || std::memchr(p, InnerComma, size_t(len))) {
            v.replace(InnerBlank, "%20");
            v.replace(InnerComma, ",");
        }
        values.append({std::move(v), marker});
    };
    if (marker == CodeSrcSet) {
        qsizetype from = 0;
        for (qsizetype i = 0; i <= length; ++i) {
            if (i == length || value[i] == InnerComma) {
                qsizetype end = from;
                while (end < i && value[end] != InnerBlank)
                    ++end;
                append(value + from, end - from);
                from = i + 1;
            }
        }
        return;
    }
    if (marker == CodeCssUrl) {
        if (!inStyleAttribute(text, valueStart - 1))
            return;
        qsizetype end = 0;
        while (end < length && value[end] != ')')
            ++end;
        while (end > 0 && value[end - 1] == ' ')
            --end;
        append(value, end);
        return;
    }
    append(value, length);
}

// Collects the value after a value code at position at; false when the value does not end
// before limit (the next code or the end of the text), so it is dropped.
bool collectValue(const char* text, qsizetype at, qsizetype limit, int marker,
                  QList<RawValue>& values)
{
    const bool list = marker == CodeSrcSet;
    qsizetype i = at + 1;
    while (i < limit && (text[i] == ' ' || text[i] == InnerComma))
        ++i;
    if (i >= limit)
        return false;
    const qsizetype start = i++; // the first byte is taken whatever it is
    while (i < limit && text[i] != ' ' && text[i] != '>' && (list || text[i] != InnerComma))
        ++i;
    if (i >= limit)
        return false;
    emitValue(text, at, text + start, i - start, marker, values);
    return true;
}

} // namespace

bool markLinks(QByteArray& text)
{
    std::vector<Mark> marks;
    findMarks(text, marks);
    char* data = text.data();
    for (const Mark& m : marks)
        data[m.at] = m.code;
    return !marks.empty();
}

void closeAreas(QByteArray& text)
{
    bool open = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == CodeAreaOpen) {
            if (open && i - 1 >= 2)
                text[i - 1] = CodeAreaClose;
            open = true;
        } else if (text[i] == CodeAreaClose) {
            open = false;
        }
    }
}

QList<RawValue> extractValues(const QByteArray& marked)
{
    QList<RawValue> values;
    const char* text = marked.constData();
    const qsizetype n = marked.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!isValueCode(text[i]))
            continue;
        qsizetype next = i + 1;
        while (next < n && !isValueCode(text[next]) && text[next] != CodeAreaOpen &&
               text[next] != CodeAreaClose)
            ++next;
        collectValue(text, i, next, text[i], values);
        i = next - 1;
    }
    return values;
}

QList<RawValue> linkValues(const QByteArray& cleaned)
{
    std::vector<Mark> marks;
    marks.reserve(size_t(cleaned.size() / 64 + 16));
    findMarks(cleaned, marks);
    QList<RawValue> values;
    if (marks.empty())
        return values;
    values.reserve(qsizetype(marks.size() / 2));
    closeAreaMarks(marks);
    // The value bytes are read from the unmarked text: a code stands only on the byte of its
    // own mark, and a value ends before the next mark.
    const char* text = cleaned.constData();
    for (size_t k = 0; k < marks.size(); ++k) {
        if (!isValueCode(marks[k].code))
            continue;
        const qsizetype limit = k + 1 < marks.size() ? marks[k + 1].at : cleaned.size();
        collectValue(text, marks[k].at, limit, marks[k].code, values);
    }
    return values;
}

std::optional<QByteArray> checkValue(QByteArray value, int marker)
{
    if (containsCI(value, "TOP.WINDOW"))
        return std::nullopt;
    // A script address is never a page to fetch, whatever its parentheses hold.
    if (containsCI(value, "JAVASCRIPT:"))
        return std::nullopt;
    const qsizetype open = value.indexOf('(');
    if (open >= 1) {
        value = value.mid(open + 1);
        const qsizetype close = value.indexOf(')');
        if (close >= 1)
            value.truncate(close);
    }
    for (char stop : {'<', '>'}) {
        const qsizetype at = value.indexOf(stop);
        if (at >= 0)
            value.truncate(at);
    }
    for (char bad : {'(', ')', '+', '[', ']'})
        if (value.contains(bad))
            return std::nullopt;
    if (value == "=")
        return std::nullopt;
    if (marker == CodeValue && (!value.contains('/') || value.contains(' ') || value.contains(';')))
        return std::nullopt;
    return value;
}

ResolvedLink resolveLink(const QByteArray& value, const QByteArray& base)
{
    ResolvedLink link{QByteArray(), "unknown"};
    const QByteArray up = upper(value);
    if (up.contains("MAILTO:")) {
        link.type = "mail";
        link.url = value.mid(7);
        const qsizetype q = link.url.indexOf('?');
        if (q >= 1)
            link.url.truncate(q);
        return link;
    }
    if (up.contains("JAVASCRIPT"))
        return link;
    if (up.startsWith("HTTP:") || up.startsWith("HTTPS:"))
        link.url = value;
    else
        link.url = combineUrl(base, value);
    const qsizetype hash = link.url.indexOf('#');
    if (hash >= 1)
        link.url.truncate(hash);
    return link;
}

bool isKnownExtension(const QByteArray& ext)
{
    // Sorted once here, so that every entry can be found by halving.
    static const std::vector<const char*> table = [] {
        std::vector<const char*> t(std::begin(KnownExtensions), std::end(KnownExtensions));
        std::sort(t.begin(), t.end(),
                  [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
        return t;
    }();
    const QByteArray key = ext; // keeps a terminating zero for strcmp
    return std::binary_search(table.begin(), table.end(), key.constData(),
                              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

QByteArray classifyLink(QByteArray& url, QByteArray* schemeOut)
{
    QByteArray type = "unknown";
    QByteArray scheme = "http";
    const qsizetype sep = url.indexOf("://");
    if (sep >= 1)
        scheme = lower(url.left(sep));
    const qsizetype hash = url.indexOf('#');
    if (hash >= 1) {
        url.truncate(hash);
        type = "htm";
    } else if (url.contains('&') || url.contains('?')) {
        type = "htm";
    } else if (scheme.startsWith("http")) {
        // Only the last path segment tells the type: without a path, or with a segment that
        // has no dot, it is a page (a folder written without its slash), on any host.
        const qsizetype pathFrom = sep >= 1 ? sep + 3 : 0;
        const qsizetype slash = url.indexOf('/', pathFrom);
        const qsizetype lastSlash = url.lastIndexOf('/');
        const qsizetype dot = url.lastIndexOf('.');
        if (slash < 0) {
            type = "htm";
        } else if (dot < lastSlash) {
            type = "htm";
        } else if (dot + 1 < url.size()) {
            type = lower(url.mid(dot + 1));
        }
    }
    if (type != "unknown" && type != "htm" && !isKnownExtension(type))
        type = "htm";
    if (type == "jpeg")
        type = "jpg";
    else if (type == "mpeg")
        type = "mpg";
    if (schemeOut)
        *schemeOut = scheme;
    return type;
}

QList<HeadTag> analyseHead(const QByteArray& page)
{
    QList<HeadTag> tags;
    const qsizetype open = indexOfCI(page, "<HEAD>");
    const qsizetype close = indexOfCI(page, "</HEAD>");
    if (open < 0 || close < 0 || close < open)
        return tags;
    QByteArray head;
    for (qsizetype i = open + 6; i < close; ++i) {
        const char c = page[i];
        if (c == '\n')
            head += ' ';
        else if (!isControl(c))
            head += c;
    }
    head = squeezeBlanks(head);

    const qsizetype t1 = indexOfCI(head, "<TITLE>");
    const qsizetype t2 = t1 >= 0 ? indexOfCI(head, "</TITLE>", t1) : -1;
    if (t1 >= 0 && t2 >= 0) {
        HeadTag title;
        title.type = "TITLE";
        title.attrib[0] = "TITLE";
        title.value[0] = head.mid(t1 + 7, t2 - t1 - 7);
        tags.append(title);
    }

    qsizetype from = 0;
    while (true) {
        const qsizetype lt = head.indexOf('<', from);
        if (lt < 0)
            break;
        const qsizetype gt = head.indexOf('>', lt + 1);
        if (gt < 0)
            break;
        from = gt + 1;
        const QByteArray text = head.mid(lt + 1, gt - lt - 1);
        if (text.size() <= 5 || text[4] != ' ' || !text.contains('='))
            continue;
        HeadTag tag;
        tag.type = upper(text.left(4));
        int pair = 0;
        bool inValue = false;
        bool quoted = false;
        for (qsizetype i = 5; i < text.size() && pair < 3; ++i) {
            const char c = text[i];
            if (c == '"') {
                quoted = !quoted;
            } else if (c == '=') {
                inValue = true;
            } else if (c == ' ' && !quoted) {
                if (!tag.attrib[pair].isEmpty() || !tag.value[pair].isEmpty())
                    ++pair;
                inValue = false;
            } else if (inValue) {
                tag.value[pair] += quoted ? c : up(c);
            } else {
                tag.attrib[pair] += up(c);
            }
        }
        tags.append(tag);
    }
    return tags;
}

QByteArray refreshTarget(const HeadTag& tag, const QByteArray& pageUrl)
{
    if (tag.attrib[0] != "HTTP-EQUIV" || upper(tag.value[0]) != "REFRESH" ||
        tag.attrib[1] != "CONTENT")
        return QByteArray();
    const qsizetype at = indexOfCI(tag.value[1], "URL");
    if (at < 0)
        return QByteArray();
    QByteArray target = tag.value[1].mid(at + 3).trimmed();
    if (target.isEmpty())
        return QByteArray();
    if (upper(target).startsWith("HTTP"))
        return target;
    if (pageUrl.endsWith('/') || target.startsWith('/'))
        return pageUrl + target;
    return pageUrl + '/' + target;
}

} // namespace PageAnalysis
