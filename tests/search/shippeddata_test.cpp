// The definition files that ship beside the program: every section the workers and the
// options window read is there, and the markers cut the hand-made pages that follow the
// services' result pages.
#include "platform/ini.h"
#include "search/engines.h"
#include "search/extractor.h"
#include "search/roster.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString shippedDefinitions = QStringLiteral(VANTORIN_TEST_DATA "/../data/fastsearch.dat");
const QString shippedSwitches = QStringLiteral(VANTORIN_TEST_DATA "/../data/fastsetup.dat");

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(VANTORIN_TEST_DATA "/search/fixtures/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

} // namespace

TEST(ShippedData, EverySectionIsDefinedAndNamed)
{
    const IniFile definitions(shippedDefinitions);
    const IniFile switches(shippedSwitches);
    EXPECT_EQ(definitions.readString("autoup", "number"), "300");
    EXPECT_FALSE(definitions.readString("GoogleEn", "name").isEmpty());
    EXPECT_TRUE(switches.sectionExists("GoogleEn"));
    for (const RosterEntry& worker : Roster::all()) {
        for (const RosterEngine& engine : worker.engines) {
            SCOPED_TRACE(engine.section);
            EXPECT_FALSE(definitions.readString(engine.section, "name").isEmpty());
            EXPECT_FALSE(definitions.readString(engine.section, "surl").isEmpty());
            EXPECT_FALSE(definitions.readString(engine.section, "string1").isEmpty());
            EXPECT_FALSE(definitions.readString(engine.section, "string2").isEmpty());
            if (worker.flags == FlagFile::Setup) {
                EXPECT_TRUE(switches.sectionExists(engine.section));
            }
        }
    }
    // The sections without a current service ship switched off.
    EXPECT_EQ(switches.readInteger("ChinaMp3", "num", 1), 0);
    EXPECT_EQ(switches.readInteger("ChinaMp32", "num", 1), 0);
    EXPECT_EQ(definitions.readInteger("astalavista", "num", 1), 0);
    EXPECT_NE(definitions.readInteger("DelphiVCL", "num", 1), 0);
}

TEST(ShippedData, RosterAndEngineTableAgree)
{
    int engines = 0;
    for (const RosterEntry& worker : Roster::all()) {
        for (const RosterEngine& engine : worker.engines) {
            const EngineRule* rule = Engines::find(engine.section, worker.name);
            ASSERT_NE(rule, nullptr) << engine.section;
            EXPECT_EQ(rule->list, worker.list) << engine.section;
            EXPECT_NE(engine.client, HttpClientId::Quiet) << engine.section;
            ++engines;
        }
    }
    EXPECT_EQ(engines, Engines::all().size());
}

struct PageCase
{
    const char* section;
    const char* worker;
    const char* page;
    int rows;
    QByteArray caption; // of the first row
    QByteArray title;
    QByteArray description;
};

class ShippedMarkers : public testing::TestWithParam<PageCase>
{
};

TEST_P(ShippedMarkers, CutTheServicesPages)
{
    const PageCase& c = GetParam();
    const EngineRule* rule = Engines::find(c.section, c.worker);
    ASSERT_NE(rule, nullptr);
    const EngineDef def = EngineDef::read(IniFile(shippedDefinitions), c.section);
    const auto rows = Extractor::extract(*rule, def, EngineTexts::of(*rule), fixture(c.page));
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_EQ(rows[0].caption, c.caption);
    EXPECT_EQ(rows[0].cells.value(0), c.title);
    const qsizetype descriptionCell = rule->list == ResultList::Main ? 3 : 1;
    EXPECT_EQ(rows[0].cells.value(descriptionCell), c.description);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ShippedMarkers,
    testing::Values(
        PageCase{"Yahoo", "csearcher", "yahoo.htm", 2,
                 "https://r.search.yahoo.com/_ylt=A1/RV=2/RE=1/RO=10/RU=https%3a%2f%2fwww.example."
                 "com%2f/RK=2/RS=x-",
                 "www.example.com Example Domain", "This domain is for use in examples."},
        PageCase{"YahooEn", "searcherEn", "yahoo.htm", 2,
                 "https://r.search.yahoo.com/_ylt=A1/RV=2/RE=1/RO=10/RU=https%3a%2f%2fwww.example."
                 "com%2f/RK=2/RS=x-",
                 "www.example.com Example Domain", "This domain is for use in examples."},
        PageCase{
            "GoCom", "searcherEn", "bing.htm", 2,
            "https://www.bing.com/ck/a?!&amp;&amp;p=aaa&amp;u=a1aHR0cHM6Ly9leGFtcGxlLmNvbS8&amp;"
            "ntb=1",
            "Example Domain", "WebThis domain is for use in examples."},
        PageCase{
            "MP3Boxsk", "csearchmp3en", "bing.htm", 2,
            "https://www.bing.com/ck/a?!&amp;&amp;p=aaa&amp;u=a1aHR0cHM6Ly9leGFtcGxlLmNvbS8&amp;"
            "ntb=1",
            "Example Domain", "WebThis domain is for use in examples."},
        PageCase{"Sohu", "csearcher", "so360.htm", 2, "https://www.so.com/link?m=abc", "示例 网站",
                 "示例网站的描述。"},
        PageCase{"Sina", "csearcher", "baidu.htm", 2, "http://www.baidu.com/link?url=AbC123",
                 "示例 MP3 下载", "示例网站提供音乐下载。"},
        PageCase{"Sina", "searcherweb", "baidu.htm", 2, "http://www.baidu.com/link?url=AbC123",
                 "示例 MP3 下载", "示例网站提供音乐下载。"},
        PageCase{"Sogua", "csearchmp3cn", "baidu.htm", 2, "http://www.baidu.com/link?url=AbC123",
                 "示例 MP3 下载", "示例网站提供音乐下载。"},
        PageCase{"163", "searcherweb", "mojeek.htm", 2, "https://example.com/", "Example Domain",
                 "This domain is for use in illustrative examples."},
        PageCase{"Mamma", "csearchmp3en", "mojeek.htm", 2, "https://example.com/", "Example Domain",
                 "This domain is for use in illustrative examples."},
        PageCase{"SinaNews", "csearchfnews", "sinanews.htm", 2,
                 "https://news.sina.com.cn/c/2026-12-01/doc-abc.shtml", "新闻标题一",
                 "新浪网 2026-12-01 08:00新闻摘要一。"},
        PageCase{"esoftware", "csearchsoftcn", "onlinedown.htm", 2,
                 "https://www.onlinedown.net/soft/10001.htm", "下载工具 5.0", "好用的下载工具。"},
        PageCase{"FastsinaGS", "csearcherGSKX", "sinaroll.htm", 2,
                 "https://finance.sina.com.cn/stock/marketresearch/2026-12-01/doc-aaa.shtml",
                 "大盘今日走势", "(12月01日 10:20)"},
        PageCase{"FastsinaGamenew", "csearcherYlNew", "sinaroll.htm", 2,
                 "https://finance.sina.com.cn/stock/marketresearch/2026-12-01/doc-aaa.shtml",
                 "大盘今日走势", "(12月01日 10:20)"},
        // The rank pages are GBK: titles stay in the page's bytes.
        PageCase{"Fastyeahnews", "csearcherNew", "rank163.htm", 2,
                 "https://www.163.com/news/article/AAA.html",
                 "\xbd\xf1\xc8\xd5\xd2\xaa\xce\xc5\xd2\xbb", "12345"}),
    [](const testing::TestParamInfo<PageCase>& info) {
        return std::string(info.param.section) + "_" + info.param.worker;
    });
