// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// The definition files that ship beside the program: every section the workers and the
// options window read is there, and its rules read a result page of its service.
#include "platform/ini.h"
#include "platform/textcodec.h"
#include "search/engines.h"
#include "search/extractor.h"
#include "search/roster.h"

#include <QFile>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The definitions and switch files are read from the data folder one level above the test data
// root, so these tests check the files that ship rather than fixture copies.
const QString shippedDefinitions = QStringLiteral(VANTORIN_TEST_DATA "/../data/fastsearch.dat");
const QString shippedSwitches = QStringLiteral(VANTORIN_TEST_DATA "/../data/fastsetup.dat");

} // namespace

TEST(ShippedData, EverySectionIsDefinedAndNamed)
{
    const IniFile definitions(shippedDefinitions);
    const IniFile switches(shippedSwitches);
    // These fixed entries are checked before the roster loop, so a file that failed to load still
    // fails here even if Roster::all() were empty and the loop asserted nothing.
    EXPECT_EQ(definitions.readString("autoup", "number"), "300");
    EXPECT_FALSE(definitions.readString("GoogleEn", "name").isEmpty());
    EXPECT_TRUE(switches.sectionExists("GoogleEn"));
    for (const RosterEntry& worker : Roster::all()) {
        for (const RosterEngine& engine : worker.engines) {
            // One assertion line covers every engine, so each failure in the loop is tagged with
            // the section it came from.
            SCOPED_TRACE(engine.section);
            EXPECT_FALSE(definitions.readString(engine.section, "name").isEmpty());
            EXPECT_FALSE(definitions.readString(engine.section, "surl").isEmpty());
            EXPECT_FALSE(definitions.readString(engine.section, "results").isEmpty());
            // Only workers flagged for the setup file need a section in the switches file; other
            // workers' engines are checked in the definitions alone.
            if (worker.flags == FlagFile::Setup) {
                EXPECT_TRUE(switches.sectionExists(engine.section));
            }
        }
    }
    // The registration-code search has no lawful successor and ships switched off.
    EXPECT_EQ(definitions.readInteger("astalavista", "num", 1), 0);
    // readInteger falls back to 1 when num is missing. A missing num would therefore fail the
    // astalavista check above, so its zero must really be written. For DelphiVCL, a missing num
    // passes and only an explicit 0 fails.
    EXPECT_NE(definitions.readInteger("DelphiVCL", "num", 1), 0);
}

TEST(ShippedData, RosterAndEngineTableAgree)
{
    // Counts every engine the roster runs. Each roster engine must resolve to a rule, and the
    // total must equal the table's size. Together these mean the table holds no engine the roster
    // lacks, unless the roster names one section twice.
    int engines = 0;
    for (const RosterEntry& worker : Roster::all()) {
        for (const RosterEngine& engine : worker.engines) {
            // The lookup is keyed by both the section and the worker's name. ASSERT ends the test
            // at the first missing rule, because the next lines dereference it.
            const EngineRule* rule = Engines::find(engine.section, worker.name);
            ASSERT_NE(rule, nullptr) << engine.section;
            EXPECT_EQ(rule->list, worker.list) << engine.section;
            EXPECT_NE(engine.client, HttpClientId::Quiet) << engine.section;
            ++engines;
        }
    }
    EXPECT_EQ(engines, Engines::all().size());
}

// Every engine section the workers run, on a result page of its service (the pages and where
// they come from are listed in tests/fixtures/engines/README.md).
struct ServiceCase
{
    // Section name, as it appears in both the engine table and fastsearch.dat; it also names the
    // test instance.
    const char* section;
    // File name under fixtures/engines; several sections read the same saved page.
    const char* page;
    // Exact number of rows the extractor must hand back from that page.
    int rows;
    // Caption of the first row, compared byte for byte.
    const char* firstTarget;
    int withoutSnippet = 0; // results the service shows without a description
};

class ShippedEngines : public testing::TestWithParam<ServiceCase>
{
};

