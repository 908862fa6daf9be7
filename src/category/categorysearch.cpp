// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "category/categorysearch.h"

#include "category/categorytable.h"
#include "platform/ansicodec.h"
#include "search/keyword.h"
#include "search/textops.h"

namespace CategorySearch {
namespace {

// A half as the program's own text: a file of the older program holds GBK, and an address
// whose halves and keyword were in different sets could be read in neither.
QByteArray programText(const QByteArray& half)
{
    return Ansi::fromUnicode(Ansi::toUnicode(half));
}

} // namespace

QByteArray engineAddress(const QByteArray& url, const QByteArray& keyword,
                         const QByteArray& urlTail)
{
    return TextOps::trim(url + keyword + urlTail);
}

QList<QByteArray> addresses(int category, const QByteArray& keyword, const QList<bool>& ticks,
                            const HalvesReader& read)
{
    QList<QByteArray> result;
    if (category < 0 || category >= CategoryTable::count())
        return result;
    const QList<CategoryTable::Engine>& engines = CategoryTable::categories().at(category).engines;
    for (qsizetype i = 0; i < engines.size() && i < ticks.size(); ++i) {
        if (!ticks.at(i))
            continue;
        QByteArray urlSection = engines.at(i).section;
        QByteArray url2Section = urlSection;
        if (category == CategoryTable::StockCategory && i == 0) {
            urlSection = CategoryTable::StockUrlSection;
            url2Section = CategoryTable::StockUrl2Section;
        }
        result.append(engineAddress(programText(read(urlSection, "URL")), keyword,
                                    programText(read(url2Section, "URL2"))));
    }
    return result;
}

Run search(const QByteArray& typedKeyword, KeywordForm form, int category, const QList<bool>& ticks,
           const HalvesReader& read)
{
    Run run;
    if (typedKeyword.isEmpty())
        return run;
    run.showBrowser = true;
    run.convertedKeyword = Keyword::forRequest(typedKeyword, form);
    run.addresses = addresses(category, run.convertedKeyword, ticks, read);
    return run;
}

} // namespace CategorySearch
