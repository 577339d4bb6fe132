/*
 * Checks the packed time encodings by comparing encoded values with fixed numbers and decoding
 * stored ones. The cases concentrate on values where a format changes meaning: the switch from
 * seconds to marked minutes, an empty weekday mask and the all-ones window start.
 */
#include "codec/TimeCoding.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

TEST(TimeCoding, EventMinutesUpTo540AreSecondsAboveThatMarkedMinutes) {
    struct Case {
        std::int32_t Minutes;
        std::uint16_t Stored;
        std::int32_t ReadBack;
    };
    // 540 minutes are 32400 seconds, still below 0x8000. 541 is stored as 0x8000 + 0x21D, so the
    // top bit tells minutes from seconds.
    const std::array<Case, 6> cases{{
        {0, 20, 0}, // the zero value, below 60 seconds: reads as 0
        {1, 60, 1},
        {540, 32400, 540},
        {541, 0x821D, 541},
        {32767, 0xFFFF, 32767},
        {-5, 20, 0},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Minutes);
        // The second argument, 20, is what gets stored when the minutes are zero or negative.
        EXPECT_EQ(EncodeEventMinutes(c.Minutes, 20), c.Stored);
        EXPECT_EQ(DecodeEventMinutes(c.Stored), c.ReadBack);
    }
    EXPECT_EQ(EncodeEventMinutes(0, 0), 0);
    EXPECT_EQ(DecodeEventMinutes(59), 0);
}

TEST(TimeCoding, ScheduleIntervalIsOneCountOfMinutes) {
    EXPECT_EQ(EncodeScheduleMinutes({2, 3, 4}), 2u * 1440 + 3 * 60 + 4);
    EXPECT_EQ(EncodeScheduleMinutes({0, 0, 0}), 0u);
    const ScheduleInterval back = DecodeScheduleMinutes(2 * 1440 + 23 * 60 + 59);
    EXPECT_EQ(back.Days, 2);
    EXPECT_EQ(back.Hours, 23);
    EXPECT_EQ(back.Minutes, 59);
}

TEST(TimeCoding, WeekdayMaskOfZeroReadsAsEveryDay) {
    const std::array<std::int32_t, WeekdayCount> some{1, 0, 1, 0, 0, 0, 1};
    // Index n maps to bit n: 1 + 4 + 64 = 0x45.
    EXPECT_EQ(EncodeWeekdayMask(some), 0x45);
    std::array<std::int32_t, WeekdayCount> days{};
    DecodeWeekdayMask(0x45, days);
    EXPECT_EQ(days, some);

    const std::array<std::int32_t, WeekdayCount> none{};
    EXPECT_EQ(EncodeWeekdayMask(none), 0);
    // `days` still holds the previous result, so decoding must overwrite the zeros too.
    DecodeWeekdayMask(0, days);
    EXPECT_EQ(days, (std::array<std::int32_t, WeekdayCount>{1, 1, 1, 1, 1, 1, 1}));
}

TEST(TimeCoding, WindowStartOf99And99IsAllOnes) {
    // Only the pair 99, 99 becomes the marker; hour 99 with minute 30 is computed normally.
    EXPECT_EQ(EncodeWindowStart({99, 99}), 0xFFFFFFFFu);
    EXPECT_EQ(EncodeWindowStart({99, 30}), 99u * 3600 + 30 * 60);
    EXPECT_EQ(EncodeWindowStart({8, 15}), 8u * 3600 + 15 * 60);
    const WindowStart unused = DecodeWindowStart(0xFFFFFFFF);
    EXPECT_EQ(unused.Hour, 99);
    EXPECT_EQ(unused.Minute, 99);
    const WindowStart late = DecodeWindowStart(99 * 3600 + 30 * 60);
    EXPECT_EQ(late.Hour, 99);
    EXPECT_EQ(late.Minute, 30);
}

} // namespace
