#pragma once

#include <array>
#include <string>
#include <string_view>

// A moment of local time as the report's clock gives it.
struct ReportTime {
    int Year = 0;
    int Month = 1; // 1-12
    int Day = 1;   // 1-31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    std::string Zone; // abbreviation of the time zone, for "t"
    int Millisecond = 0;
};

// The names a locale gives months, weekdays and the two halves of the day, as Windows-1252 bytes;
// the defaults are those of the C locale.
struct DateNames {
    std::array<std::string, 12> ShortMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonths{"January", "February", "March",     "April",
                                           "May",     "June",     "July",      "August",
                                           "September", "October", "November", "December"};
    // Monday first.
    std::array<std::string, 7> ShortDays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    std::array<std::string, 7> LongDays{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
    // Before and after noon, in capitals ("AP", "A") and in small letters ("ap", "a").
    std::array<std::string, 2> HalfDaysUpper{"AM", "PM"};
    std::array<std::string, 2> HalfDaysLower{"am", "pm"};
};

// Formats a moment by a date or time pattern as the locale formats hold them: d dd ddd dddd, M MM MMM
// MMMM, yy yyyy, h hh H HH, m mm s ss, z zzz, AP A ap a, t; text in single quotes ('' for a quote).
// A longer run of a letter is read as its longest field and the rest; any other character stands for
// itself. With an AM/PM field, h counts the hours 1 to 12.
std::string FormatDateTime(std::string_view pattern, const ReportTime& time, const DateNames& names = {});
