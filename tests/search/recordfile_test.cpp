// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/tempdir.h"
#include "search/recordfile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <random>

namespace {

// Checks RecordFile, which saves result lists as delimited .KVX lines and reads them back into a
// RecordList, and checks the kvx command of the command-line tool. Saving always appends '.KVX' to
// the chosen name, ends each line with CRLF, quotes fields that hold the delimiter or quotes,
// turns line breaks into blanks and writes UTF-8. Reading appends to whatever list it is given.
// The delimiter is detected from the first two lines and kept in the list for later files, each
// line is split by appendLine, and GBK text is turned into UTF-8. The CLI tests run the built
// binary in a temporary folder.
const QByteArray EngineCell =
    "<IMG src=\"idx:1\"><a href=\"https://www.example.com/\"><FONT color=\"clgreen\">Ex</FONT></a>";
const QByteArray MarkerCell = "<IMG src=\"idx:14\"><FONT color=\"clBlue\">.</FONT>";

// The four main-list cells: title, engine cell, marker cell, description.
ResultRow mainRow(const QByteArray& url, const QByteArray& title, const QByteArray& desc)
{
    return ResultRow{url, {title, EngineCell, MarkerCell, desc}};
}

// Writes the bytes to a temporary r.KVX and opens it into list, which may carry a delimiter from
// an earlier read; a failed open fails the calling test.
RecordList readBytes(const QByteArray& bytes, RecordList list = {})
{
    TestDir dir;
    QString error;
    EXPECT_TRUE(RecordFile::open(list, dir.createFile("r.KVX", bytes), &error))
        << error.toStdString();
    return list;
}

// The marker cell holds quotes of its own, so it is written quoted.
const QByteArray QuotedMarkerCell =
    "\"<IMG src=\"\"idx:14\"\"><FONT color=\"\"clBlue\"\">.</FONT>\"";

TEST(RecordFile, SaveWritesCrlfLinesQuotingWhatNeedsItAndAppendsKvx)
{
    TestDir dir;
    RecordList list;
    list.rows = {mainRow("http://a/", "A", "B"), mainRow("http://b/", "x,\"y\"", "")};
    QString error;
    const QString chosen = dir.filePath("res.KVX");
    // The chosen name already ends in .KVX, yet another .KVX is added, and no file with the chosen
    // name appears.
    ASSERT_EQ(RecordFile::save(list, chosen, &error), RecordFile::SaveResult::Saved);
    EXPECT_FALSE(QFileInfo::exists(chosen));
    // The engine cell is the engine's plain name.
    EXPECT_EQ(dir.readFile("res.KVX.KVX"), "http://a/,A,Ex," + QuotedMarkerCell +
                                               ",B\r\nhttp://b/,\"x,\"\"y\"\"\",Ex," +
                                               QuotedMarkerCell + ",\r\n");
}

TEST(RecordFile, TitleWithDelimiterAndQuoteReadsBackIdenticalLineBreaksAsBlanks)
{
    TestDir dir;
    RecordList list;
    // Quotes, commas and CR/LF in the title, the caption and the description.
    list.rows = {ResultRow{"http://a/", {"say \"hi\", then\r\nbye", "Ex", ".", "d,1"}},
                 ResultRow{"http://b/\"q\"", {"\"", "Ex", ".", "two\nlines\r"}},
                 ResultRow{"http://c/", {"plain", "Ex", ".", "last"}}};
    ASSERT_EQ(RecordFile::save(list, dir.filePath("r"), nullptr), RecordFile::SaveResult::Saved);
    // Three CRLF and three LF in all: every line break inside a cell was replaced, so each row
    // stays on one line.
    EXPECT_EQ(dir.readFile("r.KVX").count("\r\n"), 3);
    EXPECT_EQ(dir.readFile("r.KVX").count('\n'), 3);
    RecordList back;
    ASSERT_TRUE(RecordFile::open(back, dir.filePath("r.KVX")));
    // The title's CRLF pair became one blank, while the description's separate LF and trailing CR
    // each became one.
    list.rows[0].cells[0] = "say \"hi\", then bye";
    list.rows[1].cells[3] = "two lines ";
    EXPECT_EQ(back.rows, list.rows);
    EXPECT_EQ(back.columnCount, 6);
}

TEST(RecordFile, UnclosedQuoteOfAnOldFileStaysOnItsLine)
{
    // A quote that opens a field and has no partner before the line end reads as an empty field.
    // The text after the next delimiter becomes the next cell, and the following line is not
    // touched.
    const RecordList list = readBytes("u,\"a,b\r\nv,c\r\n");
    ASSERT_EQ(list.rows.size(), 2);
    EXPECT_EQ(list.rows[0], (ResultRow{"u", {"", "b"}}));
    EXPECT_EQ(list.rows[1], (ResultRow{"v", {"c"}}));

    // The older program wrote titles unquoted: a title opening with a quote whose partner
    // stands lines later still leaves every line its own row.
    const RecordList old = readBytes("u1,\"Big\" news,e,m,d\r\n"
                                     "u2,\"open,e,m,d\r\n"
                                     "u3,t,e,m,d\r\n"
                                     "u4,x\",e,m,\"d\"\r\n");
    ASSERT_EQ(old.rows.size(), 4);
    // After the closing quote of '"Big"', the rest up to the delimiter, ' news', is dropped.
    EXPECT_EQ(old.rows[0], (ResultRow{"u1", {"Big", "e", "m", "d"}}));
    EXPECT_EQ(old.rows[1], (ResultRow{"u2", {"", "e", "m", "d"}}));
    EXPECT_EQ(old.rows[2], (ResultRow{"u3", {"t", "e", "m", "d"}}));
    // A quote that does not open the field is kept as text, and the quoted last field loses its
    // quotes.
    EXPECT_EQ(old.rows[3], (ResultRow{"u4", {"x\"", "e", "m", "d"}}));
}

TEST(RecordFile, CellsWrittenOnlyAsFarAsTheListHasColumns)
{
    RecordList list;
    list.columnCount = 2;
    list.delimiter = ';';
    list.rows = {ResultRow{"u", {"1", "2", "3"}}, ResultRow{"v", {}}};
    // Only two cells per row are written, so '3' is dropped; a row with no cells is its caption
    // alone, and ';' is used as given.
    EXPECT_EQ(RecordFile::serialize(list), "u;1;2\r\nv\r\n");
}

TEST(RecordFile, EmptyListWritesNothing)
{
    TestDir dir;
    // An existing file with the target name must survive both refusals.
    dir.createFile("old.KVX", "keep\r\n");
    RecordList empty;
    // A default list has no rows, so nothing is written.
    EXPECT_EQ(RecordFile::save(empty, dir.filePath("old"), nullptr),
              RecordFile::SaveResult::NothingToSave);
    RecordList noColumns;
    // Rows but no columns is also nothing to save.
    noColumns.columnCount = 0;
    noColumns.rows = {ResultRow{"u", {}}};
    EXPECT_EQ(RecordFile::save(noColumns, dir.filePath("old"), nullptr),
              RecordFile::SaveResult::NothingToSave);
    EXPECT_EQ(dir.readFile("old.KVX"), "keep\r\n");
}

TEST(RecordFile, FailedSaveKeepsTheOldFileAndSaysWhy)
{
    TestDir dir;
    RecordList list;
    list.rows = {mainRow("u", "t", "d")};
    QString error;
    // The folder does not exist, so the save fails and fills error.
    EXPECT_EQ(RecordFile::save(list, dir.filePath("missing/folder/x"), &error),
              RecordFile::SaveResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    // A folder where the file should go cannot be replaced.
    QDir(dir.path()).mkdir("taken.KVX");
    EXPECT_EQ(RecordFile::save(list, dir.filePath("taken"), &error),
              RecordFile::SaveResult::Failed);
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.KVX")).isDir());
}

TEST(RecordFile, MainRowRoundTrips)
{
    TestDir dir;
    RecordList list;
    list.rows = {mainRow("http://a/", "A", "B"), mainRow("http://c/", "C", "")};
    ASSERT_EQ(RecordFile::save(list, dir.filePath("r"), nullptr), RecordFile::SaveResult::Saved);
    RecordList back;
    ASSERT_TRUE(RecordFile::open(back, dir.filePath("r.KVX")));
    ASSERT_EQ(back.rows.size(), 2);
    // The engine cell comes back as the engine's name, every other cell as it was.
    EXPECT_EQ(back.rows[0], (ResultRow{"http://a/", {"A", "Ex", MarkerCell, "B"}}));
    // An empty description leaves a trailing delimiter, read back as three cells only.
    EXPECT_EQ(back.rows[1], (ResultRow{"http://c/", {"C", "Ex", MarkerCell}}));
    EXPECT_EQ(back.delimiter, ',');
    EXPECT_EQ(back.columnCount, 6);
}

struct DetectCase
{
    QByteArray line1;
    QByteArray line2;
    char expected;
};

class Detect : public testing::TestWithParam<DetectCase>
{
};

TEST_P(Detect, LoneOccurrencesMustAgree)
{
    // detectDelimiter compares the first two lines and returns 0 when no candidate's lone
    // occurrences agree in both.
    EXPECT_EQ(RecordFile::detectDelimiter(GetParam().line1, GetParam().line2), GetParam().expected);
}

// 'a,b' against 'd,e,f' is one comma against two, so they do not agree and the result is 0; an
// empty second line also gives 0. Tab, '|' and '#' are candidates too, and '#' counts at both ends
// of a line. In the line of entities, ';' and ',' each agree across the two lines, and ';' is
// chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, Detect,
    testing::Values(DetectCase{"a,b,c", "d,e,f", ','}, DetectCase{"a,b,c", "", 0},
                    DetectCase{"a,b", "d,e,f", 0}, DetectCase{"a;b", "c;d", ';'},
                    DetectCase{"a;b,c", "d;e,f", ','}, // earlier candidate wins a tie
                    DetectCase{"a,b,c,d,e&a;&b;&c;&d;&e;&f;", "a,b,c,d,e&a;&b;&c;&d;&e;&f;", ';'},
                    DetectCase{"a,,b", "c,,d", 0}, // doubled: not lone
                    DetectCase{"a,,", "b,", ','},  // last position always counts
                    DetectCase{"a\tb", "c\td", '\t'}, DetectCase{"a|b|c", "d|e|f", '|'},
                    DetectCase{"#a#", "#b#", '#'}, DetectCase{"", "", 0}));

struct ReadCase
{
    const char* name;
    QByteArray line;
    ResultRow row;
};

// gtest names a case by this in its output instead of dumping the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadLine : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadLine, SplitsFieldsAsTheListImports)
{
    RecordList list;
    // Always splits on ',' and appends exactly one row, even for an empty line.
    RecordFile::appendLine(list, GetParam().line, ',');
    ASSERT_EQ(list.rows.size(), 1);
    EXPECT_EQ(list.rows[0], GetParam().row);
}

// A quote opens a field only at its start, and after the closing quote the rest up to the
// delimiter is dropped, so '""x' reads as empty. An unclosed quote empties its field up to the
// next delimiter. A trailing delimiter adds no cell, but a lone or doubled quote after it is one
// empty cell.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadLine,
    testing::Values(
        ReadCase{"plain", "u,t,e,m,d", {"u", {"t", "e", "m", "d"}}},
        ReadCase{"empty line", "", {"", {}}}, ReadCase{"caption only", "u", {"u", {}}},
        ReadCase{"trailing delimiter adds nothing", "u,t,", {"u", {"t"}}},
        ReadCase{"comma in title shifts cells", "u,a,b,e,m,d", {"u", {"a", "b", "e", "m", "d"}}},
        ReadCase{"quoted field keeps delimiter", "\"u,v\",t", {"u,v", {"t"}}},
        ReadCase{"doubled quotes read as one", "u,\"a\"\"b\",c", {"u", {"a\"b", "c"}}},
        ReadCase{"quoted last field", "u,\"a\"\"b\"", {"u", {"a\"b"}}},
        ReadCase{"no closing quote", "\"a\"\"b,c", {"", {"c"}}},
        ReadCase{"empty quoted field", "\"\"x,y", {"", {"y"}}},
        ReadCase{"rest single quote is empty cell", "u,\"", {"u", {""}}},
        ReadCase{"rest quotes only is empty cell", "u,\"\"", {"u", {""}}},
        ReadCase{"rest quotes stripped", "u,\"d\"", {"u", {"d"}}},
        ReadCase{"caption quotes stripped", "\"u\"", {"u", {}}},
        ReadCase{"quoted caption only line", "\"a,b\"", {"a,b", {}}},
        ReadCase{"empty fields", ",,x", {"", {"", "x"}}},
        ReadCase{"quote not at start kept", "u,a\"b\",c", {"u", {"a\"b\"", "c"}}},
        ReadCase{"mark-up with quotes", "u,<a href=\"x\">,d", {"u", {"<a href=\"x\">", "d"}}}));

