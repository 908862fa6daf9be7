// Inputs found by fuzzing the downloader's header handling, kept as regression cases.
#include "net/downloader.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// A server announcing a length near the 64-bit limit while the data comes slowly: the
// estimate once overflowed the conversion to milliseconds (undefined behaviour).
TEST(IEDownloadRegress, HugeAnnouncedLengthGivesABoundedEstimate)
{
    const ProgressTexts t = progressTexts(1000, 1, 9000000000000000000LL);
    EXPECT_EQ(t.elapsed, "0:00:01");
    EXPECT_EQ(t.speed, "0 kb/sec");
    EXPECT_EQ(t.estimated, "23:59:59");

    const ProgressTexts slow = progressTexts(86400000, 1, std::numeric_limits<qint64>::max());
    EXPECT_EQ(slow.estimated, "23:59:59");
}

} // namespace
