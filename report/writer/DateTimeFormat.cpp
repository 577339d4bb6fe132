#include "report/writer/DateTimeFormat.h"

#include <cstddef>

namespace {

std::string Number(int value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) {
        text.insert(0, width - text.size(), '0');
    }
    return text;
}

// The 12-hour clock value, 12 for noon and midnight.
int Hour12(int hour) {
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

bool HasAmPm(std::string_view pattern) {
    return pattern.find("AP") != std::string_view::npos || pattern.find("ap") != std::string_view::npos;
}

// The text of one run of a pattern letter; false when the run is no field.
bool Field(char letter, std::size_t run, const ReportTime& time, bool twelveHour, std::string& out) {
    const std::size_t width = run >= 2 ? 2 : 1;
    switch (letter) {
    case 'd':
        out = run <= 2 ? Number(time.Day, width) : std::string();
        return run <= 2;
    case 'M':
        out = run <= 2 ? Number(time.Month, width) : std::string();
        return run <= 2;
    case 'y':
        if (run == 2 || run == 4) {
            out = run == 2 ? Number(time.Year % 100, 2) : Number(time.Year, 4);
            return true;
        }
        return false;
    case 'h':
        out = Number(twelveHour ? Hour12(time.Hour) : time.Hour, width);
        return run <= 2;
    case 'H':
        out = Number(time.Hour, width);
        return run <= 2;
    case 'm':
        out = Number(time.Minute, width);
        return run <= 2;
    case 's':
        out = Number(time.Second, width);
        return run <= 2;
    case 't':
        out = time.Zone;
        return run == 1;
    default:
        return false;
    }
}

} // namespace

std::string FormatDateTime(std::string_view pattern, const ReportTime& time) {
    const bool twelveHour = HasAmPm(pattern);
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'') {
            const std::size_t end = pattern.find('\'', i + 1);
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out += stop == i + 1 ? std::string_view("'") : pattern.substr(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if ((c == 'A' || c == 'a') && i + 1 < pattern.size() && (pattern[i + 1] == 'P' || pattern[i + 1] == 'p')) {
            const bool upper = c == 'A';
            out += time.Hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
            i += 2;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        std::string field;
        if (Field(c, run, time, twelveHour, field)) {
            out += field;
        } else {
            out.append(pattern.substr(i, run));
        }
        i += run;
    }
    return out;
}