TEST(RecordFile, UntitledColumnsAddedForExtraFields)
{
    RecordList list;
    // The list starts with fewer columns than the line needs, so appendLine grows the count.
    list.columnCount = 2;
    RecordFile::appendLine(list, "u,a,b,c,d", ',');
    EXPECT_EQ(list.columnCount, 5); // fields 1..3 before a delimiter need columns 3..5
    // A shorter line never shrinks it.
    RecordFile::appendLine(list, "u,a", ',');
    EXPECT_EQ(list.columnCount, 5);
}

TEST(RecordFile, DelimiterDetectedOnceAndKeptForTheRun)
{
    // Both candidates agree across the two lines, ';' six times per line and ',' three times; ';'
    // is chosen, so the commas stay inside the first cell.
    const QByteArray semi = "u;a,1,2,3;x;y;z;w;v\r\nu2;b,1,2,3;x;y;z;w;v\r\n";
    RecordList list = readBytes(semi);
    EXPECT_EQ(list.delimiter, ';');
    EXPECT_EQ(list.rows[0].cells.first(), "a,1,2,3");
    // A later comma file is still read with ";".
    list = readBytes("p,q\r\nr,s\r\n", list);
    EXPECT_EQ(list.delimiter, ';');
    EXPECT_EQ(list.rows.size(), 4);
    // With ';' in use, 'p,q' stays one caption.
    EXPECT_EQ(list.rows[2], (ResultRow{"p,q", {}}));
}

