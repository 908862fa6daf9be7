// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// The upgrade info file a mirror sends, as the upgrade reads it: every key the upgrade asks
// for, the file list and the names the files are saved under.
#include "fuzzsupport.h"
#include "upgrade/infofile.h"
#include "upgrade/upgradesignature.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const QByteArray versionNumber = Fuzz::takeField(fdp, 16);
    const QByteArray versionDate = Fuzz::takeField(fdp, 16);
    const QByteArray text = Fuzz::takeRest(fdp);

    for (const char* key : {"version", "date", "method", "redirect", "news", "info", "url"}) {
        const QByteArray v = InfoFile::value(text, key);
        for (char c : v)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 32);
        FUZZ_CHECK(InfoFile::blockValue(text, key).size() <= text.size());
    }
    const QList<QByteArray> files = InfoFile::fileList(text);
    for (const QByteArray& url : files) {
        FUZZ_CHECK(!url.isEmpty());
        const QByteArray name = InfoFile::remoteFileName(url);
        if (InfoFile::isSafeFileName(name))
            FUZZ_CHECK(!name.contains('/') && name != ".." && name != ".");
    }
    const QList<InfoFile::ListedFile> listed = InfoFile::listedFiles(text);
    FUZZ_CHECK(listed.size() == files.size());
    for (qsizetype i = 0; i < listed.size(); ++i)
        FUZZ_CHECK(listed[i].url == files[i]);
    // Versions order strictly: never newer both ways, never newer than itself.
    const QByteArray announced = InfoFile::value(text, "version");
    FUZZ_CHECK(!(InfoFile::isNewerVersion(announced, versionNumber) &&
                 InfoFile::isNewerVersion(versionNumber, announced)));
    FUZZ_CHECK(!InfoFile::isNewerVersion(announced, announced));
    // The signed part is a prefix of the text, and nothing random verifies.
    const UpgradeSignature::SignedText parts = UpgradeSignature::split(text);
    FUZZ_CHECK(text.startsWith(parts.content));
    FUZZ_CHECK(parts.signature.isEmpty() ||
               parts.signature.size() == UpgradeSignature::SignatureBytes);
    FUZZ_CHECK(!UpgradeSignature::verifiedContent(text, UpgradeSignature::builtInKeys()));
    InfoFile::method(text);
    InfoFile::upgradeExists(text, InfoFile::VersionControl::ByNumber, versionNumber, versionDate);
    InfoFile::upgradeExists(text, InfoFile::VersionControl::ByDate, versionNumber, versionDate);
    const QByteArray date = InfoFile::sortableDate(InfoFile::value(text, "date"));
    FUZZ_CHECK(date.isEmpty() || date.size() == 8);
    return 0;
}
