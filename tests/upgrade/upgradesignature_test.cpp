// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/releasekey.h"
#include "common/tempdir.h"
#include "upgrade/upgradesignature.h"

#include <gtest/gtest.h>

using namespace UpgradeSignature;

namespace {

const QByteArray sampleInfo = "#version=301\r\n#url=http://h/a.dat\r\n#sha256=00\r\n";

TEST(UpgradeSignature, SignedInfoFileVerifiesWithItsKeyOnly)
{
    const KeyPair& key = ReleaseKey::testKey();
    ASSERT_EQ(key.publicKey.size(), PublicKeyBytes);
    EXPECT_TRUE(key.privateKeyPem.startsWith("-----BEGIN PRIVATE KEY-----"));
    EXPECT_EQ(publicKeyOf(key.privateKeyPem), key.publicKey);

    const QByteArray signature = sign(key.privateKeyPem, sampleInfo);
    ASSERT_EQ(signature.size(), SignatureBytes);
    const QByteArray file = attach(sampleInfo, signature);
    EXPECT_EQ(file, sampleInfo + "#signature=" + signature.toBase64() + "\r\n");
    EXPECT_EQ(verifiedContent(file, {key.publicKey}), sampleInfo);

    const KeyPair other = generateKeyPair();
    ASSERT_EQ(other.publicKey.size(), PublicKeyBytes);
    EXPECT_NE(other.publicKey, key.publicKey);
    EXPECT_FALSE(verifiedContent(file, {other.publicKey}));
    EXPECT_EQ(verifiedContent(file, {other.publicKey, key.publicKey}), sampleInfo);
    EXPECT_FALSE(verifiedContent(file, {}));
}

struct TamperCase
{
    const char* name;
    std::function<QByteArray(QByteArray)> change;
};

void PrintTo(const TamperCase& c, std::ostream* os)
{
    *os << c.name;
}

class TamperedInfoFile : public testing::TestWithParam<TamperCase>
{
};

TEST_P(TamperedInfoFile, DoesNotVerify)
{
    const KeyPair& key = ReleaseKey::testKey();
    const QByteArray file = attach(sampleInfo, sign(key.privateKeyPem, sampleInfo));
    ASSERT_TRUE(verifiedContent(file, {key.publicKey}));
    EXPECT_FALSE(verifiedContent(GetParam().change(file), {key.publicKey}));
}

QByteArray signatureLine(const QByteArray& file)
{
    return file.mid(file.indexOf("#signature="));
}

INSTANTIATE_TEST_SUITE_P(
    Table, TamperedInfoFile,
    testing::Values(
        TamperCase{"versionChanged",
                   [](QByteArray f) { return f.replace("#version=301", "#version=302"); }},
        TamperCase{"lineAddedBefore", [](QByteArray f) { return "#method=2\r\n" + f; }},
        TamperCase{"lineEndChanged", [](QByteArray f) { return f.replace("301\r\n", "301\n"); }},
        TamperCase{"keyAfterSignature", [](QByteArray f) { return f + "#url0=http://e/x\r\n"; }},
        TamperCase{"signatureTruncated",
                   [](QByteArray f) { return f.left(f.size() - 12) + "\r\n"; }},
        TamperCase{"signatureMissing",
                   [](QByteArray f) { return f.left(f.indexOf("#signature=")); }},
        TamperCase{"signatureNotBase64",
                   [](QByteArray f) { return f.replace(f.size() - 6, 1, "*"); }},
        TamperCase{"signatureOfAnotherText",
                   [](QByteArray) {
                       const QByteArray other = "#version=299\r\n";
                       return sampleInfo +
                              signatureLine(
                                  attach(other, sign(ReleaseKey::testKey().privateKeyPem, other)));
                   }},
        TamperCase{"signatureTwice", [](QByteArray f) { return f + signatureLine(f); }}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(UpgradeSignature, SplitFindsTheLastLineOnly)
{
    const QByteArray sig(SignatureBytes, 'S');
    SignedText parts = split("#version=1\n#SIGNATURE=" + sig.toBase64() + "\r\n\r\n");
    EXPECT_TRUE(parts.hasSignatureLine);
    EXPECT_EQ(parts.content, "#version=1\n");
    EXPECT_EQ(parts.signature, sig);

    parts = split("#version=1\n");
    EXPECT_FALSE(parts.hasSignatureLine);
    EXPECT_EQ(parts.content, "#version=1\n");
    EXPECT_TRUE(parts.signature.isEmpty());

    // Not at a line start: an ordinary part of the text.
    parts = split("#version=1 #signature=" + sig.toBase64());
    EXPECT_FALSE(parts.hasSignatureLine);

    parts = split("#signature=" + sig.toBase64());
    EXPECT_TRUE(parts.hasSignatureLine);
    EXPECT_EQ(parts.content, "");
}

TEST(UpgradeSignature, PublicKeyText)
{
    const QByteArray key = ReleaseKey::testKey().publicKey;
    EXPECT_EQ(decodePublicKey(encodePublicKey(key)), key);
    EXPECT_EQ(decodePublicKey(" " + encodePublicKey(key) + "\r\n"), key);
    EXPECT_TRUE(decodePublicKey(encodePublicKey(key.left(31))).isEmpty());
    EXPECT_TRUE(decodePublicKey("not a key").isEmpty());
    EXPECT_TRUE(decodePublicKey("").isEmpty());
    EXPECT_FALSE(verify(key.left(31), sampleInfo, QByteArray(SignatureBytes, 0)));
    EXPECT_TRUE(
        publicKeyOf("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n").isEmpty());
    EXPECT_TRUE(sign("garbage", sampleInfo).isEmpty());
}

TEST(UpgradeSignature, TheProjectKeyIsBuiltIn)
{
    const QList<QByteArray> keys = builtInKeys();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0].size(), PublicKeyBytes);
}

TEST(UpgradeSignature, Sha256OfDataAndFile)
{
    // The FIPS 180-2 example.
    EXPECT_EQ(sha256("abc").toHex(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    TestDir dir;
    const QByteArray big(200 * 1024 + 17, 'z');
    QByteArray digest;
    qint64 size = -1;
    ASSERT_TRUE(sha256OfFile(dir.createFile("big.dat", big), &digest, &size));
    EXPECT_EQ(digest, sha256(big));
    EXPECT_EQ(size, big.size());
    ASSERT_TRUE(sha256OfFile(dir.createFile("empty.dat", {}), &digest, &size));
    EXPECT_EQ(digest, sha256({}));
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(sha256OfFile(dir.filePath("missing.dat"), &digest, &size));
}

} // namespace
