/*
 * Formats single cell texts and looks up path names from plain values. The functions do not call
 * each other and keep no state. None reports an error: input that yields nothing gives an empty
 * text, an empty pair or the caller's current text.
 */
#include "servicecenter/table/SiteRowValues.h"

#include <array>
#include <cstdio>
#include <ctime>

std::string FormatVersionWord(std::int32_t version) {
    if (version == 0) {
        return {};
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(version));
    std::string text = digits;
    // 0x610 prints as "610" and becomes "6.10"; a single digit such as 5 gets the point in front,
    // ".5". A negative word prints as its unsigned 32-bit pattern.
    text.insert(text.size() >= 2 ? text.size() - 2 : 0, ".");
    return text;
}

std::string FormatTimeStamp(std::uint32_t localSeconds) {
    // The stamp already holds local time: a UTC breakdown gives its fields without zone arithmetic.
    static constexpr std::array<const char*, 12> Months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto seconds = static_cast<std::time_t>(localSeconds);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    char text[40];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d   %02d %s %04d", fields.tm_hour, fields.tm_min, fields.tm_sec,
                  fields.tm_mday, Months[static_cast<std::size_t>(fields.tm_mon)], fields.tm_year + 1900);
    return text;
}

std::string FirmwareVersion(int major, int minor, int combined, std::string_view versionText,
                            const std::string& current) {
    if (combined == 0) {
        const std::size_t point = versionText.find('.');
        if (point == std::string_view::npos) {
            return current;
        }
        // Two characters before the point, read from the start when the point comes earlier.
        std::string_view part = versionText.substr(point >= 2 ? point - 2 : 0, 5);
        // The part is at most two characters, the point and two more: "V5.20.1" gives "V5.20" and
        // then "5.20", while "V12.34" gives "12.34" with the V already cut off.
        const std::size_t v = part.find('V');
        if (v != std::string_view::npos) {
            part.remove_prefix(v + 1);
        }
        return std::string(part);
    }
    // With a combined number present the version text is not consulted, so major 0 keeps the
    // current value.
    if (major == 0) {
        return current;
    }
    char text[24];
    std::snprintf(text, sizeof text, "%d.%02d", major, minor);
    return text;
}

DefaultPathNames DefaultPathsOf(int configType) {
    static constexpr std::array<DefaultPathNames, 12> Paths = {{
        {"ISDN", ""}, {"ISDN", "GSM"}, {"IP", "ISDN"}, {"IP", "GSM"}, {"", ""}, {"IP", "PSTN"},
        {"", ""},     {"IP", ""},      {"ISDN", ""},  {"IP", ""},    {"GSM", ""}, {"GSM", ""},
    }};
    // A type outside the table gives two empty names instead of an index past its end.
    if (configType < 0 || configType >= static_cast<int>(Paths.size())) {
        return {};
    }
    return Paths[static_cast<std::size_t>(configType)];
}
