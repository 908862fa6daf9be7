// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/tempdir.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Exit code and raw standard output of one run of the command-line tool, so the tests below can
// compare the output byte for byte.
struct Result
{
    int exitCode;
    QByteArray out;
};

// Runs the built vantorin-cli with "websearch" put before args and waits up to 20 seconds; a
// timeout only records a non-fatal failure, and the exit code and whatever output arrived are
// still returned.
Result runCli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(VANTORIN_BIN_DIR "/vantorin-cli"),
            QStringList{QStringLiteral("websearch")} + args);
    EXPECT_TRUE(p.waitForFinished(20000));
    return {p.exitCode(), p.readAllStandardOutput()};
}

class WebsearchCli : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Four sections, and only lycosftp has a URL2, so only its address carries "&x" after the
        // keyword; the tool reads this file through the --dir that withDir adds.
        m_dir.createFile(QStringLiteral("websearch.dat"), "[999]\nURL=https://a/?q=\n"
                                                          "[lycosftp]\nURL=https://b/?q=\nURL2=&x\n"
                                                          "[delphivcl]\nURL=https://c/\n"
                                                          "[twftp]\nURL=https://d/?w=\n");
    }
    // Points the tool at this fixture's folder, so it reads the websearch.dat written in SetUp.
    QStringList withDir(const QStringList& args) const
    {
        return QStringList{QStringLiteral("--dir"), m_dir.path()} + args;
    }
    TestDir m_dir;
};

} // namespace

TEST_F(WebsearchCli, PrintsTheTickedEnginesInListOrder)
{
    // "其它搜索[中文]" ticks its first, second, third and sixth engines.
    const Result r =
        runCli(withDir({QStringLiteral("16"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(r.exitCode, 0);
    // The two keyword arguments come out joined as "a+b", each placed between its section's URL
    // and URL2.
    EXPECT_EQ(r.out, "https://a/?q=a+b\nhttps://b/?q=a+b&x\nhttps://c/a+b\nhttps://d/?w=a+b\n");
}

TEST_F(WebsearchCli, FormAndTicksChooseWhatOpens)
{
    // Ticks "5,1" are zero-based engines given out of order, yet the output still follows list
    // order, engine 1 (lycosftp) before engine 5 (twftp); form "any" turns "a b" into "a | b".
    const Result r =
        runCli(withDir({QStringLiteral("--form"), QStringLiteral("any"), QStringLiteral("--ticks"),
                        QStringLiteral("5,1"), QStringLiteral("16"), QStringLiteral("a b")}));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "https://b/?q=a | b&x\nhttps://d/?w=a | b\n");
}

TEST_F(WebsearchCli, WrongUsageAndMissingFile)
{
    // Each case must exit with 2: category 19, a missing keyword, an unknown form, tick 6 beyond
    // category 16's six engines, and a tick that is no number; the joined arguments name whichever
    // case fails.
    for (const QStringList& args :
         {QStringList{QStringLiteral("19"), QStringLiteral("x")}, QStringList{QStringLiteral("9")},
          QStringList{QStringLiteral("--form"), QStringLiteral("odd"), QStringLiteral("9"),
                      QStringLiteral("x")},
          QStringList{QStringLiteral("--ticks"), QStringLiteral("6"), QStringLiteral("16"),
                      QStringLiteral("x")},
          QStringList{QStringLiteral("--ticks"), QStringLiteral("start"), QStringLiteral("16"),
                      QStringLiteral("x")}})
        EXPECT_EQ(runCli(withDir(args)).exitCode, 2) << args.join(' ').toStdString();

    // A folder without websearch.dat makes the tool exit with 1, but it still prints the keyword
    // alone in place of each address, here on two lines.
    TestDir empty;
    const Result r =
        runCli({QStringLiteral("--dir"), empty.path(), QStringLiteral("17"), QStringLiteral("kw")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "kw\nkw\n");
}
