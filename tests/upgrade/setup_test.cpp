// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#include "common/releasekey.h"
#include "common/tempdir.h"
#include "upgrade/upgradesetup.h"
#include "upgrade/upgradesignature.h"

#include <gtest/gtest.h>

namespace {

// Tests UpgradeSetup. readMirrors lays the link sections of an ini file over the shipped mirrors,
// installedVersion reads the installed version number from a data file with "300" as the fallback,
// and trustedKeys adds the public keys of a KEYS section to the built-in keys. addresses turns
// mirrors into "key caption url" strings, so whole lists compare in one assertion and a mismatch
// prints readably.
QList<QByteArray> addresses(const QList<UpgradeMirror>& mirrors)
{
    QList<QByteArray> out;
    for (const UpgradeMirror& m : mirrors)
        out << m.key + ' ' + m.caption + ' ' + m.infoFileUrl();
    return out;
}

TEST(UpgradeSetup, ShippedFileHoldsTheProjectMirrors)
{
    // The upgrade.ini built beside the binaries must list exactly the built-in mirrors, with link4
    // first and then link1 to link3.
    const QList<UpgradeMirror> shipped =
        UpgradeSetup::readMirrors(QStringLiteral(VANTORIN_BIN_DIR "/upgrade.ini"));
    EXPECT_EQ(addresses(shipped), addresses(UpgradeSetup::defaultMirrors()));
    EXPECT_EQ(addresses(shipped),
              (QList<QByteArray>{
                  "link4 vantorin.org(官方网站) https://vantorin.org/update/vantorin3.inf",
                  "link1 《软件》杂志网站 https://mirror1.vantorin.org/update/vantorin3.inf",
                  "link2 163/169 中国电信 https://mirror2.vantorin.org/update/vantorin3.inf",
                  "link3 mirror3.vantorin.org https://mirror3.vantorin.org/update/vantorin3.inf"}));
}

TEST(UpgradeSetup, AdministratorMayPointElsewhere)
{
    TestDir dir;
    // Section and key names are read in any case, as [LINK1] and Address show. link2 has no
    // caption, so its address stands for it, and its address ends in '/', so the info file name is
    // appended. link3 has no address, so its section is ignored and the shipped mirror stays.
    const QString ini = dir.createFile("upgrade.ini", "[LINK1]\r\n"
                                                      "Address=http://intranet/upd/own.inf\r\n"
                                                      "caption=Our mirror\r\n"
                                                      "[link2]\r\n"
                                                      "address=http://10.0.0.1/up/\r\n"
                                                      "[link3]\r\n"
                                                      "caption=no address, ignored\r\n");
    const QList<UpgradeMirror> m = UpgradeSetup::readMirrors(ini);
    // Still four mirrors: link4 is not in the file and keeps its shipped address.
    ASSERT_EQ(m.size(), 4);
    EXPECT_EQ(m[0].infoFileUrl(), "https://vantorin.org/update/vantorin3.inf");
    EXPECT_EQ(m[1].caption, "Our mirror");
    EXPECT_EQ(m[1].infoFileUrl(), "http://intranet/upd/own.inf");
    EXPECT_EQ(m[2].caption, "http://10.0.0.1/up/");
    EXPECT_EQ(m[2].infoFileUrl(), "http://10.0.0.1/up/vantorin3.inf");
    EXPECT_EQ(m[3].caption, "mirror3.vantorin.org");

    // A missing ini file gives the shipped mirrors unchanged.
    EXPECT_EQ(addresses(UpgradeSetup::readMirrors(dir.filePath("missing.ini"))),
              addresses(UpgradeSetup::defaultMirrors()));
}

TEST(UpgradeSetup, InstalledVersion)
{
    TestDir dir;
    // A missing file gives "300". Number is read from the [AUTOUP] section in any case, and a
    // section without Number also gives "300".
    EXPECT_EQ(UpgradeSetup::installedVersion(dir.filePath("fastsearch.dat")), "300");
    EXPECT_EQ(UpgradeSetup::installedVersion(
                  dir.createFile("a.dat", "[engine]\nsurl=x\n[AUTOUP]\nNumber=312\n")),
              "312");
    EXPECT_EQ(UpgradeSetup::installedVersion(dir.createFile("b.dat", "[autoup]\nother=1\n")),
              "300");
}

} // namespace

namespace {

// Keys of the ini file are added after the built-in ones, never in their place.
TEST(UpgradeSetup, KeysOfUpgradeIniAreTrustedBesideTheProjectKey)
{
    TestDir dir;
    const QByteArray own = ReleaseKey::testKey().publicKey;
    // encodePublicKey gives the text form that the KEYS section holds.
    const QByteArray text = UpgradeSignature::encodePublicKey(own);
    // "again" repeats the same key, "broken" is not a key, and "short" is base64 of only 16 bytes
    // of it. The first line also ends in CR LF, to show the line ending is stripped.
    const QString ini = dir.createFile("upgrade.ini", "[link4]\naddress=http://127.0.0.1/\n"
                                                      "[KEYS]\nours=" +
                                                          text +
                                                          "\r\n"
                                                          "again=" +
                                                          text +
                                                          "\n"
                                                          "broken=not a key\n"
                                                          "short=" +
                                                          own.left(16).toBase64() + "\n");
    // The added key appears once, after the built-in keys; the duplicate and both bad entries add
    // nothing.
    EXPECT_EQ(UpgradeSetup::trustedKeys(ini), UpgradeSignature::builtInKeys() + QList{own});
    EXPECT_EQ(UpgradeSetup::trustedKeys(dir.filePath("missing.ini")),
              UpgradeSignature::builtInKeys());
    // The shipped ini adds no keys of its own.
    EXPECT_EQ(UpgradeSetup::trustedKeys(QStringLiteral(VANTORIN_BIN_DIR "/upgrade.ini")),
              UpgradeSignature::builtInKeys());
}

} // namespace
