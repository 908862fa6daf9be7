// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "spider/pageanalysis.h"
#include "spider/sortedurlset.h"
#include "spider/urlparts.h"

#include <gtest/gtest.h>

using namespace PageAnalysis;

// SortedUrlSet keeps at most one entry per URL up to case and orders entries case-insensitively,
// so a prefix such as "a" sorts before its longer forms "AB" and "abc". The expected order puts
// "Z" before "_", which fits a comparison on upper-cased bytes ('Z' is 0x5A and '_' is 0x5F, while
// 'z' would sort after '_').
TEST(SortedUrlSet, SortsCaseInsensitivelyWithPrefixFirst)
{
    SortedUrlSet list;
    list.assign({"b", "", "AB", "a", "abc", "Z", "_", "ab"});
    // Of "AB" and the later "ab", the spelling kept is "AB", the first one given.
    const QList<QByteArray> expected{"a", "AB", "abc", "b", "Z", "_"}; // "" dropped, "ab" known
    EXPECT_EQ(list.toList(), expected);
    EXPECT_FALSE(list.contains("ZZ"));
    // contains ignores case, so "aBc" matches the stored "abc".
    EXPECT_TRUE(list.contains("aBc"));
    EXPECT_FALSE(list.find("aa"));
    EXPECT_FALSE(list.find("aa", true));
    EXPECT_TRUE(list.find("AA"));
    // insertIfAbsent reports whether it added the URL, and a URL equal but for case counts as
    // present, so the second call adds nothing.
    EXPECT_TRUE(list.insertIfAbsent("HTTP://x/"));
    EXPECT_FALSE(list.insertIfAbsent("http://X/"));
}

// Checks how UrlParts splits an absolute URL into its parts and what it derives from them: the
// folder used for resolution, the site domain and the resolution base.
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
    // The query and the fragment stay together in extraInfo, and path stops before them.
    EXPECT_EQ(u.extraInfo(), "?x=1#f");
    EXPECT_EQ(u.urlPath(), "/a/b.htm");
    EXPECT_EQ(u.domain(), "com.cn");
    // The resolution base drops the user name, the password and the extra info but keeps the
    // explicit port.
    EXPECT_EQ(u.resolutionBase(), "http://www.Example.com.cn:8080/a/b.htm");

    // For urlPath a dotless last segment counts as a folder and gains a slash, unlike combineUrl
    // below, which resolves beside such a page.
    EXPECT_EQ(UrlParts("http://x.org/dir").urlPath(), "/dir/");
    // An empty path becomes "/".
    EXPECT_EQ(UrlParts("http://x.org").urlPath(), "/");
    EXPECT_EQ(UrlParts("http://x.org/a/").urlPath(), "/a/");
    // With no port given, https gets 443.
    EXPECT_EQ(UrlParts("https://x.org/").port(), 443);
    EXPECT_EQ(UrlParts("http://x.org/").resolutionBase(), "http://x.org/");

    // The invalid cases are a reference with no scheme, an empty host, a port above 65535 and an
    // over-long URL.
    EXPECT_FALSE(UrlParts("page.htm").isValid());
    EXPECT_FALSE(UrlParts("http:///x").isValid());
    EXPECT_FALSE(UrlParts("http://x.org:99999/").isValid());
    EXPECT_FALSE(UrlParts("http://x.org/" + QByteArray(1100, 'a')).isValid());
}

// A host of three or more labels gives its last two labels, a two-label host gives its first
// label, and dotless or numeric hosts give themselves whole.
TEST(UrlParts, DomainTable)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a.b.c", "b.c"},           {"a.b.c.d", "c.d"},         {"b.c", "b"},
        {"localhost", "localhost"}, // a dotless host is a site of its own
        {"intranet", "intranet"},   {"127.0.0.1", "127.0.0.1"}, // and so is a numeric address
        {"10.0.0.1", "10.0.0.1"},
    };
    for (const auto& [host, domain] : cases)
        EXPECT_EQ(UrlParts::domainOf(host), QByteArray(domain)) << host;
}

