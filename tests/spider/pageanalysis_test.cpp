#include "spider/urlparts.h"
#include "spider/sortedurlset.h"
#include "spider/pageanalysis.h"

#include <gtest/gtest.h>

using namespace PageAnalysis;

TEST(SortedUrlSet, SortsCaseInsensitivelyWithPrefixFirst)
{
    SortedUrlSet list;
    list.assign({"b", "", "AB", "a", "abc", "Z", "_", "ab"});
    const QList<QByteArray> expected{"a", "AB", "abc", "b", "Z", "_"}; // "" dropped, "ab" known
    EXPECT_EQ(list.toList(), expected);
    EXPECT_FALSE(list.contains("ZZ"));
    EXPECT_TRUE(list.contains("aBc"));
    EXPECT_FALSE(list.find("aa"));
    EXPECT_FALSE(list.find("aa", true));
    EXPECT_TRUE(list.find("AA"));
    EXPECT_TRUE(list.insertIfAbsent("HTTP://x/"));
    EXPECT_FALSE(list.insertIfAbsent("http://X/"));
}

TEST(UrlParts, SplitsPartsAndDerivesResolutionPathAndDomain)
{
    UrlParts u("http://me:pw@www.Example.com.cn:8080/a/b.htm?x=1#f");
    ASSERT_TRUE(u.isValid());
    EXPECT_EQ(u.scheme(), "http");
    EXPECT_EQ(u.host(), "www.Example.com.cn");
    EXPECT_EQ(u.port(), 8080);
    EXPECT_EQ(u.userName(), "me");
    EXPECT_EQ(u.password(), "pw");
    EXPECT_EQ(u.path(), "/a/b.htm");
    EXPECT_EQ(u.extraInfo(), "?x=1#f");
    EXPECT_EQ(u.urlPath(), "/a/b.htm");
    EXPECT_EQ(u.domain(), "com.cn");
    EXPECT_EQ(u.resolutionBase(), "http://www.Example.com.cn:8080/a/b.htm");

    EXPECT_EQ(UrlParts("http://x.org/dir").urlPath(), "/dir/");
    EXPECT_EQ(UrlParts("http://x.org").urlPath(), "/");
    EXPECT_EQ(UrlParts("http://x.org/a/").urlPath(), "/a/");
    EXPECT_EQ(UrlParts("https://x.org/").port(), 443);
    EXPECT_EQ(UrlParts("http://x.org/").resolutionBase(), "http://x.org/");

    EXPECT_FALSE(UrlParts("page.htm").isValid());
    EXPECT_FALSE(UrlParts("http:///x").isValid());
    EXPECT_FALSE(UrlParts("http://x.org:99999/").isValid());
    EXPECT_FALSE(UrlParts("http://x.org/" + QByteArray(1100, 'a')).isValid());
}

TEST(UrlParts, DomainTable)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a.b.c", "b.c"},
        {"a.b.c.d", "c.d"},
        {"b.c", "b"},
        {"localhost", "localhost"}, // a dotless host is a site of its own
        {"intranet", "intranet"},
        {"127.0.0.1", "127.0.0.1"}, // and so is a numeric address
        {"10.0.0.1", "10.0.0.1"},
    };
    for (const auto& [host, domain] : cases)
        EXPECT_EQ(UrlParts::domainOf(host), QByteArray(domain)) << host;
}