TEST(RecordFile, OneLineFileUsesCommaAndLeavesDelimiterUnset)
{
    // One line gives no second line to compare, so it is split on ','; it holds none, so it is a
    // caption alone.
    const RecordList list = readBytes("u;a;b\r\n");
    EXPECT_EQ(list.delimiter, 0);
    EXPECT_EQ(list.rows, (QList<ResultRow>{ResultRow{"u;a;b", {}}}));
}

TEST(RecordFile, LinesAndLineEnds)
{
    // An empty file gives no rows, while a lone CRLF gives one empty row.
    EXPECT_TRUE(readBytes("").rows.isEmpty());
    EXPECT_EQ(readBytes("\r\n").rows.size(), 1);
    // An empty line in between is an empty row, and a last line with no line end is still read.
    EXPECT_EQ(readBytes("a,b\r\n\r\nc,d").rows,
              (QList<ResultRow>{{"a", {"b"}}, {"", {}}, {"c", {"d"}}}));
    // Bare LF ends lines too, and the final one adds no extra row.
    EXPECT_EQ(readBytes("a,b\nc,d\n").rows, (QList<ResultRow>{{"a", {"b"}}, {"c", {"d"}}}));
}

TEST(RecordFile, OpeningTwiceAppendsTwiceAndMissingFileChangesNothing)
{
    TestDir dir;
    const QString path = dir.createFile("r.KVX", "a,b\r\nc,d\r\n");
    RecordList list;
    // open appends, so reading the same file twice gives four rows, the second pair equal to the
    // first.
    ASSERT_TRUE(RecordFile::open(list, path));
    ASSERT_TRUE(RecordFile::open(list, path));
    EXPECT_EQ(list.rows.size(), 4);
    EXPECT_EQ(list.rows[2], list.rows[0]);

    const RecordList before = list;
    QString error;
    // A missing file returns false with this message and leaves the list as it was.
    EXPECT_FALSE(RecordFile::open(list, dir.filePath("none.KVX"), &error));
    EXPECT_EQ(error, "File cannot be opened");
    EXPECT_EQ(list, before);
}