// Checks how combineUrl resolves relative references against a base page.
TEST(CombineUrl, ResolvesRelativeReferences)
{
    // The base names a file, c.htm, so plain relative names resolve in /a/b/, and port 81 is kept
    // except for a network-path reference.
    const QByteArray base = "http://h.com:81/a/b/c.htm";
    // The cases cover extra ".." segments stopping at the root, "//host" taking only the scheme, a
    // bare query or fragment keeping the file, backslashes turned into slashes, dot segments left
    // alone inside a query, "g;x=1/../y" losing its first segment to the "..", and a bare ".."
    // giving the parent folder with a trailing slash.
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
        {"Hosts_(file)", "http://h.com:81/a/b/Hosts_(file)"},
        {"C++.png", "http://h.com:81/a/b/C++.png"},
        {"g;x=1/../y", "http://h.com:81/a/b/y"},
        {"..", "http://h.com:81/a/"},
        {"/./x/../y", "http://h.com:81/y"},
    };
    for (const auto& [rel, want] : cases)
        EXPECT_EQ(combineUrl(base, rel), QByteArray(want)) << rel;
    // A base with no scheme cannot be resolved against, so the result is empty.
    EXPECT_EQ(combineUrl("x.htm", "y.htm"), QByteArray());
    // A page whose last segment has no dot is still a file: its neighbours sit beside it.
    EXPECT_EQ(combineUrl("http://h.com/ok", "ok.png"), "http://h.com/ok.png");
    // A reference that is only a query replaces the query of the base.
    EXPECT_EQ(combineUrl("http://h.com/ok?q=1", "?r=2"), "http://h.com/ok?r=2");
    // An over-long reference gives an empty result, matching the length check in UrlParts.
    EXPECT_EQ(combineUrl(base, QByteArray(1100, 'a')), QByteArray());
}

// The values a page gives, as the scan takes them: found, then checked.
QList<RawValue> valuesOf(const QByteArray& page)
{
    // checkValue returns an empty optional for values it refuses, and those are dropped, while the
    // values it accepts keep the marker findLinks gave them.
    QList<RawValue> out;
    for (const RawValue& raw : findLinks(page).values)
        if (const auto value = checkValue(raw.value, raw.marker))
            out.append({*value, raw.marker});
    return out;
}

