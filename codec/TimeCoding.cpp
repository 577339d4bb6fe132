/*
 * Converts event times, call intervals, weekday choices and window starts to compact integers and
 * back. Each encoder has a decoder beside it, and all of them are stateless. No function reports
 * an error, so callers must pass values within range. Some inputs do not survive a round trip: an
 * empty weekday choice, for instance, comes back as all seven days.
 */
#include "codec/TimeCoding.h"

namespace {

constexpr std::int32_t LongestSecondsTime = 540;
constexpr std::uint32_t MinutesMark = 0x8000;
constexpr std::uint32_t MinutesPerDay = 1440;
constexpr std::uint32_t MinutesPerHour = 60;
constexpr std::uint32_t SecondsPerHour = 3600;
constexpr std::uint32_t SecondsPerMinute = 60;

} // namespace

std::uint16_t EncodeEventMinutes(std::int32_t minutes, std::uint16_t zeroValue) {
    if (minutes <= 0) {
        return zeroValue;
    }
    const auto value = static_cast<std::uint32_t>(minutes);
    // 540 minutes give 32400, still below 0x8000, so bit 15 alone tells the decoder which unit was
    // stored; 541 gives 33309. The minutes form has room for values up to 32767.
    return static_cast<std::uint16_t>(minutes <= LongestSecondsTime ? value * SecondsPerMinute
                                                                    : value + MinutesMark);
}

std::int32_t DecodeEventMinutes(std::uint16_t stored) {
    // Division drops a partial minute: 119 gives 1.
    return static_cast<std::int32_t>(stored >= MinutesMark ? stored - MinutesMark
                                                           : stored / SecondsPerMinute);
}

std::uint32_t EncodeScheduleMinutes(const ScheduleInterval& interval) {
    return static_cast<std::uint32_t>(interval.Days) * MinutesPerDay +
           static_cast<std::uint32_t>(interval.Hours) * MinutesPerHour +
           static_cast<std::uint32_t>(interval.Minutes);
}

ScheduleInterval DecodeScheduleMinutes(std::uint32_t minutes) {
    // 1501 minutes split into 1 day, 1 hour and 1 minute. The minutes need no day step first,
    // because a day is a whole number of hours.
    return {static_cast<std::int32_t>(minutes / MinutesPerDay),
            static_cast<std::int32_t>(minutes % MinutesPerDay / MinutesPerHour),
            static_cast<std::int32_t>(minutes % MinutesPerHour)};
}

std::uint8_t EncodeWeekdayMask(std::span<const std::int32_t, WeekdayCount> weekdays) {
    std::uint8_t mask = 0;
    for (std::size_t d = 0; d < WeekdayCount; ++d) {
        if (weekdays[d] != 0) {
            mask = static_cast<std::uint8_t>(mask | 1U << d);
        }
    }
    return mask;
}

void DecodeWeekdayMask(std::uint8_t mask, std::span<std::int32_t, WeekdayCount> weekdays) {
    for (std::size_t d = 0; d < WeekdayCount; ++d) {
        weekdays[d] = (mask == 0 || (mask >> d & 1U) != 0) ? 1 : 0;
    }
}

std::uint32_t EncodeWindowStart(const WindowStart& start) {
    // Both fields must be 99. The marker cannot collide with a time of day, as 23:59 gives only
    // 86340.
    if (start.Hour == UnusedWindowTime && start.Minute == UnusedWindowTime) {
        return UnusedWindowStart;
    }
    return static_cast<std::uint32_t>(start.Hour) * SecondsPerHour +
           static_cast<std::uint32_t>(start.Minute) * SecondsPerMinute;
}

WindowStart DecodeWindowStart(std::uint32_t seconds) {
    if (seconds == UnusedWindowStart) {
        return {UnusedWindowTime, UnusedWindowTime};
    }
    return {static_cast<std::int32_t>(seconds / SecondsPerHour),
            static_cast<std::int32_t>(seconds % SecondsPerHour / SecondsPerMinute)};
}