TEST(CombineUrl, ResolvesRelativeReferences)
{
    const QByteArray base = "http://h.com:81/a/b/c.htm";
    const std::pair<const char*, const char*> cases[] = {
        {"d.gif", "http://h.com:81/a/b/d.gif"},
        {"./d.gif", "http://h.com:81/a/b/d.gif"},
        {"../d.gif", "http://h.com:81/a/d.gif"},
        {"../../../d.gif", "http://h.com:81/d.gif"},
        {"/x/y.htm", "http://h.com:81/x/y.htm"},
        {"//other.org/p", "http://other.org/p"},
        {"?q=1", "http://h.com:81/a/b/c.htm?q=1"},
        {"#top", "http://h.com:81/a/b/c.htm#top"},
        {"sub/", "http://h.com:81/a/b/sub/"},
        {"ftp://f.org/x", "ftp://f.org/x"},
        {"img\\p.gif", "http://h.com:81/a/b/img/p.gif"},
        {"e.htm?u=../x", "http://h.com:81/a/b/e.htm?u=../x"},
    };
    for (const auto& [rel, want] : cases)
        EXPECT_EQ(combineUrl(base, rel), QByteArray(want)) << rel;
    EXPECT_EQ(combineUrl("x.htm", "y.htm"), QByteArray());
    EXPECT_EQ(combineUrl(base, QByteArray(1100, 'a')), QByteArray());
}

TEST(CleanBody, DropsControlsTurnsQuotesIntoBlanksAndSqueezes)
{
    EXPECT_EQ(cleanBody("<a  href = \"x.gif\">\r\n<b>'q',z"), "<a href=x.gif ><b> q z");
    EXPECT_EQ(cleanBody(QByteArray("\xb0\xa1 \x01=")), QByteArray("\xb0\xa1="));
}

TEST(CleanBody, CleansAHandedOverPageInItsOwnBuffer)
{
    // A page of the size cap must not be held twice while it is analysed.
    QByteArray page;
    for (int i = 0; i < 2000; ++i)
        page += "<a  href = \"x y.gif\" alt=\"\">\r\n<b>'q',z</a>";
    const QByteArray expected = cleanBody(page); // shared: cleaned in a copy
    const char* const buffer = page.constData();
    const QByteArray text = cleanBody(std::move(page));
    EXPECT_EQ(text.constData(), buffer);
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(text.startsWith("<a href=x\x1fy.gif alt= >"));
}

// Marker pass, area closing and value extraction on cleaned text.
QList<RawValue> valuesOf(const QByteArray& page)
{
    QByteArray text = cleanBody(page);
    if (!markLinks(text))
        return {};
    closeAreas(text);
    return extractValues(text);
}

TEST(MarkLinks, FindsEveryPatternInOneWalk)
{
    const QList<RawValue> values =
        valuesOf("<A HREF=\"a.htm\">x</a><img src='p.gif'><base href=http://b.org/d/>"
                 "<param name=m value=\"/m/v.mp3\"><a href=\"javascript:openwin('w.htm')\">w</a>"
                 "<frame src=f.htm></frame>");
    const QList<RawValue> expected{
        {"a.htm", CodeHref},     {"p.gif", CodeSrc},  {"http://b.org/d/", CodeBase},
        {"/m/v.mp3", CodeValue}, {"w.htm", CodeHref}, {"f.htm", CodeSrc},
    };
    EXPECT_EQ(values, expected);
}

TEST(MarkLinks, PatternRestartsOnItsFirstCharacterAndNothingMatchedMeansNoLinks)
{
    QByteArray text = "x  HREF=y";
    EXPECT_TRUE(markLinks(text)); // the second blank breaks " HREF=" and restarts it at "H"
    EXPECT_EQ(text.at(7), char(CodeHref));
    QByteArray plain = "no links here at all";
    EXPECT_FALSE(markLinks(plain));
    EXPECT_EQ(plain, "no links here at all");
}

TEST(ExtractValues, AreaCodesStopAValueAndOpenValuesAtTheEndAreDropped)
{
    EXPECT_EQ(valuesOf("<a href=one.htm<a href=two.htm>"),
              (QList<RawValue>{{"two.htm", CodeHref}}));
    EXPECT_EQ(valuesOf("<img src= p.gif>"), (QList<RawValue>{{"p.gif", CodeSrc}}));
    EXPECT_TRUE(valuesOf("<img src=p.gif").isEmpty());
}

