// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// Record scan speed on generated result pages of 1 MB and 10 MB, one record per ~1 KB, in the
// layout of one engine (the site search's "Sohu" rules). Prints MB/s and rows/s per size;
// equal figures for both sizes show the cost grows linearly with the page. Then the whole
// command, vantorin-cli extract on the 10 MB page (start, read, scan, print to /dev/null),
// against the scan alone, each the best of five runs. Last, the same 1 MB page read by XPath rules
// (parse and evaluate), per page and as a share of a typical search engine fetch.
#include "search/engines.h"
#include "search/extractor.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <ctime>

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

// Seconds per scan of the page: the best of the scans of a second, and of at least five.
double measure(qsizetype bytes)
{
    const EngineRule& rule = *Engines::find("Sohu");
    const EngineDef def = definition();
    EngineTexts texts;
    texts.engineCell = EngineTexts::engineCellFor("https://www.so.com/", "so.com");
    texts.markerCell = EngineTexts::blueDot();
    const QByteArray text = page(bytes);

    int rounds = 0;
    qsizetype rows = 0;
    double best = 1e9;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double> elapsed{};
    do {
        rows = 0;
        const auto scanStart = std::chrono::steady_clock::now();
        Extractor::scan(rule, def, texts, text, [&](const ResultRow&) { ++rows; });
        const auto now = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(now - scanStart).count());
        ++rounds;
        elapsed = now - start;
    } while (elapsed.count() < 1.0 || rounds < 5);

    const double megabytes = double(text.size()) / (1024.0 * 1024.0);
    std::printf("extract %5.1f MB page: %8.1f MB/s  %10.0f rows/s  (%lld rows, %.2f ms per scan, "
                "best of %d)\n",
                megabytes, megabytes / best, double(rows) / best, static_cast<long long>(rows),
                best * 1000.0, rounds);
    return best;
}

// Seconds per read of the page by XPath rules.
void measureRules(qsizetype bytes)
{
    const EngineRule& rule = *Engines::find("Sohu");
    EngineDef def;
    def.family = RuleFamily::XPath;
    def.results = "//li[contains(@class, 'res-list')]";
    def.url = ".//h3/a/@href";
    def.title = ".//h3/a";
    def.content = ".//p[@class='res-desc']";
    EngineTexts texts;
    texts.engineCell = EngineTexts::engineCellFor("https://www.so.com/", "so.com");
    texts.markerCell = EngineTexts::blueDot();
    texts.pageCharset = "UTF-8";
    const QByteArray text = page(bytes);
    const Extractor::Answer answer{text, "https://www.so.com/s?q=x", "text/html; charset=utf-8"};

    int rounds = 0;
    qsizetype rows = 0;
    // The processor time of this thread as well: on a busy machine the wall clock also counts
    // the time other programs had the processor.
    const auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    };
    const double cpuStart = threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double> elapsed{};
    do {
        Extractor::read(rule, def, texts, answer, [&](const ResultRow&) { ++rows; });
        ++rounds;
        elapsed = std::chrono::steady_clock::now() - start;
    } while (elapsed.count() < 1.0 || rounds < 3);
    const double seconds = elapsed.count() / rounds;
    const double cpuSeconds = (threadSeconds() - cpuStart) / rounds;
    // A result page fetched from a search engine takes 300 ms to a few seconds.
    constexpr double typicalFetch = 0.5;
    std::printf("xpath   %5.1f MB page: %8.2f ms per page (%.2f ms processor time)  %10.0f rows/s  "
                "(%lld rows, %.1f%% of a %.0f ms fetch)\n",
                double(text.size()) / (1024.0 * 1024.0), seconds * 1000.0, cpuSeconds * 1000.0,
                double(rows / rounds) / seconds, static_cast<long long>(rows / rounds),
                100.0 * cpuSeconds / typicalFetch, typicalFetch * 1000.0);
}

void measureCommand(qsizetype bytes, double scanSeconds)
{
    QTemporaryDir dir;
    const QByteArray def = "[Sohu]\nstring1=<h3 class=\"res-title\nstring2=</h3>\nstring3=\"\n"
                           "string4=</p>\nstring5=http\n";
    QFile definitions(dir.filePath(QStringLiteral("fastsearch.dat")));
    definitions.open(QIODevice::WriteOnly);
    definitions.write(def);
    definitions.close();
    QFile pageFile(dir.filePath(QStringLiteral("page.htm")));
    pageFile.open(QIODevice::WriteOnly);
    pageFile.write(page(bytes));
    pageFile.close();

    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/vantorin-cli");
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        const auto start = std::chrono::steady_clock::now();
        process.start(cli,
                      {QStringLiteral("extract"), QStringLiteral("--section"),
                       QStringLiteral("Sohu"), QStringLiteral("--as"), QStringLiteral("csearcher"),
                       QStringLiteral("--dir"), dir.path(), pageFile.fileName()});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            std::printf("vantorin-cli extract failed: %s\n",
                        process.readAllStandardError().constData());
            return;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    std::printf("vantorin-cli extract, %.1f MB page: %.2f ms whole command (best of 5), %.2f ms "
                "scan alone (best) (%.2fx)\n",
                double(bytes) / (1024.0 * 1024.0), best * 1000.0, scanSeconds * 1000.0,
                best / scanSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    measure(1 << 20);
    const double scan = measure(10 << 20);
    measureCommand(10 << 20, scan);
    measureRules(1 << 20);
    return 0;
}
