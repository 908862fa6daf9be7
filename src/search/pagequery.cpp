// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "search/pagequery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <mutex>

namespace PageQuery {
namespace {

// Recover from broken mark-up, stay silent, and never reach the network; entities are not
// substituted beyond the predefined HTML ones and no DTD is loaded.
constexpr int ParseOptions = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                             HTML_PARSE_NOWARNING | HTML_PARSE_COMPACT;

// These handlers drop every message, so libxml2 prints nothing.
void ignoreError(void*, xmlErrorPtr) {}
void ignoreMessage(void*, const char*, ...) {}

// libxml2 wants one initialisation before threads use it; its error handlers are per thread.
void prepareThread()
{
    static std::once_flag once;
    // call_once runs xmlInitParser once even when threads race. The handlers are set on every call
    // because they are per thread.
    std::call_once(once, [] { xmlInitParser(); });
    xmlSetStructuredErrorFunc(nullptr, ignoreError);
    xmlSetGenericErrorFunc(nullptr, ignoreMessage);
}

htmlDocPtr parse(const QByteArray& utf8)
{
    prepareThread();
    // htmlReadMemory takes an int length, so larger texts are refused and not cut short.
    if (utf8.isEmpty() || utf8.size() > std::numeric_limits<int>::max())
        return nullptr;
    return htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8", ParseOptions);
}

QString fromXml(xmlChar* text)
{
    // Takes ownership of the libxml2 string and frees it; blanks are collapsed.
    const QString out = QString::fromUtf8(reinterpret_cast<const char*>(text)).simplified();
    xmlFree(text);
    return out;
}

// The first error an expression raised, in libxml2's words.
struct ErrorSink
{
    QString message;
    static void record(void* data, xmlErrorPtr error)
    {
        auto* sink = static_cast<ErrorSink*>(data);
        // Only the first message is kept; compile() and evaluate() clear it before each call.
        if (sink->message.isEmpty() && error && error->message)
            sink->message = QString::fromUtf8(error->message).trimmed();
    }
};

struct Context
{
    // Copying is deleted, so the sink's address in userData stays valid for the life of ctx.
    explicit Context(xmlDocPtr doc) : ctx(xmlXPathNewContext(doc))
    {
        ctx->error = &ErrorSink::record;
        ctx->userData = &sink;
    }
    ~Context() { xmlXPathFreeContext(ctx); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    xmlXPathContextPtr ctx;
    ErrorSink sink;
};

struct Compiled
{
    xmlXPathCompExprPtr expr = nullptr;
    ~Compiled() { xmlXPathFreeCompExpr(expr); }
};

struct Result
{
    xmlXPathObjectPtr object = nullptr;
    ~Result() { xmlXPathFreeObject(object); }
};

QString ruleError(const char* key, const QByteArray& expression, const QString& why)
{
    // Example: "title=//h3[: invalid expression" when libxml2 gave no message.
    return QStringLiteral("%1=%2: %3")
        .arg(QLatin1String(key), QString::fromUtf8(expression),
             why.isEmpty() ? QStringLiteral("invalid expression") : why);
}

// Compiles an expression; an empty one stays empty (its text is empty).
bool compile(Context& context, const char* key, const QByteArray& expression, Compiled& out,
             QString* error)
{
    // An empty expression leaves expr null, and items() then skips that field.
    if (expression.isEmpty())
        return true;
    context.sink.message.clear();
    out.expr =
        xmlXPathCtxtCompile(context.ctx, reinterpret_cast<const xmlChar*>(expression.constData()));
    if (!out.expr) {
        *error = ruleError(key, expression, context.sink.message);
        return false;
    }
    return true;
}

// Evaluates with node as context node; a run-time failure (an unknown function, a wrong
// argument) is an error of the rule as well.
bool evaluate(Context& context, const char* key, const QByteArray& expression,
              const Compiled& compiled, xmlNodePtr node, Result& out, QString* error)
{
    context.sink.message.clear();
    // The results rule runs with the document node as context node; item rules run with each
    // selected node.
    context.ctx->node = node;
    out.object = xmlXPathCompiledEval(compiled.expr, context.ctx);
    if (!out.object) {
        *error = ruleError(key, expression, context.sink.message);
        return false;
    }
    return true;
}

QString stringOf(xmlXPathObjectPtr object)
{
    if (!object)
        return {};
    // A node set gives the string value of its first node, an empty set gives empty text, and
    // other types are cast, for example true to "true".
    if (object->type == XPATH_NODESET) {
        const xmlNodeSetPtr nodes = object->nodesetval;
        if (!nodes || nodes->nodeNr == 0)
            return {};
        return fromXml(xmlXPathCastNodeToString(nodes->nodeTab[0]));
    }
    return fromXml(xmlXPathCastToString(object));
}

// JSON.

QJsonValue walk(QJsonValue value, const QByteArray& path)
{
    // Example: "data.list.0" over {"data":{"list":[{"a":1}]}} yields {"a":1}. On an object, a
    // number segment is looked up as a key.
    if (path.isEmpty())
        return value;
    for (const QByteArray& segment : path.split('.')) {
        if (value.isObject()) {
            value = value.toObject().value(QString::fromUtf8(segment));
        } else if (value.isArray()) {
            bool number = false;
            const int index = segment.toInt(&number);
            const QJsonArray array = value.toArray();
            // A non-numeric, negative or out-of-range index gives Undefined, and so do all later
            // segments.
            if (!number || index < 0 || index >= array.size())
                return QJsonValue(QJsonValue::Undefined);
            value = array.at(index);
        } else {
            return QJsonValue(QJsonValue::Undefined);
        }
    }
    return value;
}

QString jsonText(const QJsonValue& value)
{
    // Strings pass through fragmentText, so mark-up inside JSON strings is dropped.
    if (value.isString())
        return fragmentText(value.toString());
    if (value.isDouble()) {
        const double n = value.toDouble();
        // Whole values below 1e15 print without a fraction: 42.0 gives "42", while 1.5 stays
        // "1.5".
        return std::floor(n) == n && std::fabs(n) < 1e15 ? QString::number(qint64(n))
                                                         : QString::number(n);
    }
    // Booleans, null, objects and arrays give empty text.
    return {};
}

// The JSON inside a JSONP answer ("callback({...});"), else the answer as it is.
QByteArray unwrapJsonp(const QByteArray& answer)
{
    const QByteArray body = answer.trimmed();
    if (body.startsWith('{') || body.startsWith('['))
        return body;
    const qsizetype open = body.indexOf('(');
    // Example: "cb({\"a\":1});" gives {"a":1}. Using the last ")" keeps parentheses inside the
    // JSON.
    const qsizetype close = body.lastIndexOf(')');
    if (open < 0 || close <= open)
        return body;
    return body.mid(open + 1, close - open - 1);
}

} // namespace

struct HtmlPage::Private
{
    htmlDocPtr doc = nullptr;
};

HtmlPage::HtmlPage(const QByteArray& utf8) : d(std::make_unique<Private>())
{
    // doc stays null for empty text or a failed parse. items() and matches() still check rule
    // syntax before giving up on it.
    d->doc = parse(utf8);
}

HtmlPage::~HtmlPage()
{
    xmlFreeDoc(d->doc);
}

Outcome HtmlPage::items(const Rules& rules) const
{
    prepareThread();
    Outcome out;
    Context context(d->doc);
    Compiled results, url, title, content, thumbnail;
    const struct
    {
        const char* key;
        const QByteArray& expression;
        Compiled& compiled;
    } fields[] = {{"url", rules.url, url},
                  {"title", rules.title, title},
                  {"content", rules.content, content},
                  {"thumbnail", rules.thumbnail, thumbnail}};
    // Every rule is compiled before the document is checked, so a syntax error shows even without
    // a page.
    if (rules.results.isEmpty()) {
        out.error = QStringLiteral("results= is empty");
        return out;
    }
    if (!compile(context, "results", rules.results, results, &out.error))
        return out;
    for (const auto& field : fields) {
        if (!compile(context, field.key, field.expression, field.compiled, &out.error))
            return out;
    }
    if (!d->doc)
        return out;

    Result found;
    if (!evaluate(context, "results", rules.results, results, reinterpret_cast<xmlNodePtr>(d->doc),
                  found, &out.error))
        return out;
    // A results expression that yields no node set, such as count(...), gives no items and no
    // error.
    if (found.object->type != XPATH_NODESET || !found.object->nodesetval)
        return out;
    const xmlNodeSetPtr nodes = found.object->nodesetval;
    // Item rules fail only when evaluated (an unknown function): try them once on the page
    // itself when there is no item, so a broken rule shows on any page.
    xmlNodePtr page = reinterpret_cast<xmlNodePtr>(d->doc);
    xmlNodeSetPtr probe = xmlXPathNodeSetCreate(page);
    // With no items, the rules are evaluated once on the document node and the item is thrown
    // away, so run-time errors still surface.
    const xmlNodeSetPtr each = nodes->nodeNr > 0 ? nodes : probe;
    const bool probing = each == probe;
    out.items.reserve(nodes->nodeNr);
    for (int i = 0; i < each->nodeNr; ++i) {
        Item item;
        QString* texts[] = {&item.url, &item.title, &item.content, &item.thumbnail};
        for (size_t f = 0; f < std::size(fields); ++f) {
            if (!fields[f].compiled.expr)
                continue;
            Result value;
            if (!evaluate(context, fields[f].key, fields[f].expression, fields[f].compiled,
                          each->nodeTab[i], value, &out.error)) {
                // On a run-time error the items are dropped, so the outcome carries only the
                // error; probe is freed on both exits.
                out.items.clear();
                xmlXPathFreeNodeSet(probe);
                return out;
            }
            *texts[f] = stringOf(value.object);
        }
        if (!probing)
            out.items.append(item);
    }
    xmlXPathFreeNodeSet(probe);
    return out;
}

bool HtmlPage::matches(const QByteArray& expression, QString* error) const
{
    prepareThread();
    Context context(d->doc);
    Compiled compiled;
    QString why;
    // error may be null; then the reason is simply not passed back.
    if (expression.isEmpty() || !compile(context, "blocked", expression, compiled, &why)) {
        if (error)
            *error = expression.isEmpty() ? QStringLiteral("blocked= is empty") : why;
        return false;
    }
    // A page that did not parse matches nothing and sets no error.
    if (!d->doc)
        return false;
    Result result;
    if (!evaluate(context, "blocked", expression, compiled, reinterpret_cast<xmlNodePtr>(d->doc),
                  result, &why)) {
        if (error)
            *error = why;
        return false;
    }
    const xmlXPathObjectPtr object = result.object;
    switch (object->type) {
    case XPATH_NODESET:
        return object->nodesetval && object->nodesetval->nodeNr > 0;
    case XPATH_BOOLEAN:
        return object->boolval != 0;
    case XPATH_NUMBER:
        // Zero and NaN are false, as in XPath's boolean().
        return object->floatval != 0 && !std::isnan(object->floatval);
    case XPATH_STRING:
        return object->stringval && object->stringval[0] != 0;
    default:
        return false;
    }
}

bool validJsonPath(const QByteArray& path)
{
    // Examples: "data.list" passes, while "a..b", ".a" and "a." fail on an empty segment.
    if (path.isEmpty())
        return false;
    for (const QByteArray& segment : path.split('.')) {
        if (segment.trimmed().isEmpty())
            return false;
    }
    return true;
}

Outcome json(const Rules& rules, const QByteArray& utf8)
{
    Outcome out;
    const struct
    {
        const char* key;
        const QByteArray& path;
    } fields[] = {{"results", rules.results},
                  {"url", rules.url},
                  {"title", rules.title},
                  {"content", rules.content},
                  {"thumbnail", rules.thumbnail}};
    // Every path is checked before the answer is parsed, so a bad rule is reported even when the
    // answer is no JSON.
    for (const auto& field : fields) {
        // Only results must be given; an item rule left out gives empty text.
        if ((field.path.isEmpty() && qstrcmp(field.key, "results") != 0))
            continue;
        // An empty results path reaches this check and fails as "results=: not a dotted path".
        if (!validJsonPath(field.path)) {
            out.error = QStringLiteral("%1=%2: not a dotted path")
                            .arg(QLatin1String(field.key), QString::fromUtf8(field.path));
            return out;
        }
    }
    const QJsonDocument document = QJsonDocument::fromJson(unwrapJsonp(utf8));
    // An answer that is no JSON gives no items and no error.
    if (document.isNull())
        return out;
    const QJsonValue root =
        document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    const QJsonValue list = walk(root, rules.results);
    if (!list.isArray())
        return out;
    for (const QJsonValue& entry : list.toArray()) {
        // Scalar entries are skipped; array entries are kept so that number paths can step into
        // them.
        if (!entry.isObject() && !entry.isArray())
            continue;
        Item item;
        item.url = rules.url.isEmpty() ? QString() : jsonText(walk(entry, rules.url));
        item.title = rules.title.isEmpty() ? QString() : jsonText(walk(entry, rules.title));
        item.content = rules.content.isEmpty() ? QString() : jsonText(walk(entry, rules.content));
        item.thumbnail =
            rules.thumbnail.isEmpty() ? QString() : jsonText(walk(entry, rules.thumbnail));
        out.items.append(item);
    }
    return out;
}

QString fragmentText(const QString& html)
{
    // Without "<" or "&" there is nothing to parse, so only blanks are collapsed.
    if (!html.contains(QLatin1Char('<')) && !html.contains(QLatin1Char('&')))
        return html.simplified();
    const htmlDocPtr doc = parse(html.toUtf8());
    if (!doc)
        return {};
    // The parser wraps the fragment in html and body, so the root's content is all of its text; a
    // null root gives empty text.
    const xmlNodePtr root = xmlDocGetRootElement(doc);
    QString text = root ? fromXml(xmlNodeGetContent(root)) : QString();
    xmlFreeDoc(doc);
    return text;
}

} // namespace PageQuery