TEST(CheckValue, Table)
{
    struct Case
    {
        const char* value;
        int marker;
        const char* result; // nullptr: refused
    };
    const Case cases[] = {
        {"x.htm", CodeHref, "x.htm"},        {"javascript:top.window.close()", CodeHref, nullptr},
        {"go(p.htm)", CodeHref, "p.htm"},    {"go(p.htm", CodeHref, "p.htm"},
        {"(p.htm)", CodeHref, nullptr},      {"a.htm<b", CodeHref, "a.htm"},
        {"a.htm>b", CodeHref, "a.htm"},      {"a+b.htm", CodeHref, nullptr},
        {"a[1].htm", CodeHref, nullptr},     {"=", CodeHref, nullptr},
        {"/m/x.mp3", CodeValue, "/m/x.mp3"}, {"plain", CodeValue, nullptr},
        {"/a;b", CodeValue, nullptr},
        {"javascript:void(0)", CodeHref, nullptr},  // never fetched as "0"
        {"JavaScript:go(x.htm)", CodeHref, nullptr},
        {"my%20pic.gif", CodeSrc, "my%20pic.gif"},
    };
    for (const Case& c : cases) {
        const auto got = checkValue(c.value, c.marker);
        if (c.result) {
            EXPECT_EQ(got.value_or("<refused>"), QByteArray(c.result)) << c.value;
        } else {
            EXPECT_FALSE(got.has_value()) << c.value;
        }
    }
}

TEST(ResolveLink, MailJavascriptAbsoluteAndRelative)
{
    const QByteArray base = "http://h.com/d/";
    EXPECT_EQ(resolveLink("mailto:me@h.com?subject=hi", base).url, "me@h.com");
    EXPECT_EQ(resolveLink("mailto:me@h.com?subject=hi", base).type, "mail");
    EXPECT_EQ(resolveLink("MAILTO:x@y.org#z", base).url, "x@y.org#z");
    EXPECT_EQ(resolveLink("javascript:void", base).url, "");
    EXPECT_EQ(resolveLink("HTTPS://o.org/a#b", base).url, "HTTPS://o.org/a");
    EXPECT_EQ(resolveLink("p.gif#x", base).url, "http://h.com/d/p.gif");
    EXPECT_EQ(resolveLink("p.gif", base).type, "unknown");
}

TEST(ClassifyLink, Table)
{
    const std::pair<const char*, const char*> cases[] = {
        {"http://h.com/x.gif", "gif"},
        {"http://h.com/x.GIF", "gif"}, // types compare without regard to case
        {"http://h.com/BIG.JPG", "jpg"},
        {"http://h.com/y.JPEG", "jpg"},
        {"http://h.com/x.webp", "webp"},
        {"http://h.com/x.svg", "svg"},
        {"http://h.com/a.b/dir", "htm"},
        {"http://h.com/x.jpeg", "jpg"},
        {"http://h.com/x.mpeg", "mpg"},
        {"http://h.com/x.html", "htm"},
        {"http://h.com/x.asp", "htm"},
        {"http://h.com/dir", "htm"},
        {"http://h.com/", "htm"},
        {"http://h.com", "htm"},
        {"http://h.com/x.", "unknown"},
        {"http://localhost/dir", "htm"}, // dotless hosts have folders too
        {"http://localhost", "htm"},
        {"http://localhost/p.htm", "htm"},
        {"http://h.com/a.tar.gz", "gz"},
        {"http://h.com/x.gif?s=1", "htm"},
        {"http://h.com/x.gif&s", "htm"},
        {"ftp://h.com/x.gif", "unknown"},
        {"ftp://h.com/x?y", "htm"},
        {"http://h.com/x.theme", "theme"},
        {"http://h.com/x.@@@", "@@@"},
        {"http://h.com/x.$$$", "$$$"},
    };
    for (const auto& [url, type] : cases) {
        QByteArray u = url;
        EXPECT_EQ(classifyLink(u), QByteArray(type)) << url;
    }
    QByteArray u = "https://h.com/a.htm#frag";
    QByteArray scheme;
    EXPECT_EQ(classifyLink(u, &scheme), "htm");
    EXPECT_EQ(u, "https://h.com/a.htm");
    EXPECT_EQ(scheme, "https");
}

