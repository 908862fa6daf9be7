// Inputs found while fuzzing the info-file parser, kept as regression cases.
#include "upgrade/infofile.h"

#include <gtest/gtest.h>

namespace {

// A mirror's info file of 1 MiB listing url1, url2, ... took the file list minutes, as every
// key was looked up by scanning the whole text again.
TEST(InfoFileRegress, ManyUrlKeysAreListedInOnePass)
{
    QByteArray text;
    int n = 0;
    while (text.size() < (1 << 20)) {
        const QByteArray number = QByteArray::number(++n);
        text += "#url" + number + "=http://127.0.0.1/f" + number + "\r\n";
    }
    const QList<QByteArray> files = InfoFile::fileList(text);
    ASSERT_EQ(files.size(), n);
    EXPECT_EQ(files.first(), "http://127.0.0.1/f1");
    EXPECT_EQ(files.last(), "http://127.0.0.1/f" + QByteArray::number(n));
}

struct ListCase
{
    const char* text;
    QList<QByteArray> files;
};

class InfoFileListRegress : public ::testing::TestWithParam<ListCase>
{
};

// The one-pass list reads the keys exactly as single look-ups do.
TEST_P(InfoFileListRegress, SameAsSingleLookUps)
{
    const QByteArray text = GetParam().text;
    EXPECT_EQ(InfoFile::fileList(text), GetParam().files);
    QList<QByteArray> single;
    for (const char* key : {"url", "url0"})
        if (!InfoFile::value(text, key).isEmpty())
            single << InfoFile::value(text, key);
    for (int k = single.size() + 1; !InfoFile::value(text, "url" + QByteArray::number(k)).isEmpty();
         ++k)
        single << InfoFile::value(text, "url" + QByteArray::number(k));
    EXPECT_EQ(single, GetParam().files);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InfoFileListRegress,
    ::testing::Values(ListCase{"#url=a\n#url0=b\n#url3=c\n#url4=d", {"a", "b", "c", "d"}},
                      ListCase{"#URL1=a\n#url1=dup\n#Url2=b\n#url02=no", {"a", "b"}},
                      ListCase{"#url=\n#url1=a\n#url2=\n#url3=c", {"a"}},
                      ListCase{"x#url#url1=a#url12=b#url2=c\x01#url3", {"a#url12=b#url2=c", "c"}},
                      ListCase{"#url1", {}}, ListCase{"", {}}));

} // namespace
