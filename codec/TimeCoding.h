#pragma once

#include <cstdint>
#include <span>

// The time codings of the message and call records.

inline constexpr std::size_t WeekdayCount = 7;

// A system-message time in minutes: 1..540 as seconds, 541 and more as minutes with bit 15 set, 0 (or
// less) as `zeroValue`.
std::uint16_t EncodeEventMinutes(std::int32_t minutes, std::uint16_t zeroValue);
// The minutes of a stored time; a stored value below 60 gives 0.
std::int32_t DecodeEventMinutes(std::uint16_t stored);

// The interval of a routine call as one count of minutes, and its split back.
struct ScheduleInterval {
    std::int32_t Days;
    std::int32_t Hours;
    std::int32_t Minutes;
};
std::uint32_t EncodeScheduleMinutes(const ScheduleInterval& interval);
ScheduleInterval DecodeScheduleMinutes(std::uint32_t minutes);

// Bit d set when weekday d is selected; a mask of 0 reads back as all seven weekdays.
std::uint8_t EncodeWeekdayMask(std::span<const std::int32_t, WeekdayCount> weekdays);
void DecodeWeekdayMask(std::uint8_t mask, std::span<std::int32_t, WeekdayCount> weekdays);

// The start of a call window in seconds of the day; hour and minute 99 mark an unused window.
inline constexpr std::int32_t UnusedWindowTime = 99;
inline constexpr std::uint32_t UnusedWindowStart = 0xFFFFFFFF;
struct WindowStart {
    std::int32_t Hour;
    std::int32_t Minute;
};
std::uint32_t EncodeWindowStart(const WindowStart& start);
WindowStart DecodeWindowStart(std::uint32_t seconds);
