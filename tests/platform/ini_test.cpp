// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/tempdir.h"
#include "platform/ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace {

// name labels the instance through PrintTo; a null file means no file is created at all.
struct ReadCase
{
    const char* name;
    QByteArray file;
    QByteArray section;
    QByteArray key;
    QByteArray expected; // "<def>" when the default must come back
};

// Prints only the name, since file bytes may hold NULs and high bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniRead : public testing::TestWithParam<ReadCase>
{
};

TEST_P(IniRead, ValueFollowsProfileRules)
{
    const ReadCase& c = GetParam();
    TestDir dir;
    // A null QByteArray, not an empty one, selects the missing-file path.
    IniFile ini(c.file.isNull() ? dir.filePath("a.ini") : dir.createFile("a.ini", c.file));
    EXPECT_EQ(ini.readString(c.section, c.key, "<def>"), c.expected);
}

// The cases show that names match ASCII case-insensitively after trimming, and that one pair of
// matching quotes is removed. For both duplicate keys and duplicate sections the first one wins.
// Lines before any header belong to no section, "[]" is a real section with an empty name, bytes
// above 0x7F are compared exactly, and a value is cut to 2047 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    testing::Values(
        ReadCase{"plain", "[s]\nk=v\n", "s", "k", "v"},
        ReadCase{"section case", "[Engine]\nk=v\n", "ENGINE", "k", "v"},
        ReadCase{"key case", "[s]\nSurl=v\n", "s", "SURL", "v"},
        ReadCase{"blanks trimmed", "[s]\n  k  =  a b \t\n", "s", "k", "a b"},
        ReadCase{"crlf", "[s]\r\nk=v\r\n", "s", "k", "v"},
        ReadCase{"first equals splits", "[s]\nk=a=b\n", "s", "k", "a=b"},
        ReadCase{"double quotes", "[s]\nk=\" <td> \"\n", "s", "k", " <td> "},
        ReadCase{"single quotes", "[s]\nk=' x'\n", "s", "k", " x"},
        ReadCase{"one pair only", "[s]\nk=\"\"x\"\"\n", "s", "k", "\"x\""},
        ReadCase{"mixed quotes kept", "[s]\nk=\"x'\n", "s", "k", "\"x'"},
        ReadCase{"lone quote", "[s]\nk=\"\n", "s", "k", "\""},
        ReadCase{"empty value is not default", "[s]\nk=\n", "s", "k", ""},
        ReadCase{"missing key", "[s]\nk=v\n", "s", "x", "<def>"},
        ReadCase{"missing section", "[s]\nk=v\n", "t", "k", "<def>"},
        ReadCase{"key of other section", "[s]\nk=v\n[t]\nj=w\n", "t", "k", "<def>"},
        ReadCase{"empty section name", "x=0\n[]\nOldSet=cmd %1\n", "", "OldSet", "cmd %1"},
        ReadCase{"no section before header", "k=v\n[s]\n", "", "k", "<def>"},
        ReadCase{"first duplicate key", "[s]\nk=1\nk=2\n", "s", "k", "1"},
        ReadCase{"first duplicate section", "[s]\nk=1\n[S]\nk=2\nj=3\n", "s", "j", "<def>"},
        ReadCase{"comment not a key", "[s]\n;k=1\n", "s", ";k", "<def>"},
        ReadCase{"blanks in header", "[ s ]\nk=v\n", "s", "k", "v"},
        ReadCase{"blanks around given names", "[s]\nk=v\n", " s ", "k\t", "v"},
        ReadCase{"gbk bytes exact", "[\xcb\xd1]\nk=\xb0\xa1\n", "\xcb\xd1", "k", "\xb0\xa1"},
        ReadCase{"high bytes not case folded", "[\xc1]\nk=v\n", "\xe1", "k", "<def>"},
        ReadCase{"no final newline", "[s]\nk=v", "s", "k", "v"},
        ReadCase{"nul inside value", QByteArray("[s]\nk=a\0b\n", 10), "s", "k",
                 QByteArray("a\0b", 3)},
        ReadCase{"2047 bytes used", "[s]\nk=" + QByteArray(3000, 'x') + "\n", "s", "k",
                 QByteArray(2047, 'x')},
        ReadCase{"missing file", QByteArray(), "s", "k", "<def>"}));

TEST(IniFile, MissingFileReadsDefaults)
{
    TestDir dir;
    IniFile ini(dir.filePath("none.ini"));
    EXPECT_EQ(ini.readString("s", "k", "d"), "d");
    EXPECT_EQ(ini.readInteger("s", "k", 7), 7);
    EXPECT_TRUE(ini.readBool("s", "k", true));
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_FALSE(ini.sectionExists("s"));
}

struct IntCase
{
    QByteArray text;
    int expected; // -999 = default
};