TEST(KnownExtension, EveryEntryIsFoundAndCaseMatters)
{
    for (const char* ext : {"$$$", "@@@", "123", "zoo", "jpg", "mail", "bk$", "fits", "theme"})
        EXPECT_TRUE(isKnownExtension(ext)) << ext;
    for (const char* ext : {"JPG", "htm", "html", "asp", ""})
        EXPECT_FALSE(isKnownExtension(ext)) << ext;
}

TEST(AnalyseHead, TitleAndFourLetterTagsWithQuotedAndBareValues)
{
    const QByteArray page = "<html><HEAD>\n<title>Hi there</title>\n"
                            "<meta name=\"Keywords\" content=\"a b\">\n"
                            "<meta http-equiv=\"Refresh\" content=\"0; url=next.htm\">\n"
                            "<link rel=stylesheet href=s.css><meta noequals></head>";
    const QList<HeadTag> tags = analyseHead(page);
    ASSERT_EQ(tags.size(), 4);
    EXPECT_EQ(tags[0].type, "TITLE");
    EXPECT_EQ(tags[0].value[0], "Hi there");
    EXPECT_EQ(tags[1].type, "META");
    EXPECT_EQ(tags[1].attrib[0], "NAME");
    EXPECT_EQ(tags[1].value[0], "Keywords");
    EXPECT_EQ(tags[1].attrib[1], "CONTENT");
    EXPECT_EQ(tags[1].value[1], "a b");
    EXPECT_EQ(tags[2].value[1], "0; urlnext.htm"); // "=" is never kept
    EXPECT_EQ(tags[3].type, "LINK");
    EXPECT_EQ(tags[3].value[0], "STYLESHEET");
    EXPECT_EQ(tags[3].value[1], "S.CSS");

    EXPECT_EQ(refreshTarget(tags[2], "http://h.com/d"), "http://h.com/d/next.htm");
    EXPECT_EQ(refreshTarget(tags[2], "http://h.com/d/"), "http://h.com/d/next.htm");
    EXPECT_EQ(refreshTarget(tags[1], "http://h.com/"), "");
    HeadTag absolute = tags[2];
    absolute.value[1] = "5;URLhttp://o.org/";
    EXPECT_EQ(refreshTarget(absolute, "http://h.com/"), "http://o.org/");
    EXPECT_TRUE(analyseHead("<title>x</title>").isEmpty());
}

// The marker pass as a plain walk: every pattern advanced at every byte, in table order, a full
// match writing its code over its last byte. The fast pass must give the same values.
namespace {

void markByWalking(QByteArray& text)
{
    struct Pattern
    {
        const char* text;
        char code;
    };
    static const Pattern patterns[] = {
        {" HREF=", CodeHref},       {" SRC=", CodeSrc},          {"OPENWIN( ", CodeHref},
        {"BASE HREF=", CodeBase},   {" VALUE=", CodeValue},      {"<A", CodeAreaOpen},
        {"<FRAME", CodeAreaOpen},   {"<OPTION", CodeAreaOpen},   {"<APPLET", CodeAreaOpen},
        {"/A>", CodeAreaClose},     {"A/>", CodeAreaClose},      {"</FRAME", CodeAreaClose},
        {"/OPTION>", CodeAreaClose}, {"/APPLET>", CodeAreaClose}, {" SRCSET=", CodeSrcSet},
        {" BACKGROUND=", CodeSrc},  {" DATA=", CodeSrc},         {"URL(", CodeCssUrl},
    };
    std::vector<size_t> at(std::size(patterns), 0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = (text[i] >= 'a' && text[i] <= 'z') ? char(text[i] - 32) : text[i];
        char code = 0;
        for (size_t k = 0; k < std::size(patterns); ++k) {
            const char* p = patterns[k].text;
            if (c == p[at[k]]) {
                if (p[++at[k]] == 0) {
                    code = patterns[k].code;
                    at[k] = 0;
                }
            } else {
                at[k] = c == p[0] ? 1 : 0;
            }
        }
        if (code)
            text[i] = code;
    }
}

} // namespace

