// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/releasekey.h"
#include "common/tempdir.h"
#include "upgrade/infofile.h"
#include "upgrade/releasesigner.h"
#include "upgrade/upgradesignature.h"

#include <gtest/gtest.h>

namespace {

// Tests ReleaseSigner::signInfo. It takes an info text, a PEM private key and the files found in a
// folder by filesIn, fills in a sha256 and a size line for each listed file from the file of the
// same name, drops any earlier signature line, and returns the signed text. On a refusal it
// returns an empty text and puts the reason in the error string. Each result is read back through
// UpgradeSignature::verifiedContent against the test public key, which hands back the signed
// content, and through InfoFile::listedFiles.
QByteArray hexDigest(const QByteArray& data)
{
    // toHex gives lowercase hex, the form the signer writes after "#sha256=".
    return UpgradeSignature::sha256(data).toHex();
}

class ReleaseSignerTest : public testing::Test
{
  protected:
    // The error is cleared first, so a reason checked afterwards comes from this call. The file
    // list is taken from the folder at each call, so files created in a test body are seen.
    QByteArray signInfo(const QByteArray& info)
    {
        m_error.clear();
        return ReleaseSigner::signInfo(info, ReleaseKey::testKey().privateKeyPem,
                                       ReleaseSigner::filesIn(m_dir.path()), &m_error);
    }
    // Files are named like the last part of the urls in the info text, which is how the signer
    // finds them.
    TestDir m_dir;
    QString m_error;
};

TEST_F(ReleaseSignerTest, FillsDigestsFromTheFilesBesideAndSigns)
{
    m_dir.createFile("a.exe", "program");
    // The empty file shows that size 0 and the digest of empty input are written too.
    m_dir.createFile("b.dat", "");
    // An earlier signature and a stale digest are replaced; the rest stays byte for byte.
    const QByteArray info = "#version=3.1\r\n#message={新版本}\r\n#url=http://m/bin/a.exe\r\n"
                            "#sha256=0000\r\n#url0=http://m/b.dat\r\n#signature=AAAA\r\n";
    const QByteArray out = signInfo(info);
    ASSERT_FALSE(out.isEmpty()) << m_error.toStdString();

    const std::optional<QByteArray> content =
        UpgradeSignature::verifiedContent(out, {ReleaseKey::testKey().publicKey});
    ASSERT_TRUE(content);
    // The stale sha256 line is rewritten where it stood. The missing lines are appended in list
    // order: size, then sha2560 and size0. The signature line is gone from the content, and every
    // line break follows the text's CR LF.
    EXPECT_EQ(*content, "#version=3.1\r\n#message={新版本}\r\n#url=http://m/bin/a.exe\r\n"
                        "#sha256=" +
                            hexDigest("program") +
                            "\r\n#url0=http://m/b.dat\r\n"
                            "#size=7\r\n#sha2560=" +
                            hexDigest("") + "\r\n#size0=0\r\n");
    const QList<InfoFile::ListedFile> files = InfoFile::listedFiles(*content);
    ASSERT_EQ(files.size(), 2);
    // A size of zero is written as "0", not left out.
    EXPECT_EQ(files[1].size, "0");

    // Signing again gives the same file.
    EXPECT_EQ(signInfo(out), out);
}

TEST_F(ReleaseSignerTest, InfoFileWithoutFinalLineBreak)
{
    m_dir.createFile("a.exe", "x");
    // Without a final line break the signer adds one before the appended lines, and they use the
    // text's own "\n".
    const QByteArray out = signInfo("#version=4\n#url=a.exe");
    const auto content = UpgradeSignature::verifiedContent(out, {ReleaseKey::testKey().publicKey});
    ASSERT_TRUE(content);
    EXPECT_EQ(*content, "#version=4\n#url=a.exe\n#sha256=" + hexDigest("x") + "\n#size=1\n");
}

TEST_F(ReleaseSignerTest, BrowserMethodNeedsNoFiles)
{
    // Method 2 points at a page to open, so nothing is looked up in the folder and no digest line
    // is written.
    const QByteArray out = signInfo("#version=5\n#method=2\n#url=http://m/release.htm\n");
    EXPECT_TRUE(UpgradeSignature::verifiedContent(out, {ReleaseKey::testKey().publicKey}));
    EXPECT_FALSE(out.contains("#sha256"));
}

struct RefusalCase
{
    const char* name;
    QByteArray info;
    const char* why;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReleaseSignerRefuses : public ReleaseSignerTest,
                             public testing::WithParamInterface<RefusalCase>
{
};

TEST_P(ReleaseSignerRefuses, SaysWhy)
{
    // a.exe exists in every row, so each refusal comes only from the row's own text.
    m_dir.createFile("a.exe", "x");
    EXPECT_TRUE(signInfo(GetParam().info).isEmpty());
    // The reason names the cause. It gives the missing file's name, or "listed twice" when two
    // urls end in the same file name even on different hosts, or "unsafe" for a name of "..". It
    // gives "version" when that key is missing, and the word itself when the version is not a
    // number.
    EXPECT_TRUE(m_error.contains(QLatin1String(GetParam().why))) << m_error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReleaseSignerRefuses,
    testing::Values(RefusalCase{"missingFile", "#version=2\n#url=http://m/gone.exe\n", "gone.exe"},
                    RefusalCase{"listedTwice",
                                "#version=2\n#url=http://m/a.exe\n#url0=http://n/a.exe\n",
                                "listed twice"},
                    RefusalCase{"unsafeName", "#version=2\n#url=http://m/..\n", "unsafe"},
                    RefusalCase{"noVersion", "#url=http://m/a.exe\n", "version"},
                    RefusalCase{"wordVersion", "#version=beta\n#url=http://m/a.exe\n", "beta"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(ReleaseSignerTest, RefusesAKeyThatIsNotAPrivateKey)
{
    QString error;
    // A public key passed where the PEM private key is expected gives an empty result and a
    // non-empty reason.
    EXPECT_TRUE(ReleaseSigner::signInfo("#version=2\n", ReleaseKey::testKey().publicKey,
                                        ReleaseSigner::filesIn(m_dir.path()), &error)
                    .isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