class IniInteger : public testing::TestWithParam<IntCase>
{
};

TEST_P(IniInteger, DecimalOrHexElseDefault)
{
    TestDir dir;
    IniFile ini(dir.createFile("a.ini", "[s]\nk=" + GetParam().text + "\n"));
    EXPECT_EQ(ini.readInteger("s", "k", -999), GetParam().expected) << GetParam().text.constData();
}

// Decimal and hex with 0x or $ are accepted, with an optional sign and surrounding blanks or
// quotes. $FFFFFFFF wraps to -1 as a 32-bit pattern. 2147483648 and $100000000 overflow and give
// the default, as do empty, partial or trailing text.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniInteger,
    testing::Values(IntCase{"0", 0}, IntCase{"42", 42}, IntCase{" 42 ", 42}, IntCase{"-7", -7},
                    IntCase{"+7", 7}, IntCase{"0x1F", 31}, IntCase{"0XfF", 255}, IntCase{"$10", 16},
                    IntCase{"-$10", -16}, IntCase{"$FFFFFFFF", -1},
                    IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", INT_MIN},
                    IntCase{"2147483648", -999}, IntCase{"$100000000", -999}, IntCase{"", -999},
                    IntCase{"abc", -999}, IntCase{"12abc", -999}, IntCase{"0x", -999},
                    IntCase{"$", -999}, IntCase{"-", -999}, IntCase{"1 2", -999},
                    IntCase{"1.5", -999}, IntCase{"\"8\"", 8}, IntCase{"0xG", -999}));

TEST(IniFile, BoolIsNonZeroInteger)
{
    TestDir dir;
    // readBool is true for a non-zero integer. Text such as yes and an empty value are not
    // integers, so c and d give back whichever default is passed.
    IniFile ini(dir.createFile("a.ini", "[s]\na=0\nb=2\nc=yes\nd=\ne=-1\nf=0x0\n"));
    EXPECT_FALSE(ini.readBool("s", "a", true));
    EXPECT_TRUE(ini.readBool("s", "b", false));
    EXPECT_TRUE(ini.readBool("s", "c", true));
    EXPECT_FALSE(ini.readBool("s", "c", false));
    EXPECT_TRUE(ini.readBool("s", "d", true));
    EXPECT_TRUE(ini.readBool("s", "e", false));
    EXPECT_FALSE(ini.readBool("s", "f", true));
}

TEST(IniFile, ListsSectionsAndKeysInFileOrderOnce)
{
    TestDir dir;
    // The headless z=0 is not a section, and [b] and [B] merge into one entry. readSection skips
    // the comment, the line without '=' and the empty key, and it lists the repeated 2 only once.
    // 9 belongs to the later [B] block, which the first-block rule leaves unread.
    IniFile ini(dir.createFile("a.ini", "; head\nz=0\n[b]\n2=x\n0=y\n;c=1\nnoequals\n=v\n2=z\n"
                                        "[]\n[a]\n[B]\n9=q\n"));
    EXPECT_EQ(ini.sections(), (QList<QByteArray>{"b", "", "a"}));
    EXPECT_EQ(ini.readSection("B"), (QList<QByteArray>{"2", "0"}));
    EXPECT_TRUE(ini.readSection("").isEmpty());
    EXPECT_TRUE(ini.sectionExists(""));
    EXPECT_TRUE(ini.keyExists("b", "0"));
    EXPECT_FALSE(ini.keyExists("b", "9"));
}