TEST(MarkLinks, SameValuesAsAWalkOfEveryPatternAtEveryByte)
{
    // Pages stitched from pieces that start, break and overlap patterns, in many orders.
    const char* pieces[] = {
        "<a href=\"x.htm\">", "</a>", "<A HREF=", "<img src='p.gif'>", " ", "  ", "=",
        "<frame src=f.htm>", "</frame>", "<option value=\"/v/o.mp3\">", "/option>", "a/>",
        "<applet code=x>", "</applet>", "base href=/b/", "openwin( 'w.htm')", "<base href=\"",
        "srcset=\"a.jpg 1x, b.png 2x\"", " style=\"background:url(t.png)\"", " data=o.svg",
        " background='bg.gif'", "\"", "'", ",", ">", "<", "(", ")", "HREF", "SRC", "text",
        "alt=\"\" ", "\xb0\xa1", "<A", "/A>", " Value=", "url( u.gif )",
    };
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int page = 0; page < 3000; ++page) {
        QByteArray body;
        const int count = 1 + int(next() % 40);
        for (int i = 0; i < count; ++i)
            body += pieces[next() % std::size(pieces)];
        const QByteArray cleaned = cleanBody(body);
        QByteArray walked = cleaned;
        markByWalking(walked);
        closeAreas(walked);
        QByteArray marked = cleaned;
        markLinks(marked);
        closeAreas(marked);
        ASSERT_EQ(marked.toPercentEncoding(" <>=/\"'(),").toStdString(), walked.toPercentEncoding(" <>=/\"'(),").toStdString())
            << body.constData();
        ASSERT_EQ(linkValues(cleaned), extractValues(walked)) << body.constData();
    }
}

TEST(CleanBody, QuotedValuesKeepBlanksCommasAndEmptiness)
{
    const QByteArray blank(1, InnerBlank), comma(1, InnerComma);
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"<img alt=\"\" src=a.gif>", "<img alt= src=a.gif>"},
        {"<img alt='' src=a.gif>", "<img alt= src=a.gif>"},
        {"<img src=\"my pic.gif\">", "<img src=my" + blank + "pic.gif >"},
        {"<img src=\" x.gif \">", "<img src=x.gif >"},
        {"<img srcset=\"a.jpg 1x, b.jpg 2x\">",
         "<img srcset=a.jpg" + blank + "1x" + comma + "b.jpg" + blank + "2x >"},
        {"<a href=\"javascript:openwin( 'w.htm')\">", "<a href=javascript:openwin( w.htm ) >"},
        {"<p>don't stop, \"quoted text\" here</p>", "<p>don t stop quoted text here</p>"},
        {"<a title=\"a > b\" href=x.htm>", "<a title=a > b href=x.htm>"},
    };
    for (const auto& [page, cleaned] : cases)
        EXPECT_EQ(cleanBody(page).toPercentEncoding(" <>=/\"'(),").toStdString(),
                  cleaned.toPercentEncoding(" <>=/\"'(),").toStdString())
            << page.constData();
    EXPECT_EQ(valuesOf("<img src=\"my pic.gif\">"), (QList<RawValue>{{"my%20pic.gif", CodeSrc}}));
    EXPECT_EQ(valuesOf("<img srcset=\"a.jpg 1x, b.jpg 2x\" src=c.gif>"),
              (QList<RawValue>{{"a.jpg", CodeSrcSet}, {"b.jpg", CodeSrcSet}, {"c.gif", CodeSrc}}));
}