// Each case feeds one page to findLinks and compares the values that survive checkValue, with
// their markers, in page order.
TEST(FindLinks, ReadsTagsAsABrowserDoes)
{
    struct Case
    {
        const char* what;
        QByteArray page;
        // The values expected after checkValue, not the raw values findLinks reads.
        QList<RawValue> values;
    };
    // The cases cover "&copy" followed by "=" left undecoded while a trailing "&amp" with no
    // semicolon still becomes "&", blanks trimmed at the ends and encoded as %20 inside, "value=x"
    // dropped as no path while "/m/v.mp3" is kept, a comma inside "b,c.jpg" staying part of its
    // srcset address, a rel=icon link read as a plain href, and of the script and data addresses
    // only openwin's argument kept.
    const Case cases[] = {
        {"quotes of either kind and none",
         "<A HREF=\"a.htm\">x</a><img src='p.gif'><img src=q.gif>",
         {{"a.htm", CodeHref}, {"p.gif", CodeSrc}, {"q.gif", CodeSrc}}},
        {"any whitespace around the name and =",
         "<img\nsrc\t=\r\n\"p.gif\"><a\fhref = x.htm>",
         {{"p.gif", CodeSrc}, {"x.htm", CodeHref}}},
        {"character references decoded",
         "<a href=\"a.html?x=1&amp;y=2&#38;z=&#x33;\">",
         {{"a.html?x=1&y=2&z=3", CodeHref}}},
        {"an old reference before = stays",
         "<a href=\"q?a=1&copy=2&amp\">",
         {{"q?a=1&copy=2&", CodeHref}}},
        {"escaped code is text",
         "<pre>&lt;img src=\"no.gif\"&gt;</pre><img src=yes.gif>",
         {{"yes.gif", CodeSrc}}},
        {"comments hold nothing",
         "<!-- <img src=no.gif> --><!--><img src=a.gif><!---->"
         "<!-- a -- b --!><img src=b.gif>",
         {{"a.gif", CodeSrc}, {"b.gif", CodeSrc}}},
        {"scripts hold nothing",
         "<script>document.write('<img src=\"no.gif\">');</script ><img src=yes.gif>"
         "<SCRIPT type=x>var a = \"<a href=\\\"no.htm\\\">\";</Script>",
         {{"yes.gif", CodeSrc}}},
        {"text areas and titles hold nothing",
         "<title><a href=no.htm></title><textarea><img src=no.gif></textarea><img src=y.gif>",
         {{"y.gif", CodeSrc}}},
        {"a quoted > does not end the tag",
         "<a title=\"a > b\" href=x.htm>",
         {{"x.htm", CodeHref}}},
        {"a tag the page ends inside is no tag",
         "<img src=a.gif><img src=\"b.gif\" alt=",
         {{"a.gif", CodeSrc}}},
        {"end tags, doctype and processing give nothing",
         "<!DOCTYPE html><?xml href=no.htm?></a href=no.htm><img src=y.gif>",
         {{"y.gif", CodeSrc}}},
        {"blanks in a value", "<img src=\" my pic.gif \">", {{"my%20pic.gif", CodeSrc}}},
        {"parameter values that are paths",
         "<param name=m value=\"/m/v.mp3\"><param value=x>",
         {{"/m/v.mp3", CodeValue}}},
        {"srcset pictures without their sizes",
         "<img srcset=\"a.jpg 1x, b,c.jpg 2x,d.jpg\" src=e.gif>",
         {{"a.jpg", CodeSrcSet},
          {"b,c.jpg", CodeSrcSet},
          {"d.jpg", CodeSrcSet},
          {"e.gif", CodeSrc}}},
        {"style attribute and element read as style sheets",
         "<div style=\"background: url(&quot;t.png&quot;)\"></div>"
         "<style>/* url(no.png) */ @import 'i.css'; .x{background:URL( u.gif )}</style>",
         {{"t.png", CodeCssUrl}, {"i.css", CodeStyleSheet}, {"u.gif", CodeCssUrl}}},
        {"linked style sheets",
         "<link rel=\"alternate Stylesheet\" href=s.css><link rel=icon "
         "href=f.ico>",
         {{"s.css", CodeStyleSheet}, {"f.ico", CodeHref}}},
        {"background, data and base",
         "<body background=bg.gif><object data=o.svg>"
         "<base href=http://b.org/d/>",
         {{"bg.gif", CodeSrc}, {"o.svg", CodeSrc}, {"http://b.org/d/", CodeBase}}},
        {"script and data addresses refused, openwin kept",
         "<a href=\"javascript:void(0)\"><a href=\" JavaScript:openwin( 'w.htm')\">"
         "<img src=\"data:image/png;base64,AAAA\"><div style=\"background:url(javascript:x)\">",
         {{"w.htm", CodeHref}}},
        {"parentheses and plus kept",
         "<a href=\"Hosts_(file)\"><img src=\"diagram_(v2).png\">"
         "<img src=C++.png>",
         {{"Hosts_(file)", CodeHref}, {"diagram_(v2).png", CodeSrc}, {"C++.png", CodeSrc}}},
    };
    // The description is streamed on a failure so the failing case can be found.
    for (const Case& c : cases)
        EXPECT_EQ(valuesOf(c.page), c.values) << c.what;
}

// Of two base tags the first is kept, and the second refresh, which has no address, does not
// replace the first one. The refresh address is decoded and unquoted.
TEST(FindLinks, BaseAndRefresh)
{
    const PageLinks links =
        findLinks("<base href=one/><base href=two/><meta http-equiv=\"Refresh\" "
                  "content=\"5; URL='next.htm?a=1&amp;b=2'\"><meta http-equiv=refresh content=0>");
    EXPECT_EQ(links.base, "one/");
    EXPECT_EQ(links.refresh, "next.htm?a=1&b=2");
    // refreshUrl reads a numeric delay and then ';', ',' or a blank, an optional "url=" and an
    // optional quote. "url" without "=" stays part of the address. A bare delay or a non-numeric
    // delay gives nothing, and "0.5" with blanks around the address still works.
    const std::pair<const char*, const char*> contents[] = {
        {"0; url=a.htm", "a.htm"},
        {"0;URL = \"b.htm\"", "b.htm"},
        {"3,c.htm", "c.htm"},
        {"1 url d.htm", "url d.htm"},
        {"0", ""},
        {"x; url=e.htm", ""},
        {"0.5 ; f.htm ", "f.htm"},
    };
    for (const auto& [content, url] : contents)
        EXPECT_EQ(refreshUrl(content), QByteArray(url)) << content;
}

