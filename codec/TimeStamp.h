#pragma once

#include <cstdint>

// The time stamp of an image: local time in seconds since 1970-01-01 00:00, that is UTC seconds plus the
// signed offset of the local time zone (daylight saving included), modulo 2^32.
std::uint32_t TimeStampFor(std::int64_t utcSeconds, std::int64_t utcOffsetSeconds);

// The time stamp of now.
std::uint32_t LocalTimeStamp();
