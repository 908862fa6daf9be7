// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "upgrade/infofile.h"
#include "upgrade/transferfigures.h"
#include "upgrade/upgradetexts.h"

#include <gtest/gtest.h>

using namespace InfoFile;

namespace {

// Tests the info-file reader and two helpers beside it. value finds a "#key=" entry in any letter
// case and cuts it at the first control character. blockValue reads a value held in braces.
// fileList and listedFiles walk the url, url0 and numbered url keys. method and upgradeExists
// decide what an announced release asks for, and isNewerVersion orders version strings.
// TransferFigures arithmetic and the UpgradeTexts language table and formatting are checked at the
// end. Table cases run as parameterised suites, each named by its case's name field through the
// naming lambda, and the PrintTo overloads make gtest print only that name on failure.
struct ValueCase
{
    const char* name;
    QByteArray text;
    QByteArray key;
    QByteArray expected;
};

// gtest finds this overload by argument lookup, so a failing case shows its name rather than the
// raw bytes of its QByteArray fields.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class InfoFileValue : public testing::TestWithParam<ValueCase>
{
};

TEST_P(InfoFileValue, CutsSingleLineValue)
{
    // The same call serves every row; only the table below varies the text, the asked key and the
    // expected cut.
    EXPECT_EQ(value(GetParam().text, GetParam().key), GetParam().expected);
}

// Rows show where the cut falls. A blank is not a control character, so "300 " keeps its blank,
// while a tab, CR or LF ends the value. The key may stand mid-line, so "7 after" runs to the line
// end. "#url1=" does not answer "url", because '=' must follow the key directly, so the second
// line's "a" is found. CR right after '=' gives an empty value.
INSTANTIATE_TEST_SUITE_P(
    Table, InfoFileValue,
    testing::Values(
        ValueCase{"plain", "#version=301\r\n", "version", "301"},
        ValueCase{"capitalKeyInFile", "#VERSION=302\n", "version", "302"},
        ValueCase{"capitalKeyAsked", "#version=303\n", "VERSION", "303"},
        ValueCase{"valueKeepsCase", "#url=HTTP://Host/A.EXE\n", "url", "HTTP://Host/A.EXE"},
        ValueCase{"trailingBlankKept", "#version=300 \r\n", "version", "300 "},
        ValueCase{"endsAtTab", "#version=300\tnote", "version", "300"},
        ValueCase{"endOfText", "#version=300", "version", "300"},
        ValueCase{"firstOccurrence", "#version=1\n#version=2\n", "version", "1"},
        ValueCase{"anywhereInLine", "text before #version=7 after\n", "version", "7 after"},
        ValueCase{"missing", "#date=01/01/2003\n", "version", ""},
        ValueCase{"emptyValue", "#method=\r\n#redirect=y", "method", ""},
        ValueCase{"prefixNotMistaken", "#url1=b\n#url=a\n", "url", "a"},
        ValueCase{"highBytesKept", "#version=\xb0\xe6\xb1\xbe\n", "version", "\xb0\xe6\xb1\xbe"},
        ValueCase{"emptyText", "", "version", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InfoFile, BlockValue)
{
    // The value runs from after the opening brace to the closing one, and the CR LF inside is
    // kept.
    EXPECT_EQ(blockValue("#message={line one\r\nline two}\n#version=2", "message"),
              "line one\r\nline two");
    EXPECT_EQ(blockValue("#MESSAGE={x}", "message"), "x");
    // Without a closing brace the rest of the file is the message.
    EXPECT_EQ(blockValue("#message={open\nrest of file", "message"), "open\nrest of file");
    // Empty braces give an empty value, not a missing one.
    EXPECT_EQ(blockValue("#message={}", "message"), "");
    // Without the brace the key reads as a single line.
    EXPECT_EQ(blockValue("#message=short\nnext", "message"), "short");
    // A missing key reads as empty, the same as the empty braces above.
    EXPECT_EQ(blockValue("#version=1", "message"), "");
}

struct ListCase
{
    const char* name;
    QByteArray text;
    QList<QByteArray> expected;
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

class InfoFileList : public testing::TestWithParam<ListCase>
{
};

TEST_P(InfoFileList, FollowsNumberingRule)
{
    // fileList alone is checked here; the rows spell out the numbering rule.
    EXPECT_EQ(fileList(GetParam().text), GetParam().expected);
}

// One of url or url0 being present moves the numbered keys to start at 2, and both move them to 3;
// with neither they start at 1. Listing stops at the first missing or empty numbered key. An empty
// url adds nothing and does not move the start, so url1 still counts in "emptyUrlIgnored".
INSTANTIATE_TEST_SUITE_P(
    Table, InfoFileList,
    testing::Values(ListCase{"urlThenUrl1Url2SkipsUrl1", "#url=a\n#url1=b\n#url2=c\n", {"a", "c"}},
                    ListCase{"onlyNumbered", "#url1=a\n#url2=b\n#url3=c\n", {"a", "b", "c"}},
                    ListCase{"urlAndUrl0StartAt3",
                             "#url=a\n#url0=b\n#url1=x\n#url2=y\n#url3=c\n",
                             {"a", "b", "c"}},
                    ListCase{"url0Only", "#url0=a\n#url2=b\n", {"a", "b"}},
                    ListCase{"gapStops", "#url1=a\n#url3=c\n", {"a"}},
                    ListCase{"emptyNumberedStops", "#url1=a\n#url2=\n#url3=c\n", {"a"}},
                    ListCase{"emptyUrlIgnored", "#url=\n#url1=a\n", {"a"}},
                    ListCase{"none", "#version=301\n", {}},
                    ListCase{"capitals", "#URL=a\n#Url2=b\n", {"a", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A mirror's info file of 1 MiB listing url1, pictureLink, ... took the file list minutes, as
// every key was looked up by scanning the whole text again (found by fuzzing).
TEST(InfoFile, ManyUrlKeysAreListedInOnePass)
{
    // The text grows line by line until it passes 1 MiB, so n ends as the number of url keys
    // written, with no gaps from 1 to n.
    QByteArray text;
    int n = 0;
    while (text.size() < (1 << 20)) {
        const QByteArray number = QByteArray::number(++n);
        text += "#url" + number + "=http://127.0.0.1/f" + number + "\r\n";
    }
    const QList<QByteArray> files = fileList(text);
    // Every key must be listed; a stop partway would show as a smaller size.
    ASSERT_EQ(files.size(), n);
    EXPECT_EQ(files.first(), "http://127.0.0.1/f1");
    EXPECT_EQ(files.last(), "http://127.0.0.1/f" + QByteArray::number(n));
}

// With no name field, gtest prints these rows with its default printer.
struct OnePassCase
{
    const char* text;
    QList<QByteArray> files;
};

class InfoFileListOnePass : public ::testing::TestWithParam<OnePassCase>
{
};

// The one-pass list keeps the look-up rules: first occurrence of a key, any letter case, a
// value cut at the first control character, numbering after url and url0.
TEST_P(InfoFileListOnePass, KeepsTheLookUpRules)
{
    EXPECT_EQ(fileList(GetParam().text), GetParam().files);
}

// Second row: URL1 wins over the later url1=dup, and url02 is not url2, so url3 is missing and the
// list is a, b. Fourth row: "#url" without '=' is no entry; url1's value runs to the \x01, so it
// is "a#url12=b#url2=c". url2 is first found inside that value and reads "c", and "#url3" has no
// '=', so listing stops.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfoFileListOnePass,
    ::testing::Values(OnePassCase{"#url=a\n#url0=b\n#url3=c\n#url4=d", {"a", "b", "c", "d"}},
                      OnePassCase{"#URL1=a\n#url1=dup\n#Url2=b\n#url02=no", {"a", "b"}},
                      OnePassCase{"#url=\n#url1=a\n#url2=\n#url3=c", {"a"}},
                      OnePassCase{"x#url#url1=a#url12=b#url2=c\x01#url3",
                                  {"a#url12=b#url2=c", "c"}},
                      OnePassCase{"#url1", {}}, OnePassCase{"", {}}));

struct MethodCase
{
    const char* name;
    QByteArray text;
    Method expected;
};

void PrintTo(const MethodCase& c, std::ostream* os)
{
    *os << c.name;
}

class InfoFileMethod : public testing::TestWithParam<MethodCase>
{
};

TEST_P(InfoFileMethod, ReadsMethodAndRedirect)
{
    // method reads the method key and falls back to the redirect key.
    EXPECT_EQ(method(GetParam().text), GetParam().expected);
}

// Only the first character of method counts: '1' is ExternalSetup, '2' is OpenInBrowser, and
// anything else is SelfUpgrade. When method is missing or empty, redirect starting with y or Y
// means OpenInBrowser. A method value, when given, wins over redirect.
INSTANTIATE_TEST_SUITE_P(
    Table, InfoFileMethod,
    testing::Values(
        MethodCase{"missing", "#version=1", Method::SelfUpgrade},
        MethodCase{"zero", "#method=0", Method::SelfUpgrade},
        MethodCase{"one", "#method=1", Method::ExternalSetup},
        MethodCase{"two", "#method=2", Method::OpenInBrowser},
        MethodCase{"firstCharCounts", "#method=21", Method::OpenInBrowser},
        MethodCase{"other", "#method=x", Method::SelfUpgrade},
        MethodCase{"emptyRedirectYes", "#method=\r\n#redirect=Yes", Method::OpenInBrowser},
        MethodCase{"missingRedirectLower", "#redirect=y", Method::OpenInBrowser},
        MethodCase{"redirectNo", "#redirect=no", Method::SelfUpgrade},
        MethodCase{"methodWinsOverRedirect", "#method=1\n#redirect=y", Method::ExternalSetup}),
    [](const auto& info) { return std::string(info.param.name); });

struct VersionCase
{
    const char* name;
    QByteArray text;
    VersionControl control;
    QByteArray number;
    QByteArray date;
    bool expected;
};

void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.name;
}

class InfoFileVersion : public testing::TestWithParam<VersionCase>
{
};

TEST_P(InfoFileVersion, DecidesUpgrade)
{
    const VersionCase& c = GetParam();
    // upgradeExists gets the text, the rule, and the installed number and date; each rule reads
    // only its own pair.
    EXPECT_EQ(upgradeExists(c.text, c.control, c.number, c.date), c.expected);
}

constexpr auto byNumber = VersionControl::ByNumber;
constexpr auto byDate = VersionControl::ByDate;

// Dates are month/day/year and compare year first, so 01/02/2003 is later than 05/20/2002 despite
// its lower month. One-digit fields are accepted. A date not in that form, or a missing one, gives
// no upgrade. Under ByDate the version key is never consulted, as the last row shows.
INSTANTIATE_TEST_SUITE_P(
    Table, InfoFileVersion,
    testing::Values(
        VersionCase{"equal", "#version=300\r\n#url=a", byNumber, "300", "", false},
        VersionCase{"capitals", "#VERSION=300\r\n", byNumber, "300", "", false},
        VersionCase{"trailingBlankIsTheSame", "#version=300 \r\n", byNumber, "300", "", false},
        VersionCase{"newer", "#version=301\r\n", byNumber, "300", "", true},
        VersionCase{"olderIsNoUpgrade", "#version=299", byNumber, "300", "", false},
        VersionCase{"missingIsNoUpgrade", "#url=a", byNumber, "300", "", false},
        VersionCase{"textIsNoUpgrade", "#version=new", byNumber, "300", "", false},
        VersionCase{"dateLater", "#date=05/21/2002", byDate, "", "05/20/2002", true},
        VersionCase{"dateSame", "#date=05/20/2002", byDate, "", "05/20/2002", false},
        VersionCase{"dateEarlier", "#date=12/31/2001", byDate, "", "05/20/2002", false},
        VersionCase{"dateNextYearEarlierMonth", "#date=01/02/2003", byDate, "", "05/20/2002", true},
        VersionCase{"dateShortDigits", "#date=6/1/2002", byDate, "", "05/20/2002", true},
        VersionCase{"dateMalformed", "#date=2003-01-01", byDate, "", "05/20/2002", false},
        VersionCase{"dateMissing", "#version=999", byDate, "", "05/20/2002", false},
        VersionCase{"dateIgnoresVersion", "#version=999\n#date=05/20/2002", byDate, "300",
                    "05/20/2002", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct NewerCase
{
    QByteArray announced;
    QByteArray installed;
    bool newer;
};

// Both strings are printed in quotes, so blanks around a version stay visible in the failure text.
void PrintTo(const NewerCase& c, std::ostream* os)
{
    *os << '"' << c.announced.toStdString() << "\" over \"" << c.installed.toStdString() << '"';
}

class VersionOrder : public testing::TestWithParam<NewerCase>
{
};

TEST_P(VersionOrder, OnlyANewerVersionCounts)
{
    EXPECT_EQ(isNewerVersion(GetParam().announced, GetParam().installed), GetParam().newer);
}

// Parts split at dots compare as numbers: "3.10" beats "3.9", and "0300" equals 300. Surrounding
// blanks are ignored, and an extra ".0" part does not make a version newer. An 18-digit part still
// parses but a 19-digit one does not. Empty parts, a trailing dot, a sign or letters make a
// version unreadable, and an unreadable string on either side gives false.
INSTANTIATE_TEST_SUITE_P(
    Table, VersionOrder,
    testing::Values(NewerCase{"301", "300", true}, NewerCase{"300", "300", false},
                    NewerCase{"299", "300", false}, NewerCase{"1000", "999", true},
                    NewerCase{"0300", "300", false}, NewerCase{" 301 ", "300", true},
                    NewerCase{"3.10", "3.9", true}, NewerCase{"3.1", "3.1.0", false},
                    NewerCase{"3.1.1", "3.1", true}, NewerCase{"4", "3.99", true},
                    NewerCase{"300.1", "300", true}, NewerCase{"3.0", "300", false},
                    NewerCase{"999999999999999999", "1", true},
                    NewerCase{"9999999999999999999", "1", false}, NewerCase{"", "300", false},
                    NewerCase{"3..1", "300", false}, NewerCase{"3.", "2", false},
                    NewerCase{"-301", "300", false}, NewerCase{"301a", "300", false},
                    NewerCase{"301", "", false}, NewerCase{"301", "x", false}));

TEST(InfoFile, ListedFilesCarryTheirDigestAndSize)
{
    // The keys are scattered and mixed in case on purpose. sizeN and sha256N pair with urlN by the
    // text after the key, wherever they stand: size0 comes before url0, and SHA2560 is upper case.
    // url2 is skipped because url and url0 push numbering to 3, and sha25632 carries the suffix
    // 32, not 3.
    const QByteArray text = "#size0=12\n#url=http://h/a.dat\n#sha256=AA\n#url0=http://h/b.dat\n"
                            "#SHA2560=bb\n#url2=skipped\n#url3=http://h/c.dat\n#size=7\n"
                            "#sha25632=x\n";
    const QList<ListedFile> files = listedFiles(text);
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0].number, "");
    EXPECT_EQ(files[0].url, "http://h/a.dat");
    EXPECT_EQ(files[0].sha256, "AA");
    EXPECT_EQ(files[0].size, "7");
    EXPECT_EQ(files[1].number, "0");
    EXPECT_EQ(files[1].sha256, "bb");
    EXPECT_EQ(files[1].size, "12");
    EXPECT_EQ(files[2].number, "3"); // after url and url0 the numbers start at 3
    EXPECT_EQ(files[2].url, "http://h/c.dat");
    EXPECT_EQ(files[2].sha256, "") << "sha25632 belongs to url32";
    EXPECT_EQ(files[2].size, "");
    QList<QByteArray> urls;
    for (const ListedFile& f : files)
        urls << f.url;
    // listedFiles and fileList must agree on which urls are listed and in what order.
    EXPECT_EQ(urls, fileList(text));
}

TEST(InfoFile, FileNames)
{
    // The name is the text after the last '/': empty when the url ends in a slash, and the whole
    // string when there is none.
    EXPECT_EQ(remoteFileName("http://host/bin/a.exe"), "a.exe");
    EXPECT_EQ(remoteFileName("http://host/bin/"), "");
    EXPECT_EQ(remoteFileName("a.exe"), "a.exe");
    // isSafeFileName refuses an empty name, "." and "..", either kind of slash, and an embedded
    // NUL. The length 3 keeps the NUL inside the QByteArray.
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("."), QByteArray(".."), QByteArray("..\\x"), QByteArray("a\\b"),
          QByteArray("a/b"), QByteArray("a\0b", 3)})
        EXPECT_FALSE(isSafeFileName(bad)) << bad.toStdString();
    // "..a" passes, so only the exact dot names are refused, not a name that merely starts with
    // dots.
    for (const QByteArray& good :
         {QByteArray("a.exe"), QByteArray("..a"), QByteArray("fastsearch.dat")})
        EXPECT_TRUE(isSafeFileName(good)) << good.toStdString();
}

TEST(TransferFigures, FollowsWizardRules)
{
    // 2 of 4 files done, current file half in after 10 s.
    TransferFigures f = transferFigures(51200, 102400, 10'500, 2, 4);
    // Arguments are bytes received, total bytes, elapsed milliseconds, files done and file count.
    // 51200 of 102400 is 50%. Overall is 100*2/4 = 50 plus 50/4 = 12, so 62. 10500 ms counts as 10
    // s, and 51200/1024 = 50 Kb over 10 s gives 5.0 Kb/s. The 50 Kb still to come at that rate
    // take 10 s.
    EXPECT_EQ(f.percent, 50);
    EXPECT_EQ(f.overallPercent, 62);
    EXPECT_EQ(f.elapsedSeconds, 10);
    EXPECT_EQ(f.secondsLeft, 10);
    EXPECT_DOUBLE_EQ(f.kbPerSecond, 5.0);

    // No length announced: no percentage, no time left; rate while elapsed is 0.
    f = transferFigures(2048, -1, 300, 0, 1);
    // A length of -1 means none was announced: no percentage and no time left are given.
    EXPECT_EQ(f.percent, 0);
    EXPECT_EQ(f.secondsLeft, 0);
    // After 300 ms the elapsed time is 0 s, and the rate equals the kilobytes received, 2048/1024
    // = 2.0.
    EXPECT_DOUBLE_EQ(f.kbPerSecond, 2.0);

    // Rounding of the all-files bar: 1 of 3 is 33, plus 99 / 3.
    f = transferFigures(99, 100, 0, 1, 3);
    EXPECT_EQ(f.percent, 99);
    EXPECT_EQ(f.overallPercent, 66);
    // With nothing received the time left stays 0 even though the length is known.
    f = transferFigures(0, 100, 0, 0, 1);
    EXPECT_EQ(f.percent, 0);
    EXPECT_EQ(f.secondsLeft, 0);
}

TEST(UpgradeTexts, LanguageChoice)
{
    using UpgradeTexts::Language;
    // Ids 9, 4 and 25 are in the table; 12 is not, and an id outside the table falls back to
    // English.
    EXPECT_EQ(UpgradeTexts::languageForPrimaryId(9), Language::English);
    EXPECT_EQ(UpgradeTexts::languageForPrimaryId(4), Language::TraditionalChinese);
    EXPECT_EQ(UpgradeTexts::languageForPrimaryId(25), Language::Russian);
    EXPECT_EQ(UpgradeTexts::languageForPrimaryId(12), Language::English);
    // A Chinese locale for China picks TraditionalChinese, and French, having no entry, falls back
    // to English.
    EXPECT_EQ(UpgradeTexts::languageForLocale(QLocale(QLocale::Chinese, QLocale::China)),
              Language::TraditionalChinese);
    EXPECT_EQ(UpgradeTexts::languageForLocale(QLocale(QLocale::French)), Language::English);
}

TEST(UpgradeTexts, EveryEntryInEveryLanguage)
{
    using UpgradeTexts::Language;
    // Every index below EntryCount must read non-empty in each of the six languages.
    for (Language l : {Language::English, Language::Russian, Language::German, Language::Dutch,
                       Language::Italian, Language::TraditionalChinese})
        for (int e = 0; e < UpgradeTexts::EntryCount; ++e)
            EXPECT_FALSE(UpgradeTexts::text(l, e).isEmpty()) << e;
    // Index 32 reads empty, even in English.
    EXPECT_TRUE(UpgradeTexts::text(Language::English, 32).isEmpty());
    EXPECT_EQ(UpgradeTexts::text(Language::German, 17), QStringLiteral("&Cancel"));
}

TEST(UpgradeTexts, Formatted)
{
    using namespace UpgradeTexts;
    const Language en = Language::English;
    const Language zh = Language::TraditionalChinese;
    EXPECT_EQ(text(zh, WizardCaption), QStringLiteral("軟體升級精靈"));
    // 1536 bytes is 1536/1024 = 1.5 Kb, with one decimal.
    EXPECT_EQ(fileSize(en, 1536), QStringLiteral("File size: 1.5 Kb"));
    EXPECT_EQ(transferRate(zh, 12.26), QStringLiteral("傳輸速率: 12.3 Kb/s"));
    // 3723 s is 3600 + 120 + 3, shown as hours:minutes:seconds with two-digit minutes and seconds.
    EXPECT_EQ(timeLeft(en, 3723), QStringLiteral("Estimated time left: 1:02:03"));
    EXPECT_EQ(downloadingNOfM(zh, 2, 3), QStringLiteral("目前正在下載 2 of 3"));
    EXPECT_EQ(completedNote(zh, QStringLiteral("Vantorin")),
              QStringLiteral("Vantorin 的新版本已經下載完成,\n\n請按[確定]鍵安裝並重新啟動程式."));
    EXPECT_EQ(askUpgrade(en, QStringLiteral("Vantorin"), QStringLiteral("New 100%")),
              QStringLiteral("A newer version of Vantorin was released.\n\nNew 100%\n\nDo you "
                             "want to update your version with the latest one?"));
    // An empty message drops its paragraph and one blank line, leaving a single blank line between
    // the two sentences.
    EXPECT_EQ(askUpgrade(en, QStringLiteral("V"), QString()),
              QStringLiteral("A newer version of V was released.\n\nDo you want to update your "
                             "version with the latest one?"));
    EXPECT_EQ(
        askSkipFile(zh, QStringLiteral("a.exe")),
        QStringLiteral("檔案 a.exe 找不到或者發生錯誤.\n\n您要忽略這個檔案並且繼續升級作業嗎 ?"));
    // The caption puts the error code after "Error #".
    EXPECT_EQ(lostFileCaption(en, 404), QStringLiteral("Error #404"));
    EXPECT_EQ(text(zh, Yes), QStringLiteral("(&Y)好"));
    EXPECT_EQ(text(zh, Later), QStringLiteral("(&L)稍等一下"));
}

} // namespace