struct WriteCase
{
    const char* name;
    QByteArray before; // null: no file
    QByteArray section;
    QByteArray key;
    QByteArray value;
    QByteArray after;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniWrite : public testing::TestWithParam<WriteCase>
{
};

TEST_P(IniWrite, ChangesOnlyTheKeyLine)
{
    const WriteCase& c = GetParam();
    TestDir dir;
    const QString path =
        c.before.isNull() ? dir.filePath("a.ini") : dir.createFile("a.ini", c.before);
    IniFile ini(path);
    // After the write, both the file bytes and a read back must match.
    ASSERT_TRUE(ini.writeString(c.section, c.key, c.value));
    EXPECT_EQ(dir.readFile("a.ini"), c.after);
    EXPECT_EQ(ini.readString(c.section, c.key, "<def>"), c.value);
}

// The cases show that a replaced key keeps its spelling and the rest of the file byte for byte,
// and that added lines take the file's line ending. A new key goes after the section's last key,
// before trailing blank or comment lines, and a missing section is appended at the end. A value
// with edge blanks or its own enclosing quotes is written inside double quotes.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    testing::Values(
        WriteCase{"new file", QByteArray(), "s", "k", "v", "[s]\nk=v\n"},
        WriteCase{"replace keeps rest", "; c\n\n[s]\nK = old\n  junk line\n[t]\nk=1\n", "S", "k",
                  "new", "; c\n\n[s]\nK=new\n  junk line\n[t]\nk=1\n"},
        WriteCase{"crlf stays crlf", "[s]\r\nk=1\r\n\r\n[t]\r\nx=2\r\n", "s", "j", "3",
                  "[s]\r\nk=1\r\nj=3\r\n\r\n[t]\r\nx=2\r\n"},
        WriteCase{"new section crlf", "[s]\r\nk=1\r\n", "t", "k", "2",
                  "[s]\r\nk=1\r\n[t]\r\nk=2\r\n"},
        WriteCase{"unterminated last line", "[s]\nk=1", "s", "j", "2", "[s]\nk=1\nj=2\n"},
        WriteCase{"unterminated new section", "[s]\nk=1", "t", "j", "2", "[s]\nk=1\n[t]\nj=2\n"},
        WriteCase{"empty section name", "[s]\nk=1\n", "", "OldSet", "x %1",
                  "[s]\nk=1\n[]\nOldSet=x %1\n"},
        WriteCase{"insert after last key", "[s]\nk=1\n\n; tail\n[t]\n", "s", "j", "2",
                  "[s]\nk=1\nj=2\n\n; tail\n[t]\n"},
        WriteCase{"key into empty section", "[s]\n[t]\n", "s", "j", "2", "[s]\nj=2\n[t]\n"},
        WriteCase{"first duplicate written", "[s]\nk=1\nk=2\n", "s", "k", "3", "[s]\nk=3\nk=2\n"},
        WriteCase{"leading blank quoted", "", "s", "k", " a ", "[s]\nk=\" a \"\n"},
        WriteCase{"enclosing quotes kept", "", "s", "k", "'a'", "[s]\nk=\"'a'\"\n"},
        WriteCase{"empty value", "[s]\nk=1\n", "s", "k", "", "[s]\nk=\n"}));

TEST(IniFile, TypedWritesAndRoundTrip)
{
    TestDir dir;
    IniFile ini(dir.filePath("a.ini"));
    ASSERT_TRUE(ini.writeBool("hintform", "closeapp", false));
    ASSERT_TRUE(ini.writeBool("hintform", "closeall", true));
    ASSERT_TRUE(ini.writeInteger("Font", "FontSize", -12));
    // Bools are written as 0 and 1, and the missing file is created with sections in the order
    // they were first written.
    EXPECT_EQ(dir.readFile("a.ini"), "[hintform]\ncloseapp=0\ncloseall=1\n[Font]\nFontSize=-12\n");
    EXPECT_FALSE(ini.readBool("hintform", "closeapp", true));
    // Reads ignore the case of names.
    EXPECT_EQ(ini.readInteger("font", "fontsize", 0), -12);
}

TEST(IniFile, RefusesNamesAndValuesThatWouldNotReadBack)
{
    TestDir dir;
    const QString path = dir.createFile("a.ini", "[s]\nk=1\n");
    IniFile ini(path);
    // Each write is refused before the file is touched: a line break in a value, an '=' or a
    // leading ';' in a key, an empty key, and a ']' or CR in a section name would all read back
    // differently.
    EXPECT_FALSE(ini.writeString("s", "k", "a\nb=evil"));
    EXPECT_FALSE(ini.writeString("s", "a=b", "1"));
    EXPECT_FALSE(ini.writeString("s", "", "1"));
    EXPECT_FALSE(ini.writeString("s", ";k", "1"));
    EXPECT_FALSE(ini.writeString("a]b", "k", "1"));
    EXPECT_FALSE(ini.writeString("s\r", "k", "1"));
    EXPECT_EQ(dir.readFile("a.ini"), "[s]\nk=1\n");
}

TEST(IniFile, EraseSectionAndDeleteKeyKeepOtherLines)
{
    TestDir dir;
    dir.createFile("a.ini", "; top\n[a]\nk=1\n[s]\nk=1\n; note\nj=2\nk=3\n[t]\nk=4\n[S]\nx=5\n");
    IniFile ini(dir.filePath("a.ini"));
    // Every k line in the first [s] block goes, while the comment, j and the k lines of other
    // sections stay.
    ASSERT_TRUE(ini.deleteKey("s", "K"));
    EXPECT_EQ(dir.readFile("a.ini"), "; top\n[a]\nk=1\n[s]\n; note\nj=2\n[t]\nk=4\n[S]\nx=5\n");
    // Erasing removes both the [s] and the [S] blocks together with their comments.
    ASSERT_TRUE(ini.eraseSection("s"));
    EXPECT_EQ(dir.readFile("a.ini"), "; top\n[a]\nk=1\n[t]\nk=4\n");
    // Deleting from or erasing a section that does not exist still reports success.
    EXPECT_TRUE(ini.deleteKey("none", "k"));
    EXPECT_TRUE(ini.eraseSection("none"));
}

