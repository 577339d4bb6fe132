#pragma once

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
};

// Formats a moment by a date or time pattern of the locale kind: d dd M MM yy yyyy h hh H HH m mm s ss
// AP ap t, text in single quotes ('' for a quote); any other character stands for itself.
std::string FormatDateTime(std::string_view pattern, const ReportTime& time);
