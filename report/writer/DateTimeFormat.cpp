#include "report/writer/DateTimeFormat.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace {

std::string Number(int value, std::size_t width) {
    std::string text = std::to_string(value < 0 ? -value : value);
    if (text.size() < width) {
        text.insert(0, width - text.size(), '0');
    }
    return value < 0 ? "-" + text : text;
}

// The 12-hour clock value, 12 for noon and midnight.
int Hour12(int hour) {
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

// 0 for Monday to 6 for Sunday.
unsigned WeekdayIndex(const ReportTime& time) {
    const std::chrono::year_month_day date{std::chrono::year{time.Year},
                                           std::chrono::month{static_cast<unsigned>(time.Month)},
                                           std::chrono::day{static_cast<unsigned>(time.Day)}};
    return std::chrono::weekday{std::chrono::sys_days{date}}.iso_encoding() - 1;
}

std::size_t MonthIndex(const ReportTime& time) { return static_cast<std::size_t>((time.Month + 11) % 12); }

// Quoted text from the opening quote at `i`; `i` ends behind the closing quote.
std::string QuotedText(std::string_view pattern, std::size_t& i) {
    ++i;
    if (i < pattern.size() && pattern[i] == '\'') {
        ++i;
        return "'";
    }
    std::string text;
    while (i < pattern.size()) {
        if (pattern[i] != '\'') {
            text += pattern[i++];
        } else if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
            text += '\'';
            i += 2;
        } else {
            ++i;
            break;
        }
    }
    return text;
}

// A pattern with an AM/PM field (outside quoted text) shows the hours 1 to 12.
bool HasHalfDay(std::string_view pattern) {
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '\'') {
            QuotedText(pattern, i);
        } else if (pattern[i] == 'a' || pattern[i] == 'A') {
            return true;
        } else {
            ++i;
        }
    }
    return false;
}

std::string HalfDayText(std::string_view field, const ReportTime& time, const DateNames& names) {
    const bool lower = field == "a" || field == "ap";
    const std::size_t half = time.Hour < 12 ? 0 : 1;
    return lower ? names.HalfDaysLower[half] : names.HalfDaysUpper[half];
}

// The fraction of the second: three digits for "zzz", without trailing zeros (at least one digit) for "z".
std::string Fraction(const ReportTime& time, std::size_t run) {
    std::string digits = Number(time.Millisecond, 3);
    while (run == 1 && digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    return digits;
}

// A day or month field of one to four letters: the number, with two digits, the short and the long name.
std::string NumberOrName(int value, std::size_t run, const std::string& shortName, const std::string& longName) {
    return run <= 2 ? Number(value, run) : run == 3 ? shortName : longName;
}

struct Context {
    const ReportTime& Time;
    const DateNames& Names;
    bool TwelveHour;
};

// The field a run of `run` equal letters starts with: how many letters it takes and its text. Takes 0
// letters when the letter starts no field.
std::size_t Field(char letter, std::size_t run, const Context& c, std::string& out) {
    const ReportTime& t = c.Time;
    switch (letter) {
    case 'd': {
        const std::size_t used = std::min<std::size_t>(run, 4);
        const unsigned day = WeekdayIndex(t);
        out = NumberOrName(t.Day, used, c.Names.ShortDays[day], c.Names.LongDays[day]);
        return used;
    }
    case 'M': {
        const std::size_t used = std::min<std::size_t>(run, 4);
        const std::size_t month = MonthIndex(t);
        out = NumberOrName(t.Month, used, c.Names.ShortMonths[month], c.Names.LongMonths[month]);
        return used;
    }
    case 'y':
        if (run >= 4) {
            out = Number(t.Year, 4);
            return 4;
        }
        if (run >= 2) {
            out = Number(t.Year % 100, 2);
            return 2;
        }
        return 0;
    case 'h':
    case 'H':
    case 'm':
    case 's': {
        const std::size_t used = std::min<std::size_t>(run, 2);
        const int value = letter == 'm'   ? t.Minute
                          : letter == 's' ? t.Second
                          : letter == 'h' && c.TwelveHour ? Hour12(t.Hour)
                                                          : t.Hour;
        out = Number(value, used);
        return used;
    }
    case 'z': {
        const std::size_t used = run >= 3 ? 3 : 1;
        out = Fraction(t, used);
        return used;
    }
    case 't':
        out = t.Zone;
        return 1;
    default:
        return 0;
    }
}

} // namespace

std::string FormatDateTime(std::string_view pattern, const ReportTime& time, const DateNames& names) {
    const Context context{time, names, HasHalfDay(pattern)};
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'') {
            out += QuotedText(pattern, i);
            continue;
        }
        if (c == 'a' || c == 'A') {
            const bool pair = i + 1 < pattern.size() && (pattern[i + 1] == 'p' || pattern[i + 1] == 'P');
            const std::size_t used = pair ? 2 : 1;
            out += HalfDayText(pattern.substr(i, used), time, names);
            i += used;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        std::string field;
        const std::size_t used = Field(c, run, context, field);
        if (used == 0) {
            out += c;
            ++i;
        } else {
            out += field;
            i += used;
        }
    }
    return out;
}