TEST(IniFile, WriteKeepsPermissionsAndNewFileGetsRequestedOnes)
{
    TestDir dir;
    IniFile fresh(dir.filePath("new.ini"));
    fresh.setNewFilePermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(fresh.writeString("s", "k", "v"));
    const auto rwGroupOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                              QFileDevice::ReadOther | QFileDevice::WriteOther;
    // The new file has the requested owner-only mode.
    EXPECT_FALSE(QFileInfo(dir.filePath("new.ini")).permissions() & rwGroupOther);

    const QString old = dir.createFile("old.ini", "[s]\n");
    QFile::setPermissions(old, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    ASSERT_TRUE(IniFile(old).writeString("s", "k", "v"));
    // An existing file keeps its group-write bit after the rewrite.
    EXPECT_TRUE(QFileInfo(old).permissions() & QFileDevice::WriteGroup);
    // No temporary files left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(IniFile, WriteFollowsSymbolicLink)
{
    TestDir dir;
    const QString real = dir.createFile("real.ini", "[s]\nk=1\n");
    const QString link = dir.filePath("link.ini");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(IniFile(link).writeString("s", "k", "2"));
    // The link stays a link and the target holds the new value, so the write goes through the link
    // instead of replacing it.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(dir.readFile("real.ini"), "[s]\nk=2\n");
}

TEST(IniFile, WriteToReadOnlyPlaceFailsAndKeepsOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    TestDir dir;
    dir.createFile("ro/a.ini", "[s]\nk=1\n");
    const QString folder = dir.filePath("ro");
    // A folder with read and execute only blocks the write even though the file itself is
    // writable, and the old content must survive. Write access is restored afterwards so the
    // folder can be cleaned up.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(IniFile(dir.filePath("ro/a.ini")).writeString("s", "k", "2"));
    EXPECT_EQ(dir.readFile("ro/a.ini"), "[s]\nk=1\n");
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString ro = dir.createFile("b.ini", "[s]\nk=1\n");
    // A read-only file in a writable folder must also be refused, not replaced.
    QFile::setPermissions(ro, QFileDevice::ReadOwner);
    EXPECT_FALSE(IniFile(ro).writeString("s", "k", "2"));
    EXPECT_EQ(dir.readFile("b.ini"), "[s]\nk=1\n");
}

TEST(IniFile, WriteWhereNoFileCanBeMadeFails)
{
    TestDir dir;
    // A missing parent folder, a place where no file can be made and a path that is a folder must
    // all fail.
    EXPECT_FALSE(IniFile(dir.filePath("no/such/a.ini")).writeString("s", "k", "v"));
    // Not even root can create files here.
    EXPECT_FALSE(IniFile(QStringLiteral("/proc/self/a.ini")).writeString("s", "k", "v"));
    QDir(dir.path()).mkdir("folder.ini");
    EXPECT_FALSE(IniFile(dir.filePath("folder.ini")).writeString("s", "k", "v"));
    // The failed write must leave the folder as a folder.
    EXPECT_TRUE(QFileInfo(dir.filePath("folder.ini")).isDir());
}

// Any bytes at all: reading must not crash, and a write must keep every other byte.
TEST(IniFile, SurvivesArbitraryBytes)
{
    TestDir dir;
    // A fixed seed makes the 200 rounds produce the same bytes on every run.
    std::mt19937 rng(12345);
    const char alphabet[] = "[]=;#\"' \t\r\n\0ab\xff\x80";
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes;
        const int len = int(rng() % 400);
        for (int i = 0; i < len; ++i)
            bytes += (rng() % 4 == 0) ? char(rng()) : alphabet[rng() % (sizeof alphabet - 1)];
        dir.createFile("f.ini", bytes);
        IniFile ini(dir.filePath("f.ini"));
        for (const QByteArray& s : ini.sections())
            ini.readSection(s);
        ini.readString("a", "b");
        ASSERT_TRUE(ini.writeString("zz", "k", "v"));
        const QByteArray after = dir.readFile("f.ini");
        // Every original byte must still lead the file after the write.
        EXPECT_TRUE(after.startsWith(bytes));
        // An earlier "[zz]" in the random bytes may hold its own k; a fresh name cannot.
        ASSERT_TRUE(ini.writeString("fresh section", "k", "v"));
        EXPECT_EQ(ini.readString("fresh section", "k"), "v");
    }
    // A value of 5 MiB of NUL bytes still reads back as 2047 bytes.
    dir.createFile("long.ini", "[s]\nk=" + QByteArray(5 * 1024 * 1024, '\0') + "\n");
    EXPECT_EQ(IniFile(dir.filePath("long.ini")).readString("s", "k").size(), 2047);
}

} // namespace
