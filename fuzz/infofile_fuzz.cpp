// The upgrade info file a mirror sends, as the upgrade reads it: every key the upgrade asks
// for, the file list and the names the files are saved under.
#include "fuzzsupport.h"
#include "upgrade/infofile.h"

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
    InfoFile::method(text);
    InfoFile::upgradeExists(text, InfoFile::VersionControl::ByNumber, versionNumber, versionDate);
    InfoFile::upgradeExists(text, InfoFile::VersionControl::ByDate, versionNumber, versionDate);
    const QByteArray date = InfoFile::sortableDate(InfoFile::value(text, "date"));
    FUZZ_CHECK(date.isEmpty() || date.size() == 8);
    return 0;
}