TEST_P(ShippedEngines, ReadTheirServicesPage)
{
    const ServiceCase& c = GetParam();
    const EngineRule* rule = nullptr;
    // Finds the rule by section alone, taking the first match in table order, whereas
    // Engines::find also needs a worker name. qstrcmp compares the C strings by content, not by
    // pointer.
    for (const EngineRule& candidate : Engines::all()) {
        if (qstrcmp(candidate.section, c.section) == 0) {
            rule = &candidate;
            break;
        }
    }
    ASSERT_NE(rule, nullptr);
    // The definition comes from the shipped fastsearch.dat, so every rule checked here is the one
    // users get.
    const EngineDef def = EngineDef::read(IniFile(shippedDefinitions), c.section);
    EXPECT_NE(def.family, RuleFamily::Markers);
    EXPECT_TRUE(def.fault().isEmpty()) << def.fault().toStdString();
    QFile file(QStringLiteral(VANTORIN_TEST_DATA "/fixtures/engines/") + QLatin1String(c.page));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.page;
    const QByteArray page = file.readAll();
    EngineTexts texts = EngineTexts::of(*rule);
    // The first argument is left empty. The charset is worked out from the page bytes and the
    // definition's charset setting.
    texts.pageCharset = TextCodec::pageCharset({}, page, def.charset);
    QList<ResultRow> rows;
    // A saved page is read as if it came from the section's own address.
    const Extractor::Verdict verdict =
        Extractor::read(*rule, def, texts, Extractor::Answer{page, def.surl, {}},
                        [&](const ResultRow& row) { rows.append(row); });
    EXPECT_FALSE(verdict.blocked);
    EXPECT_TRUE(verdict.fault.isEmpty()) << verdict.fault.toStdString();
    // ASSERT rather than EXPECT, so rows[0] below is never read from a list of the wrong size or
    // an empty one.
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_EQ(rows[0].caption, c.firstTarget);
    // Rows of the main list keep their description in cell 3; rows of other lists keep it in cell
    // 1.
    const qsizetype descriptionCell = rule->list == ResultList::Main ? 3 : 1;
    int withoutSnippet = 0;
    for (const ResultRow& row : rows) {
        SCOPED_TRACE(row.caption.toStdString());
        // The result's own address, not the service's redirect or an advertisement.
        const QUrl target(QString::fromUtf8(row.caption));
        EXPECT_TRUE(target.scheme() == QLatin1String("https") ||
                    target.scheme() == QLatin1String("http"));
        // Substrings of redirect and ad-click addresses. A caption containing any of them still
        // points through the service instead of at the result.
        for (const char* wrapper : {"duckduckgo.com/l/", "duckduckgo.com/y.js", "bing.com/ck/a",
                                    "r.search.yahoo.com", "so.com/link", "bing.com/aclk"})
            EXPECT_FALSE(row.caption.contains(wrapper));
        // value(0) returns an empty array when a row has no cells, so a missing title fails the
        // next check instead of reading out of range.
        const QByteArray title = row.cells.value(0);
        EXPECT_FALSE(title.isEmpty());
        // Mark-up and breadcrumbs stay out of the title.
        for (const char* stray : {"<", ">", "\xe2\x80\xba", "http://", "https://"})
            EXPECT_FALSE(title.contains(stray)) << title.toStdString();
        // simplified() trims both ends and collapses inner whitespace runs to single spaces.
        // Equality therefore means the title has no leading, trailing or doubled blanks and no
        // line breaks.
        EXPECT_EQ(title, title.simplified());
        // value() returns an empty array for a row too short to have a description cell, so such a
        // row counts as having no snippet.
        if (row.cells.value(descriptionCell).trimmed().isEmpty())
            ++withoutSnippet;
        EXPECT_FALSE(row.cells.value(descriptionCell).contains('<'));
    }
    // The blank-description count must match exactly. A rule that loses readable snippets fails
    // here even when its rows and titles are right.
    EXPECT_EQ(withoutSnippet, c.withoutSnippet);
}

