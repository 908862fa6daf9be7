// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/extractor.h"

#include "platform/textcodec.h"
#include "search/blockedpage.h"
#include "search/linkunwrap.h"
#include "search/pagequery.h"
#include "search/textops.h"

#include <QUrl>

using namespace TextOps;

namespace Extractor {
namespace {

// The link of a record by the standard step: from the URL-start marker to just before the
// URL-end marker. The rules differ only in how they find u and v and in the length.
QByteArray standardUrl(const QByteArray& record, const QByteArray& urlStart,
                       const QByteArray& urlEnd)
{
    // The link starts where the start marker starts, and the end marker is searched for from that
    // same position.
    const qsizetype u = find(urlStart, record, 1);
    const qsizetype v = find(urlEnd, record, u);
    return cut(record, u, v - u);
}

QByteArray alternativeUrl(const QByteArray& record, const EngineDef& def, bool shorter)
{
    // The five start markers are tried in order, and the first one found sets u. If none is found,
    // u stays 0.
    qsizetype u = 0;
    for (const QByteArray* marker : {&def.urlStart, &def.urlStartAlt1, &def.urlStartAlt2,
                                     &def.urlStartAlt3, &def.urlStartAlt4}) {
        u = find(*marker, record, 1);
        if (u != 0)
            break;
    }
    // The end marker is searched for from whichever start won. The short variant leaves out the
    // last byte before the end marker.
    const qsizetype v = find(def.urlEnd, record, u);
    return cut(record, u, v - u - (shorter ? 1 : 0));
}

QByteArray caption(const EngineRule& rule, const EngineDef& def, const QByteArray& record)
{
    // The rules differ only in the text wrapped around the cut-out link. The link itself always
    // comes from standardUrl or a variant of it. The page bytes in the caption are turned into the
    // program's text later, by pageText in scanRecords, and the prefixes are added before that.
    switch (rule.caption) {
    case CaptionRule::Plain:
        return standardUrl(record, def.urlStart, def.urlEnd);
    case CaptionRule::Trimmed:
        return trim(standardUrl(record, def.urlStart, def.urlEnd));
    case CaptionRule::Prefix:
        return def.urlPrefix + standardUrl(record, def.urlStart, def.urlEnd);
    case CaptionRule::PrefixTrimmed:
        return def.urlPrefix + trim(standardUrl(record, def.urlStart, def.urlEnd));
    case CaptionRule::PrefixShtml:
        return def.urlPrefix + standardUrl(record, def.urlStart, def.urlEnd) + "shtml";
    case CaptionRule::Alternatives:
        return alternativeUrl(record, def, false);
    case CaptionRule::AlternativesShort:
        return alternativeUrl(record, def, true);
    case CaptionRule::SitePrefix:
        // A rule without a site still gets the "/mp3search/" path, with nothing in front of it.
        return QByteArray(rule.site ? rule.site : "") + "/mp3search/" +
               standardUrl(record, def.urlStart, def.urlEnd);
    case CaptionRule::EndAlternative: {
        const qsizetype u = find(def.urlStart, record, 1);
        // altUrlEnd wins whenever it appears after the start. urlEnd is used only when altUrlEnd
        // is missing.
        qsizetype v = find(def.altUrlEnd, record, u);
        if (v == 0)
            v = find(def.urlEnd, record, u);
        return cut(record, u, v - u);
    }
    case CaptionRule::YahooEn:
        break; // handled by its layouts
    }
    // scan() never sends YahooEn records here, because it cuts them by its own layouts. This
    // fallback covers YahooEn and any other value that no case handles.
    return standardUrl(record, def.urlStart, def.urlEnd);
}

// Text cut out of the page, in the program's text when the page's set is known.
QByteArray pageText(const EngineTexts& texts, const QByteArray& bytes)
{
    // With no known set, the bytes pass through as they are. Otherwise they are decoded from the
    // page's set and held as UTF-8.
    return texts.pageCharset.isEmpty() ? bytes
                                       : TextCodec::decode(bytes, texts.pageCharset).toUtf8();
}

// Markers of one pass over the page.
struct Pass
{
    // Only references are held, so a Pass must not outlive the EngineDef fields it was built from.
    const QByteArray& recordStart;
    const QByteArray& recordEnd;
    const QByteArray& descriptionEnd;
};

// The row of one result, with the cells of its list.
ResultRow makeRow(QByteArray caption, const QByteArray& title, const QByteArray& description,
                  bool mainList, const EngineTexts& texts, const QByteArray& markerCell,
                  bool closeParen)
{
    ResultRow row;
    row.caption = std::move(caption);
    row.cells.append(title);
    // The main list gets four cells: title, engine, marker, and the trimmed description. The other
    // lists get the title and the description, plus the source tag when the engine has one.
    if (mainList) {
        row.cells.append(texts.engineCell);
        row.cells.append(markerCell);
        row.cells.append(trim(description));
    } else {
        row.cells.append(closeParen ? description + ')' : description);
        if (texts.hasSourceTag)
            row.cells.append(texts.sourceTag);
    }
    return row;
}

template <typename CaptionOf>
void scanRecords(const QByteArray& page, const Pass& pass, bool mainList, bool trimTitle,
                 const EngineTexts& texts, const QByteArray& markerCell, bool closeParen,
                 CaptionOf captionOf, const RowSink& sink)
{
    // The positions count from 1, and 0 means "not found", so the loop ends once no further record
    // start exists.
    qsizetype d = find(pass.recordStart, page, 1);
    while (d != 0) {
        const qsizetype e = find(pass.recordEnd, page, d);
        if (e == 0)
            break;
        // The record runs from 4 bytes after the start marker's first byte and takes in the
        // first 4 bytes of the end marker, whatever the markers' lengths.
        const QByteArray record = cut(page, d + 4, e - d);
        // Entities name characters, not bytes: they are read once the page's text is.
        // A page kept in its own bytes gets no character of another set.
        const bool ownBytes = texts.pageCharset.isEmpty();
        const QByteArray title = decodeEntities(pageText(texts, strip(record)), ownBytes);

        // The description begins 4 bytes after the record end's position, which is the same spot
        // where the record text stopped.
        const qsizetype g = e;
        // When the description-end marker is missing, c is 0 and the cut length goes negative.
        // That gives the empty description that the header describes.
        const qsizetype c = find(pass.descriptionEnd, page, g + 4);
        const QByteArray description =
            decodeEntities(pageText(texts, strip(cut(page, g + 4, c - g - 5))), ownBytes);
        // The caption is cut from the raw record, before any stripping, and only then turned into
        // the program's text.
        sink(makeRow(pageText(texts, captionOf(record)), trimTitle ? trim(title) : title,
                     description, mainList, texts, markerCell, closeParen));
        // The next record is searched for after the description end. Without a description end, it
        // is searched for one byte past the record end, so each turn starts later in the page.
        d = find(pass.recordStart, page, c != 0 ? c : e + 1);
    }
}

// A rule row's link: absolute against the page's address, then its target.
QString targetOf(const QString& link, const QUrl& base, const LinkUnwrap& unwrap)
{
    // An item with no link gives an empty target, and readByRules drops it.
    if (link.isEmpty())
        return {};
    const QUrl url(link, QUrl::TolerantMode);
    // Only a relative link is resolved. It is resolved against the answer's address when that
    // address parsed as valid.
    const QString absolute =
        base.isValid() && url.isRelative() ? base.resolved(url).toString() : url.toString();
    const QString target = unwrap.apply(absolute);
    // A link that no unwrap form changed is returned as the absolute text. An unwrapped target is
    // normalised through QUrl only when it parses.
    if (target == absolute)
        return target;
    const QUrl targetUrl(target, QUrl::TolerantMode);
    return targetUrl.isValid() ? targetUrl.toString() : target;
}

Verdict readByRules(const EngineRule& rule, const EngineDef& def, const EngineTexts& texts,
                    const Answer& answer, const BlockedPage& blocked, const LinkUnwrap& unwrap,
                    const RowSink& sink)
{
    // The charset= value is used here only as a fallback behind the declared set. An explicit
    // pageCharset overrides both.
    Verdict verdict;
    // Rules read text, so the page is read in its set even when rows keep its bytes.
    const QByteArray charset =
        !texts.pageCharset.isEmpty()
            ? texts.pageCharset
            : TextCodec::pageCharset(answer.contentType, answer.body, def.charset);
    const QByteArray utf8 = TextCodec::decode(answer.body, charset).toUtf8();
    // Rule rows are made to match marker rows. When rows keep page bytes, the text is encoded back
    // into the page's set; otherwise it becomes UTF-8.
    const auto out = [&](const QString& text) {
        return texts.pageCharset.isEmpty() ? TextCodec::encode(text, charset) : text.toUtf8();
    };
    const PageQuery::Rules rules{def.results, def.url, def.title, def.content, def.thumbnail};
    PageQuery::Outcome outcome;
    if (def.family == RuleFamily::Json) {
        // A JSON answer has no HTML tree, so the blocked signs are checked against the raw body
        // alone.
        if (blocked.byPage(answer.body, nullptr)) {
            verdict.blocked = true;
            return verdict;
        }
        outcome = PageQuery::json(rules, utf8);
    } else {
        // The page is parsed once and shared by the blocked check and the item rules.
        const PageQuery::HtmlPage page(utf8);
        if (blocked.byPage(answer.body, &page)) {
            verdict.blocked = true;
            return verdict;
        }
        outcome = page.items(rules);
    }
    // A rule that fails to evaluate yields a fault and no rows, even if some items were matched.
    if (!outcome.error.isEmpty()) {
        verdict.fault = outcome.error;
        return verdict;
    }
    const QUrl base(QString::fromUtf8(answer.address), QUrl::TolerantMode);
    const bool mainList = rule.list == ResultList::Main;
    const QByteArray markerCell =
        rule.caption == CaptionRule::YahooEn ? EngineTexts::blueDot() : texts.markerCell;
    for (const PageQuery::Item& item : outcome.items) {
        const QString target = targetOf(item.url, base, unwrap);
        if (target.isEmpty())
            continue; // no link, no result
        sink(makeRow(out(target), out(item.title), out(item.content), mainList, texts, markerCell,
                     rule.closeParen));
    }
    return verdict;
}

} // namespace

Verdict read(const EngineRule& rule, const EngineDef& def, const EngineTexts& texts,
             const Answer& answer, const RowSink& sink)
{
    Verdict verdict;
    QString error;
    // Both definitions are parsed before either is checked, so a bad blocked= or unwrap= value
    // stops every family. This includes Markers.
    const std::optional<BlockedPage> blocked = BlockedPage::parse(def.blocked, &error);
    const std::optional<LinkUnwrap> unwrap = LinkUnwrap::parse(def.unwrap, &error);
    if (!blocked || !unwrap) {
        verdict.fault = error;
        return verdict;
    }
    // The address is checked first, so a redirect to a verification page is caught without reading
    // the body.
    if (blocked->byAddress(answer.address)) {
        verdict.blocked = true;
        return verdict;
    }
    // XPath and JSON sections do their own page checks in readByRules.
    if (def.family != RuleFamily::Markers)
        return readByRules(rule, def, texts, answer, *blocked, *unwrap, sink);

    if (!blocked->isEmpty()) {
        std::optional<PageQuery::HtmlPage> page;
        // The page is decoded and parsed as HTML only when a blocked sign needs it. Otherwise
        // byPage gets nullptr.
        if (blocked->needsHtml())
            page.emplace(
                TextCodec::decode(answer.body, TextCodec::pageCharset(answer.contentType,
                                                                      answer.body, def.charset))
                    .toUtf8());
        if (blocked->byPage(answer.body, page ? &*page : nullptr)) {
            verdict.blocked = true;
            return verdict;
        }
    }
    // Without unwrap forms, rows go to the sink untouched, and their entities are left as they
    // are.
    if (unwrap->isEmpty()) {
        scan(rule, def, texts, answer.body, sink);
        return verdict;
    }
    const bool ownBytes = texts.pageCharset.isEmpty();
    scan(rule, def, texts, answer.body, [&](const ResultRow& row) {
        ResultRow unwrapped = row;
        // Character references such as "&amp;" are read first, so the query parameters of the
        // redirect link split correctly. The caption keeps this decoded form even when no form
        // fits.
        const QByteArray link = decodeEntities(row.caption, true);
        // Page bytes are read as Latin-1, one character per byte, while UTF-8 captions are decoded
        // as UTF-8.
        const QString given = ownBytes ? QString::fromLatin1(link) : QString::fromUtf8(link);
        const QString target = unwrap->apply(given);
        unwrapped.caption = target == given ? link : target.toUtf8();
        sink(unwrapped);
    });
    return verdict;
}

void scan(const EngineRule& rule, const EngineDef& def, const EngineTexts& texts,
          const QByteArray& page, const RowSink& sink)
{
    const bool mainList = rule.list == ResultList::Main;
    if (rule.caption != CaptionRule::YahooEn) {
        scanRecords(
            page, Pass{def.recordStart, def.recordEnd, def.descriptionEnd}, mainList,
            rule.trimTitle, texts, texts.markerCell, rule.closeParen,
            [&](const QByteArray& record) { return caption(rule, def, record); }, sink);
        return;
    }
    // Layout A is chosen when urlPrefix appears anywhere in the page; otherwise Layout B is used.
    // In Layout A, records run from the urlStart marker to the urlPrefix marker.
    if (find(def.urlPrefix, page, 1) != 0) {
        // Layout A: the link begins one byte after the start of its marker.
        scanRecords(
            page, Pass{def.urlStart, def.urlPrefix, def.layoutADescriptionEnd}, mainList, false,
            texts, EngineTexts::blueDot(), false,
            [&](const QByteArray& record) {
                const qsizetype u = find(def.layoutAUrlStart, record, 1);
                // The end is searched for after the marker's first byte. The length v - u - 1
                // stops the cut just before the end marker.
                const qsizetype v = find(def.urlEnd, record, u + 1);
                return cut(record, u + 1, v - u - 1);
            },
            sink);
    } else {
        // Layout B uses the ordinary record markers, the "." marker cell, and its own URL-start
        // marker. Neither layout trims titles or appends ")".
        scanRecords(
            page, Pass{def.recordStart, def.recordEnd, def.descriptionEnd}, mainList, false, texts,
            QByteArrayLiteral("."), false,
            [&](const QByteArray& record) {
                return standardUrl(record, def.layoutBUrlStart, def.urlEnd);
            },
            sink);
    }
}

QList<ResultRow> extract(const EngineRule& rule, const EngineDef& def, const EngineTexts& texts,
                         const QByteArray& page)
{
    QList<ResultRow> rows;
    // The rows are gathered in the order the scan finds them.
    scan(rule, def, texts, page, [&](const ResultRow& row) { rows.append(row); });
    return rows;
}

} // namespace Extractor
