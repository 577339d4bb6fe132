#include "codec/TimeStamp.h"

#include <gtest/gtest.h>

namespace {

// Local time is UTC plus the signed offset: zones west of UTC lie behind it.
TEST(TimeStamp, AddsTheSignedOffsetOfTheTimeZone) {
    const std::int64_t utc = 1'700'000'000;
    EXPECT_EQ(TimeStampFor(utc, 7200), 1'700'007'200u);
    EXPECT_EQ(TimeStampFor(utc, -5 * 3600), 1'699'982'000u);
    EXPECT_EQ(TimeStampFor(utc, 0), 1'700'000'000u);
}

} // namespace
