// Record scan speed on generated result pages of 1 MB and 10 MB, one record per ~1 KB, in the
// layout of one engine (the site search's "Sohu" rules). Prints MB/s and rows/s per size;
// equal figures for both sizes show the cost grows linearly with the page.
#include "search/engines.h"
#include "search/extractor.h"

#include <QByteArray>
#include <chrono>
#include <cstdio>

namespace {

EngineDef definition()
{
    EngineDef def;
    def.recordStart = "<h3 class=\"res-title";
    def.recordEnd = "</h3>";
    def.urlEnd = "\"";
    def.descriptionEnd = "</p>";
    def.urlStart = "http";
    return def;
}

QByteArray page(qsizetype bytes)
{
    QByteArray out = "<!DOCTYPE html><html><head><title>results</title></head><body><ul>\n";
    QByteArray filler;
    for (int i = 0; i < 14; ++i)
        filler += "<span class=\"x\">padding text of the snippet, line " + QByteArray::number(i) +
                  "</span> ";
    for (int n = 0; out.size() < bytes; ++n) {
        const QByteArray id = QByteArray::number(n);
        out += "<li class=\"res-list\"><h3 class=\"res-title \"><a href=\"https://www.example" +
               id + ".com/page/" + id + ".html\" data-mdurl=\"x\" target=\"_blank\">Result <em>" +
               id + "</em> title</a></h3><div class=\"res-rich\"><p class=\"res-desc\">" + filler +
               "</p></div></li>\n";
    }
    return out + "</ul></body></html>\n";
}

void measure(qsizetype bytes)
{
    const EngineRule& rule = *Engines::find("Sohu");
    const EngineDef def = definition();
    EngineTexts texts;
    texts.engineCell = EngineTexts::engineCellFor("https://www.so.com/", "so.com");
    texts.markerCell = EngineTexts::blueDot();
    const QByteArray text = page(bytes);

    int rounds = 0;
    qsizetype rows = 0;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double> elapsed{};
    do {
        Extractor::scan(rule, def, texts, text, [&](const ResultRow&) { ++rows; });
        ++rounds;
        elapsed = std::chrono::steady_clock::now() - start;
    } while (elapsed.count() < 1.0 || rounds < 3);

    const double seconds = elapsed.count() / rounds;
    const double megabytes = double(text.size()) / (1024.0 * 1024.0);
    std::printf("extract %5.1f MB page: %8.1f MB/s  %10.0f rows/s  (%lld rows, %.2f ms per scan)\n",
                megabytes, megabytes / seconds, double(rows / rounds) / seconds,
                static_cast<long long>(rows / rounds), seconds * 1000.0);
}

} // namespace

int main()
{
    measure(1 << 20);
    measure(10 << 20);
    return 0;
}