// findCssLinks reads url() and @import in any case, with or without quotes. It skips comments and
// quoted strings, takes "myurl(" as no url function, and keeps parentheses inside a quoted
// address.
TEST(FindLinks, StyleSheetText)
{
    const QList<RawValue> expected{{"a.png", CodeCssUrl},
                                   {"b.css", CodeStyleSheet},
                                   {"c.css", CodeStyleSheet},
                                   {"d(1).png", CodeCssUrl}};
    EXPECT_EQ(findCssLinks("x{background:url(\"a.png\")} @import url(b.css); @IMPORT \"c.css\";"
                           "/* url(no.png) */ p{content:\"url(no.png)\"; b: url('d(1).png')}"
                           "myurl(no.png)"),
              expected);
    // An unterminated url( at the end of the text yields nothing.
    EXPECT_TRUE(findCssLinks("x{background:url(").isEmpty());
}

// For mailto the scheme and any query are removed while a fragment is kept. Absolute and relative
// links lose their fragment, and the scheme's case is kept as written.
TEST(ResolveLink, MailJavascriptAbsoluteAndRelative)
{
    const QByteArray base = "http://h.com/d/";
    EXPECT_EQ(resolveLink("mailto:me@h.com?subject=hi", base).url, "me@h.com");
    EXPECT_EQ(resolveLink("mailto:me@h.com?subject=hi", base).type, "mail");
    EXPECT_EQ(resolveLink("MAILTO:x@y.org#z", base).url, "x@y.org#z");
    EXPECT_EQ(resolveLink("HTTPS://o.org/a#b", base).url, "HTTPS://o.org/a");
    EXPECT_EQ(resolveLink("p.gif#x", base).url, "http://h.com/d/p.gif");
    // For a relative link that is no mail, the type returned here is "unknown", not the extension
    // classifyLink would give.
    EXPECT_EQ(resolveLink("p.gif", base).type, "unknown");
}

// classifyLink takes the type from the extension of the last path segment, lower-cased, ignoring
// the query. ".mpeg" becomes "mpg", and ".html", ".asp", a dotless segment or an empty path give
// "htm". "x." gives "unknown", only the last extension of "a.tar.gz" counts, and "gif&s" is no
// known type, so it gives "htm".
TEST(ClassifyLink, Table)
{
    const std::pair<const char*, const char*> cases[] = {
        {"http://h.com/x.gif", "gif"},
        {"http://h.com/x.GIF", "gif"}, // types compare without regard to case
        {"http://h.com/BIG.JPG", "jpg"},
        {"http://h.com/y.JPEG", "jpeg"}, // a type of its own, which a list's "jpg" also finds
        {"http://h.com/x.webp", "webp"},
        {"http://h.com/x.svg", "svg"},
        {"http://h.com/a.b/dir", "htm"},
        {"http://h.com/logo.png?v=2", "png"}, // the path tells, whatever the query
        {"http://h.com/show.php?img=x.gif", "htm"},
        {"http://h.com/dir?x.gif", "htm"},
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
        {"http://h.com/x.gif?s=1", "gif"},
        {"http://h.com/x.gif&s", "htm"},
        {"ftp://h.com/x.gif", "unknown"},
        {"ftp://h.com/x?y", "htm"},
        {"http://h.com/x.theme", "theme"},
        {"http://h.com/x.@@@", "@@@"},
        {"http://h.com/x.$$$", "$$$"},
    };
    for (const auto& [url, type] : cases) {
        // classifyLink takes its URL by non-const reference, so each case works on a copy.
        QByteArray u = url;
        EXPECT_EQ(classifyLink(u), QByteArray(type)) << url;
    }
    QByteArray u = "https://h.com/a.htm#frag";
    QByteArray scheme;
    // Besides classifying, classifyLink strips the fragment from the URL it is given and writes
    // the scheme into the optional out-parameter.
    EXPECT_EQ(classifyLink(u, &scheme), "htm");
    EXPECT_EQ(u, "https://h.com/a.htm");
    EXPECT_EQ(scheme, "https");
}

TEST(KnownExtension, EveryEntryIsFoundAndCaseMatters)
{
    // The lookup is exact, so the upper-case "JPG" fails. The page types "htm", "html" and "asp"
    // are not in the list, and the empty string is not found.
    for (const char* ext : {"$$$", "@@@", "123", "zoo", "jpg", "mail", "bk$", "fits", "theme"})
        EXPECT_TRUE(isKnownExtension(ext)) << ext;
    for (const char* ext : {"JPG", "htm", "html", "asp", ""})
        EXPECT_FALSE(isKnownExtension(ext)) << ext;
}