// Sections that share a page expect the same row count and first caption. The optional last field
// is the number of results on that page shown without a description, and it defaults to 0.
INSTANTIATE_TEST_SUITE_P(
    Pages, ShippedEngines,
    testing::Values(
        ServiceCase{"Yahoo", "yahoo.html", 3, "https://www.w3schools.com/Js/"},
        ServiceCase{"YahooWeb", "yahoo.html", 3, "https://www.w3schools.com/Js/"},
        ServiceCase{"YahooEn", "yahoo.html", 3, "https://www.w3schools.com/Js/"},
        ServiceCase{"Sina", "baidu.json", 3, "https://news.sina.com.cn/"},
        ServiceCase{"Sogua", "baidu.json", 3, "https://news.sina.com.cn/"},
        ServiceCase{"Sohu", "so360.html", 3, "https://news.sina.com.cn/"},
        ServiceCase{"ChinaMp3", "so360.html", 3, "https://news.sina.com.cn/"},
        ServiceCase{"esoftware", "so360.html", 3, "https://news.sina.com.cn/"},
        ServiceCase{"Sohu2", "duckduckgo.html", 3, "https://www.python.org/"},
        ServiceCase{"china", "bing.html", 6, "https://www.w3schools.com/Js/"},
        ServiceCase{"GoCom", "bing.html", 6, "https://www.w3schools.com/Js/"},
        ServiceCase{"MP3Boxsk", "bing.html", 6, "https://www.w3schools.com/Js/"},
        ServiceCase{"163software", "bing.html", 6, "https://www.w3schools.com/Js/"},
        ServiceCase{"MyDriver", "bing.html", 6, "https://www.w3schools.com/Js/"},
        ServiceCase{"163", "mojeek.html", 7, "https://javascript.info/", 1},
        ServiceCase{"Excite", "mojeek.html", 7, "https://javascript.info/", 1},
        ServiceCase{"Mamma", "mojeek.html", 7, "https://javascript.info/", 1},
        ServiceCase{"sohuSoftware", "mojeek.html", 7, "https://javascript.info/", 1},
        ServiceCase{"DelphiVCL", "mojeek.html", 7, "https://javascript.info/", 1},
        ServiceCase{"astalavista", "mojeek.html", 7, "https://javascript.info/", 1},
        ServiceCase{"ChinaMp32", "sogou.html", 3, "https://music.example.cn/singer/jay"},
        ServiceCase{"SinaNews", "sogou_wechat.html", 2,
                    "https://weixin.sogou.com/link?url=dn9a_-gY295K0Rci_xozVXfdMkSQTLW6"},
        ServiceCase{"SinaNews2", "bing_news.html", 2,
                    "https://www.chinanews.com.cn/gn/2025/12-12/1.shtml"},
        ServiceCase{"Fastyeahnews", "rank163.html", 3,
                    "https://www.163.com/news/article/KH0X1Y2Z000189FM.html"},
        ServiceCase{"FastsinaHotnew", "rank163.html", 3,
                    "https://www.163.com/news/article/KH0X1Y2Z000189FM.html"},
        ServiceCase{"FastSinanews", "sinaroll.json", 3,
                    "https://finance.sina.com.cn/china/2025-12-13/doc-inhxkwka1.shtml"},
        ServiceCase{"FastsinaGSDP", "sinaroll.json", 3,
                    "https://finance.sina.com.cn/china/2025-12-13/doc-inhxkwka1.shtml"},
        ServiceCase{"FastsinaGSNew", "sinaroll.json", 3,
                    "https://finance.sina.com.cn/china/2025-12-13/doc-inhxkwka1.shtml"},
        ServiceCase{"FastsinaGS", "sinaroll.json", 3,
                    "https://finance.sina.com.cn/china/2025-12-13/doc-inhxkwka1.shtml"},
        ServiceCase{"FastsinaGamenew", "sinaroll.json", 3,
                    "https://finance.sina.com.cn/china/2025-12-13/doc-inhxkwka1.shtml"},
        ServiceCase{"Fastsinaspnew", "sinaroll.json", 3,
                    "https://finance.sina.com.cn/china/2025-12-13/doc-inhxkwka1.shtml"}),
    [](const testing::TestParamInfo<ServiceCase>& info) {
        // Names each instance after its section. gtest requires these names to be unique and made
        // of letters, digits and underscores, which every section in the table satisfies.
        return std::string(info.param.section);
    });

TEST(ShippedEngines, EveryRosterSectionHasItsPage)
{
    // The table above names each section the workers run once.
    QSet<QByteArray> sections;
    for (const EngineRule& rule : Engines::all())
        sections.insert(QByteArray(rule.section));
    // The set drops repeated names, so this counts distinct sections. That count must be 31, the
    // number of cases listed above. Adding or removing a table section therefore shows up here,
    // and a section with no case also fails its lookup in the parameterised test.
    EXPECT_EQ(sections.size(), 31);
}
