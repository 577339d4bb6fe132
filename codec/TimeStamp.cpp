/*
 * Shifts UTC seconds by the zone offset, adding in signed 64 bits before the cut to 32 so that
 * negative offsets work.
 */
#include "codec/TimeStamp.h"

#include <ctime>

std::uint32_t TimeStampFor(std::int64_t utcSeconds, std::int64_t utcOffsetSeconds) {
    return static_cast<std::uint32_t>(utcSeconds + utcOffsetSeconds);
}

std::uint32_t LocalTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return TimeStampFor(static_cast<std::int64_t>(now), local.tm_gmtoff);
}
