/*
 * Pins down how raw site fields become table text, and how CSV text and history file names are
 * read. The helpers get literals and are compared with exact strings or counts. The one shared
 * state is the TZ environment variable, which the time stamp test changes and puts back at its
 * end.
 */
#include "servicecenter/table/SiteCsv.h"
#include "servicecenter/table/SiteRowValues.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(SiteRowValuesTest, VersionWordIsHexWithAPointBeforeTheLastTwoDigits) {
    EXPECT_EQ(FormatVersionWord(0x0610), "6.10");
    EXPECT_EQ(FormatVersionWord(0x0431), "4.31");
    EXPECT_EQ(FormatVersionWord(0x1A05), "1A.05");
    EXPECT_EQ(FormatVersionWord(0), "");
}

TEST(SiteRowValuesTest, TimeStampReadsAsLocalWallClockUnderAnyZone) {
    // 2011-03-07 14:03:55 as local wall-clock seconds.
    constexpr std::uint32_t stamp = 1299506635;
    const char* before = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    for (const char* zone : {"Europe/Berlin", "America/New_York", "UTC"}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        EXPECT_EQ(FormatTimeStamp(stamp), "14:03:55   07 Mar 2011") << zone;
    }
    if (before) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

TEST(SiteRowValuesTest, FirmwareVersionFromNumbersOrText) {
    // With non-zero numbers the text is not consulted: 0, 5, 5 yields the fallback although its
    // text holds 9.99. With all three zero the version comes from the text, and "ohne", which has
    // none, yields the fallback.
    const struct {
        int major, minor, combined;
        const char* text;
        const char* expected;
    } cases[] = {
        {5, 8, 508, "", "5.08"},          {10, 12, 1012, "", "10.12"},      {0, 0, 0, "V5.14", "5.14"},
        {0, 0, 0, "QXI V5.14 B2", "5.14"}, {0, 0, 0, "5.14", "5.14"},       {0, 0, 0, ".514x", ".514x"},
        {0, 0, 0, "ohne", "alt"},          {0, 5, 5, "V9.99", "alt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirmwareVersion(c.major, c.minor, c.combined, c.text, "alt"), c.expected) << c.text;
    }
}

TEST(SiteRowValuesTest, DefaultPathsByConfigurationType) {
    const char* const expected[12][2] = {{"ISDN", ""}, {"ISDN", "GSM"}, {"IP", "ISDN"}, {"IP", "GSM"},
                                         {"", ""},     {"IP", "PSTN"},  {"", ""},        {"IP", ""},
                                         {"ISDN", ""}, {"IP", ""},      {"GSM", ""},     {"GSM", ""}};
    for (int type = 0; type < 12; ++type) {
        EXPECT_EQ(DefaultPathsOf(type).First, expected[type][0]) << type;
        EXPECT_EQ(DefaultPathsOf(type).Second, expected[type][1]) << type;
    }
}

TEST(SiteCsvTest, HistoryNumberFollowsTheHighestCopyOfTheTable) {
    std::vector<std::string> names;
    EXPECT_EQ(NextHistoryNumber(names), 1);
    for (int n = 1; n <= 12; ++n) {
        // Runs past 9 so that the copies must compare as numbers: as text, 9 would beat 12 and the
        // result would be 10.
        names.push_back("ConvCfg.dbf.~" + std::to_string(n));
    }
    names.push_back("ConvCfg.mdx.~40");
    names.push_back("ConvCfg.dbf.~alt");
    EXPECT_EQ(NextHistoryNumber(names), 13);
}

TEST(SiteCsvTest, LinesEndAtCrLfOrBothAndCellsStopAtTen) {
    // The empty line between c and d is dropped, whereas empty cells count: "x;;" has three.
    EXPECT_EQ(CsvLines("a\rb\nc\r\n\r\nd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
    EXPECT_EQ(CsvCells("1;2;;4;5;6;7;8;9;10;11").size(), 10u);
    EXPECT_EQ(CsvCells("x;;").size(), 3u);
}

} // namespace
