#include "spider/pageanalysis.h"

#include "spider/urlparts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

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
    "sqr", "stm",  "sty", "svx", "sys", "t2t",  "tar", "taz",  "tex", "tga", "tgz", "theme", "thn",
    "tif", "tiff", "tig", "tlb", "tmp", "trm",  "trn", "ttf",  "twf", "tww", "tx8", "txt",   "udf",
    "ult", "url",  "use", "vbp", "vbw", "vbx",  "vcf", "vda",  "vi",  "vlb", "voc", "vp",    "vsd",
    "vst", "vsw",  "vxd", "wad", "wav", "wb1",  "wb2", "wbk",  "wbl", "wcm", "wdb", "web",   "wgp",
    "wid", "wil",  "wiz", "wk1", "wk3", "wk4",  "wks", "wlf",  "wll", "wmf", "wow", "wp",    "wp4",
    "wp5", "wp6",  "wpd", "wpg", "wps", "wpt",  "wpw", "wq1",  "wq2", "wri", "wrl", "ws1",   "ws2",
    "ws3", "ws4",  "ws5", "ws6", "ws7", "wsd",  "wvl", "xar",  "xla", "xlb", "xlc", "xld",   "xlk",
    "xlm", "xls",  "xlt", "xlv", "xlw", "xm",   "xr1", "xtp",  "xy3", "xy4", "xyp", "xyw",   "yal",
    "ybk", "z",    "zip", "zoo",
};

struct Pattern
{
    const char* text;
    int length;
    char code;
};

// Table order matters: at the same character a later pattern overwrites an earlier one's code.
constexpr Pattern Patterns[] = {
    {" HREF=", 6, CodeHref},        {" SRC=", 5, CodeSrc},          {"OPENWIN( ", 9, CodeHref},
    {"BASE HREF=", 10, CodeBase},   {" VALUE=", 7, CodeValue},      {"<A", 2, CodeAreaOpen},
    {"<FRAME", 6, CodeAreaOpen},    {"<OPTION", 7, CodeAreaOpen},   {"<APPLET", 7, CodeAreaOpen},
    {"/A>", 3, CodeAreaClose},      {"A/>", 3, CodeAreaClose},      {"</FRAME", 7, CodeAreaClose},
    {"/OPTION>", 8, CodeAreaClose}, {"/APPLET>", 8, CodeAreaClose},
};
constexpr int PatternCount = int(std::size(Patterns));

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

QByteArray cleanBody(const QByteArray& body)
{
    // Pages may be large: one buffer, filled and squeezed in place.
    QByteArray text(body.size(), Qt::Uninitialized);
    char* out = text.data();
    qsizetype w = 0;
    for (char c : body) {
        if (isControl(c))
            continue;
        out[w++] = (c == '"' || c == '\'' || c == ',') ? ' ' : c;
    }
    text.truncate(w);
    squeezeInPlace(text);
    return text;
}

bool markLinks(QByteArray& text)
{
    std::array<int, PatternCount> at{};
    bool matched = false;
    char* data = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Codes are only ever written at the current character, so the bytes still ahead are
        // the page's own and no separate upper-cased copy is needed.
        const char c = up(data[i]);
        char code = 0;
        for (int k = 0; k < PatternCount; ++k) {
            const Pattern& p = Patterns[k];
            if (c == p.text[at[k]]) {
                if (++at[k] == p.length) {
                    code = p.code;
                    at[k] = 0;
                }
            } else {
                at[k] = (c == p.text[0]) ? 1 : 0;
            }
        }
        if (code) {
            data[i] = code;
            matched = true;
        }
    }
    return matched;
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
    bool collecting = false;
    QByteArray value;
    int marker = MarkerNone;
    for (char c : marked) {
        if (c == CodeAreaOpen || c == CodeAreaClose) {
            collecting = false;
        } else if (c >= 1 && c <= 12) {
            marker = c;
            collecting = true;
            value.clear();
        } else if (collecting) {
            if (value.isEmpty() && c == ' ')
                continue;
            if (!value.isEmpty() && (c == ' ' || c == '>')) {
                values.append({value, marker});
                collecting = false;
                value.clear();
            } else {
                value += c;
            }
        }
    }
    return values;
}

std::optional<QByteArray> checkValue(QByteArray value, int marker)
{
    if (containsCI(value, "TOP.WINDOW"))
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
        const qsizetype pathFrom = sep >= 1 ? sep + 3 : 0;
        const qsizetype slash = url.lastIndexOf('/');
        const bool slashInPath = slash >= pathFrom;
        const qsizetype dot = url.lastIndexOf('.');
        if (dot >= 0) {
            if (!slashInPath || slash > dot)
                type = "htm";
            else if (dot + 1 < url.size())
                type = url.mid(dot + 1);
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
