/*
 * Checks that an IniFile keeps the path it was constructed with.
 */
#include "platform/ini.h"

#include <gtest/gtest.h>

TEST(Skeleton, IniKeepsPath)
{
    IniFile ini(QStringLiteral("x.ini"));
    EXPECT_EQ(ini.path(), QStringLiteral("x.ini"));
}