TEST(RecordFile, AnyBytesAndHugeLinesAreRead)
{
    // A fixed seed makes failures repeat, and the hex dump in the message shows the input.
    std::mt19937 rng(7);
    // Subtracting one from sizeof drops the literal's terminating NUL, while the NUL written
    // inside the literal can still be picked.
    const char alphabet[] = ",;#\t|\"\r\nab\0";
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        const int len = int(rng() % 300);
        for (int i = 0; i < len; ++i)
            bytes += (rng() % 5 == 0) ? char(rng()) : alphabet[rng() % (sizeof alphabet - 1)];
        const RecordList list = readBytes(bytes);
        // Each row after the first needs an LF before it, so there is at most one row more than
        // there are LF bytes.
        EXPECT_LE(list.rows.size(), bytes.count('\n') + 1);
        // Whatever was read is written so that it reads back row for row.
        RecordList again;
        // The list's delimiter, or the comma it falls back to when none was detected, is handed on
        // so the written text is split the same way.
        again.delimiter = list.effectiveDelimiter();
        again = readBytes(RecordFile::serialize(list), again);
        EXPECT_EQ(again.rows.size(), list.rows.size()) << bytes.toHex().toStdString();
    }
    // A 3 MB line of many quoted fields, read in time proportional to its size.
    const RecordList wide = readBytes("u," + QByteArray("\"\"\",").repeated(800000) + "\r\nx\r\n");
    ASSERT_EQ(wide.rows.size(), 2);
    EXPECT_EQ(wide.rows[1].caption, "x");
    // 4 MiB of NUL bytes form the caption, and the field after the comma is still found.
    const RecordList binary = readBytes(QByteArray(4 * 1024 * 1024, '\0') + ",a");
    ASSERT_EQ(binary.rows.size(), 1);
    EXPECT_EQ(binary.rows[0].cells, QList<QByteArray>{"a"});
}

