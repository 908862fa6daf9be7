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
