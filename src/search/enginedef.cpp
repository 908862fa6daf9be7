// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "platform/ansicodec.h"
#include "platform/ini.h"
#include "search/blockedpage.h"
#include "search/engines.h"
#include "search/linkunwrap.h"
#include "search/pagequery.h"

namespace {

QByteArray ansi(const char* utf8)
{
    // Converts a UTF-8 literal to the ANSI code page bytes that the cells built from it use.
    return Ansi::fromUnicode(QString::fromUtf8(utf8));
}

// key=, then key1= .. key9=: the values of a key a section may give several times.
QList<QByteArray> numbered(const IniFile& file, const QByteArray& section, const char* key)
{
    QList<QByteArray> values;
    // Reads key, then key1 through key9, in that order and skips empty ones, so a gap such as
    // header= and header3= still yields both values.
    for (int i = 0; i <= 9; ++i) {
        const QByteArray name = i == 0 ? QByteArray(key) : key + QByteArray::number(i);
        const QByteArray value = file.readString(section, name);
        if (!value.isEmpty())
            values.append(value);
    }
    return values;
}

} // namespace

EngineDef EngineDef::read(const IniFile& file, const QByteArray& section)
{
    EngineDef def;
    const auto key = [&](const char* name) { return file.readString(section, name); };
    def.surl = key("surl");
    def.surl2 = key("surl2");
    def.recordStart = key("string1");
    def.recordEnd = key("string2");
    def.urlEnd = key("string3");
    def.descriptionEnd = key("string4");
    def.urlStart = key("string5");
    def.urlPrefix = key("string6");
    def.layoutADescriptionEnd = key("string7");
    def.layoutAUrlStart = key("string9");
    def.layoutBUrlStart = key("string10");
    def.altUrlEnd = key("string32");
    def.urlStartAlt1 = key("string52");
    def.urlStartAlt2 = key("string53");
    def.urlStartAlt3 = key("string54");
    def.urlStartAlt4 = key("string55");
    def.charset = key("charset");
    def.agent = key("agent");
    // A missing timeout= reads as 0 here, and makeJob turns that into the program's default.
    def.timeoutSeconds = file.readInteger(section, "timeout", 0);
    def.testKeyword = key("test");
    // Lower-cased so that JSON or Json equals "json" below and in fault().
    def.format = key("format").toLower();
    def.results = key("results");
    def.url = key("url");
    def.title = key("title");
    def.content = key("content");
    def.thumbnail = key("thumbnail");
    // A results= key chooses the rule family: format=json gives Json and any other format gives
    // XPath. Without results= the family keeps its default value.
    if (!def.results.isEmpty())
        def.family = def.format == "json" ? RuleFamily::Json : RuleFamily::XPath;
    def.method = key("method");
    def.postData = key("postdata");
    def.headers = numbered(file, section, "header");
    def.cookie = key("cookie");
    def.warmup = key("warmup");
    def.unwrap = key("unwrap");
    def.blocked = numbered(file, section, "blocked");
    def.name = key("name");
    def.page = key("page");
    def.pageSize = file.readInteger(section, "pagesize", 10);
    // A zero, negative or missing pagesize falls back to 10, so pageText never computes offsets
    // from a non-positive size.
    if (def.pageSize <= 0)
        def.pageSize = 10;
    return def;
}

QString EngineDef::fault() const
{
    // Checks run in this order and the first fault found is returned; an empty string means the
    // definition can be used.
    if (!method.isEmpty() && !isPost() && method.compare("get", Qt::CaseInsensitive) != 0)
        return QStringLiteral("method=%1: only get or post").arg(QString::fromUtf8(method));
    if (!format.isEmpty() && format != "json" && format != "html")
        return QStringLiteral("format=%1: only html or json").arg(QString::fromUtf8(format));
    for (const QByteArray& header : headers) {
        if (header.indexOf(':') <= 0)
            return QStringLiteral("header=%1: not a \"Name: value\" line")
                .arg(QString::fromUtf8(header));
    }
    QString error;
    // unwrap= and blocked= are parsed only to see whether they parse. The parsed values are
    // dropped, and error holds the message of whichever one failed first.
    if (!LinkUnwrap::parse(unwrap, &error) || !BlockedPage::parse(blocked, &error))
        return error;
    PageQuery::Rules rules{results, url, title, content, thumbnail};
    // The result rules are run against an empty page, so a malformed XPath or JSON expression
    // shows up as a fault before any request goes out.
    if (family == RuleFamily::XPath)
        return PageQuery::HtmlPage(PageQuery::EmptyPage).items(rules).error;
    if (family == RuleFamily::Json)
        return PageQuery::json(rules, {}).error;
    return {};
}

const char* EngineDef::familyName(RuleFamily family)
{
    switch (family) {
    case RuleFamily::XPath:
        return "xpath";
    case RuleFamily::Json:
        return "json";
    case RuleFamily::Markers:
        break;
    }
    // Markers, and any value outside the enum, are named "markers".
    return "markers";
}

QByteArray EngineDef::pageText(int number) const
{
    // The first page, or an engine without page=, adds nothing. Example: page="&pn={offset}",
    // pageSize 10 and number 3 give offset 20 and "&pn=20"; {first} would be 21 and {page} 3.
    if (number <= 1 || page.isEmpty())
        return {};
    // Widened to 64 bits before the multiplication so that a large page number times pageSize
    // cannot overflow int.
    const qint64 offset = qint64(number - 1) * pageSize;
    QByteArray text = page;
    text.replace("{page}", QByteArray::number(number));
    text.replace("{offset}", QByteArray::number(offset));
    text.replace("{first}", QByteArray::number(offset + 1));
    return text;
}

QByteArray EngineDef::pageAddress(const QByteArray& query, int number) const
{
    // An empty address tells callers that this engine cannot give the requested later page.
    if (number > 1 && page.isEmpty())
        return {};
    return surl + query + surl2 + pageText(number);
}

QString EngineDef::displayName(const QByteArray& section) const
{
    // name= is stored as ANSI bytes; when it is blank or missing, the section name is shown.
    const QString shown = Ansi::toUnicode(name).trimmed();
    return shown.isEmpty() ? QString::fromLatin1(section) : shown;
}

EngineTexts EngineTexts::of(const EngineRule& rule)
{
    EngineTexts texts;
    // Main-list rows get an engine link cell and a marker dot. Other lists get only a source tag,
    // and only when the rule has one; hasSourceTag tells an absent tag apart from an empty one.
    if (rule.list == ResultList::Main) {
        texts.engineCell = engineCellFor(rule.home, ansi(rule.label));
        texts.markerCell = rule.plainDot ? QByteArray(".") : blueDot();
    } else if (rule.sourceTag) {
        texts.sourceTag = ansi(rule.sourceTag);
        texts.hasSourceTag = true;
    }
    return texts;
}