// "百度百科" and "中文" as the older Windows program wrote them (GBK), and as UTF-8.
const QByteArray BaikeGbk = "\xb0\xd9\xb6\xc8\xb0\xd9\xbf\xc6";
const QByteArray ChineseGbk = "\xd6\xd0\xce\xc4";
const QByteArray Baike = QStringLiteral("百度百科").toUtf8();
const QByteArray Chinese = QStringLiteral("中文").toUtf8();

TEST(RecordFile, GbkFileOpensAsChineseAndSavesAsUtf8)
{
    // The second GBK character's trail byte is "|", which must not split a field.
    const QByteArray pipeTrail = "\x81\x7c"; // U+4E85
    // Both lines hold four lone '|' once the GBK trail byte is read as part of its character, so
    // '|' is detected.
    const RecordList list = readBytes("http://a/|" + BaikeGbk + "|e|m|" + ChineseGbk + pipeTrail +
                                      "\r\n" + "http://b/|" + ChineseGbk + "|e|m|x\r\n");
    ASSERT_EQ(list.rows.size(), 2);
    EXPECT_EQ(list.delimiter, '|');
    EXPECT_EQ(list.rows[0].cells,
              (QList<QByteArray>{Baike, "e", "m", Chinese + QStringLiteral("\u4E85").toUtf8()}));
    EXPECT_EQ(list.rows[1].cells.value(0), Chinese);

    TestDir dir;
    // Saving writes the decoded text as UTF-8.
    ASSERT_EQ(RecordFile::save(list, dir.filePath("out")), RecordFile::SaveResult::Saved);
    EXPECT_TRUE(dir.readFile("out.KVX").startsWith("http://a/|" + Baike + "|e|m|" + Chinese));
}

TEST(RecordFile, Utf8FileWithOrWithoutByteOrderMarkReadsAsItIs)
{
    const QByteArray lines = "http://a/," + Baike + ",e\r\nhttp://b/," + Chinese + ",e\r\n";
    // The second pass puts the same bytes behind a UTF-8 byte order mark, which must not end up in
    // the first caption.
    for (const QByteArray& bytes : {lines, "\xEF\xBB\xBF" + lines}) {
        const RecordList list = readBytes(bytes);
        ASSERT_EQ(list.rows.size(), 2);
        EXPECT_EQ(list.rows[0].caption, "http://a/");
        EXPECT_EQ(list.rows[0].cells.value(0), Baike);
        EXPECT_EQ(list.rows[1].cells.value(0), Chinese);
    }
}

