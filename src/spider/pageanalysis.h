#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// Text routines of the spider's page analysis. All of them work on 8-bit text; only ASCII
// letters change case.
namespace PageAnalysis {

QByteArray upper(const QByteArray& s);
QByteArray lower(const QByteArray& s);
// Case-insensitive (ASCII) search; -1 when absent.
qsizetype indexOfCI(const QByteArray& haystack, const QByteArray& needle, qsizetype from = 0);
inline bool containsCI(const QByteArray& haystack, const QByteArray& needle)
{
    return indexOfCI(haystack, needle) >= 0;
}

// Drops a blank that follows "=" or is followed by a blank or "=".
QByteArray squeezeBlanks(const QByteArray& s);

// Stand-ins that cleaning writes inside a quoted attribute value, so that a value keeps its
// inner blanks and a list value (srcset) its commas. Control bytes never reach the cleaned text
// otherwise, and neither byte is a link code.
constexpr char InnerBlank = 0x1f;
constexpr char InnerComma = 0x1e;

// Page text ready for marking: control characters dropped, quotes and commas turned into
// blanks, then the blanks squeezed. A quoted attribute value keeps its inner blanks and commas
// (as InnerBlank and InnerComma), and an empty one keeps the blank that separates it from the
// next attribute. The text is cleaned in its own buffer: hand a page over with std::move and it
// costs no copy.
QByteArray cleanBody(QByteArray body);

// Codes written into the cleaned text in place of the last character of a pattern.
enum MarkerCode : char {
    CodeHref = 4,
    CodeValue = 5,
    CodeSrc = 6,
    CodeBase = 7,
    CodeSrcSet = 8, // a list of pictures, each with an optional size
    CodeCssUrl = 9, // url( ... ) inside a style attribute
    CodeAreaOpen = 14,
    CodeAreaClose = 16,
};
constexpr int MarkerNone = 32;    // a link not taken from a page's text
constexpr int MarkerRefresh = 72; // a link taken from a refresh meta tag

// One walk over text for all link patterns at once; false when none matched. Only the bytes
// that can end or hold a pattern ("=", "<", ">", "(") are looked at closely.
bool markLinks(QByteArray& text);
// Closes an area still open where the next one opens.
void closeAreas(QByteArray& text);

struct RawValue
{
    QByteArray value;
    int marker = MarkerNone;
    bool operator==(const RawValue&) const = default;
};
// The values that follow link codes in marked text, in order. Inner blanks come out as %20,
// a picture list gives one value per picture.
QList<RawValue> extractValues(const QByteArray& marked);
// markLinks, closeAreas and extractValues in one go, without writing into the text: the same
// values, with work only where a pattern matched.
QList<RawValue> linkValues(const QByteArray& cleaned);
// The value a link is taken from, or nothing when the value is refused.
std::optional<QByteArray> checkValue(QByteArray value, int marker);

// Resolves a checked value against the base of its page. Type is "mail" for mail addresses and
// "unknown" otherwise; an empty URL means there is no link.
struct ResolvedLink
{
    QByteArray url;
    QByteArray type;
};
ResolvedLink resolveLink(const QByteArray& value, const QByteArray& base);

// True when ext is in the table of known file extensions (exact case: the table is lower-case).
bool isKnownExtension(const QByteArray& ext);
// Type of a resolved (non-mail) link: its extension in lower case, "htm" for pages, "unknown"
// when it cannot be told. A fragment is cut from url; scheme receives the lower-cased scheme
// ("http" when none).
QByteArray classifyLink(QByteArray& url, QByteArray* scheme = nullptr);

// A tag of a page head: TITLE, or a four-letter tag (META, LINK, BASE ...) with up to three
// attribute/value pairs.
struct HeadTag
{
    QByteArray type;
    QByteArray attrib[3];
    QByteArray value[3];
    bool operator==(const HeadTag&) const = default;
};
QList<HeadTag> analyseHead(const QByteArray& page);
// The page a refresh tag sends to, joined to pageUrl when relative; empty for other tags.
QByteArray refreshTarget(const HeadTag& tag, const QByteArray& pageUrl);

} // namespace PageAnalysis
