#include "search/keyword.h"

namespace Keyword {

QByteArray convert(const QByteArray& typed, KeywordForm form)
{
    const char* separator = "+";
    switch (form) {
    case KeywordForm::All:
    case KeywordForm::Exact:
        separator = "+";
        break;
    case KeywordForm::Any:
        separator = " | ";
        break;
    case KeywordForm::Logic:
        separator = " - ";
        break;
    }
    QByteArray out;
    out.reserve(typed.size() + 2);
    if (form == KeywordForm::Exact)
        out += '(';
    for (char c : typed) {
        if (c == ' ')
            out += separator;
        else
            out += c;
    }
    if (form == KeywordForm::Exact)
        out += ')';
    return out;
}

QByteArray escape(const QByteArray& typed)
{
    QByteArray out;
    out.reserve(typed.size());
    for (char c : typed) {
        switch (c) {
        case '#':
            out += "%23";
            break;
        case '%':
            out += "%25";
            break;
        case '&':
            out += "%26";
            break;
        case '+':
            out += "%2B";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray forRequest(const QByteArray& typed, KeywordForm form)
{
    return convert(escape(typed), form);
}

std::optional<KeywordForm> formFromName(const QByteArray& name)
{
    if (name == "all")
        return KeywordForm::All;
    if (name == "any")
        return KeywordForm::Any;
    if (name == "logic")
        return KeywordForm::Logic;
    if (name == "exact")
        return KeywordForm::Exact;
    return std::nullopt;
}

} // namespace Keyword