TEST(RecordFile, RowsHeldInGbkAreSavedAsUtf8)
{
    TestDir dir;
    RecordList list;
    list.columnCount = 2;
    // One cell in GBK bytes and one in UTF-8 share a row, and each is written out as UTF-8.
    list.rows = {ResultRow{"http://a/", {BaikeGbk, Chinese}}};
    ASSERT_EQ(RecordFile::save(list, dir.filePath("out")), RecordFile::SaveResult::Saved);
    EXPECT_EQ(dir.readFile("out.KVX"), "http://a/," + Baike + "," + Chinese + "\r\n");
}

// The command-line tool: files in order, rows printed, --save writes NAME.KVX.
class KvxCli : public testing::Test
{
  protected:
    // Runs the built vantorin-cli with 'kvx' and the given arguments in the temporary folder,
    // waits up to 30 s, keeps both outputs and returns the exit code.
    int run(const QStringList& args)
    {
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.start(QStringLiteral(VANTORIN_BIN_DIR "/vantorin-cli"), QStringList{"kvx"} + args);
        EXPECT_TRUE(p.waitForFinished(30000));
        m_out = p.readAllStandardOutput();
        m_err = p.readAllStandardError();
        return p.exitCode();
    }
    TestDir m_dir;
    QByteArray m_out;
    QByteArray m_err;
};

TEST_F(KvxCli, ReadsFilesInOrderCarryingTheDelimiter)
{
    // The first file is ';'-delimited with a backslash, a tab and a quoted ';'. The second file is
    // read with the ';' carried over, so 'v,w' is one field.
    m_dir.createFile("a.KVX", "u1;t\\1;\"x;y\"\r\nu2;t\t2;z;w\r\n");
    m_dir.createFile("b.KVX", "v,w\r\n");
    EXPECT_EQ(run({"a.KVX", "b.KVX"}), 0);
    // Fields print tab-separated, with a backslash printed doubled and a tab printed as
    // backslash-t, so each printed line stays one row.
    EXPECT_EQ(m_out, "u1\tt\\\\1\tx;y\nu2\tt\\t2\tz\tw\nv,w\n");
}

TEST_F(KvxCli, SaveAppendsKvxEvenWhenNameHasIt)
{
    m_dir.createFile("a.KVX", "u,t,e,m,d\r\n\r\n");
    // Even 'out.KVX' gets .KVX appended. The file holds the rows read, the blank row included, and
    // they are printed as well.
    EXPECT_EQ(run({"--save", "out.KVX", "a.KVX"}), 0);
    EXPECT_EQ(m_dir.readFile("out.KVX.KVX"), "u,t,e,m,d\r\n\r\n");
    EXPECT_EQ(m_out, "u\tt\te\tm\td\n\n");
}

TEST_F(KvxCli, UnreadableFileFailsButOthersStillPrint)
{
    m_dir.createFile("a.KVX", "u,t\r\n");
    // Exit code 1 for the missing file, while a.KVX still prints and the open error goes to
    // stderr.
    EXPECT_EQ(run({"missing.KVX", "a.KVX"}), 1);
    EXPECT_EQ(m_out, "u\tt\n");
    EXPECT_TRUE(m_err.contains("File cannot be opened"));
}

TEST_F(KvxCli, GbkFilePrintsAsUtf8)
{
    m_dir.createFile("old.KVX", "http://a/," + BaikeGbk + "," + ChineseGbk + "\r\n");
    EXPECT_EQ(run({"old.KVX"}), 0);
    EXPECT_EQ(m_out, "http://a/\t" + Baike + "\t" + Chinese + "\n");
}

TEST_F(KvxCli, WrongUsage)
{
    // Exit code 2 for no files, --save with no name, an unknown option, and --save with a name but
    // no files.
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({"--save"}), 2);
    EXPECT_EQ(run({"--bogus", "a.KVX"}), 2);
    EXPECT_EQ(run({"--save", "x"}), 2);
}

} // namespace
