/*
 * Fills configuration images by hand and checks the line and port ranges that BuildBoardLayout
 * gives the board slots, and the device end that DeviceLastLineAndPort derives from them. The
 * parameterised test runs one set of boards under different numbering and panel settings. The
 * second test changes one image step by step, so the order of its steps matters.
 */
#include "model/BoardLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A range reads board code, first line, last line, first port, last port.
struct SlotRange {
    int Slot;
    int Kind;
    BoardRange Range;
};

// The numbers are written to the option block and the image before the layout is built. Expected
// lists only the slots of interest; others are not compared.
struct LayoutCase {
    const char* Name;
    int Addressing;
    int LineFunction;
    int PanelInterface;
    int GmaVariant;
    int PanelVariant;
    int Com4Use;
    std::vector<SlotRange> Expected;
};

// Boards of codes 1, 2 and 3 in slots 0, 2 and 4 (slot 1 empty unless a panel takes it).
const LayoutCase Cases[] = {
    {"running numbers",
     1,
     0,
     0,
     0,
     0,
     0,
     {{0, 25, {1, 1, 8, 1, 2}}, {1, 0, {}}, {2, 26, {2, 9, 23, 3, 10}}, {4, 27, {3, 24, 25, 11, 13}}}},
    {"running numbers, line-function option",
     1,
     1,
     0,
     0,
     0,
     0,
     {{2, 26, {2, 9, 24, 3, 12}}, {4, 27, {3, 25, 26, 13, 15}}}},
    {"fixed ranges",
     0,
     0,
     0,
     0,
     0,
     0,
     {{0, 25, {1, 1, 8, 1, 2}}, {2, 26, {2, 24, 38, 10, 17}}, {4, 27, {3, 54, 68, 26, 33}}}},
    {"unknown addressing word", 2, 0, 0, 0, 0, 0, {{0, 25, {1, 1, 8, 1, 2}}, {2, 26, {2, 0, 0, 0, 0}}}},
    {"panel interface 1", 1, 0, 1, 0, 0, 0, {{0, 25, {1, 9, 16, 1, 2}}, {1, 33, {0, 1, 8, 0, 0}}}},
    {"panel interface 3",
     1,
     0,
     3,
     0,
     0,
     0,
     {{0, 25, {1, 65, 72, 1, 2}},
      {1, 33, {0, 1, 16, 0, 0}},
      {3, 33, {0, 33, 48, 0, 0}},
      {4, 33, {3, 49, 64, 11, 13}}}},
    {"GMA 2",
     1,
     0,
     0,
     2,
     0,
     0,
     {{0, 25, {1, 33, 40, 9, 10}}, {1, 38, {0, 1, 16, 1, 8}}, {2, 38, {2, 17, 32, 9, 16}}}},
    {"Hager on COM4", 1, 0, 0, 0, 1, 6, {{0, 25, {1, 9, 16, 5, 6}}, {1, 35, {0, 1, 8, 1, 4}}}},
    {"Daitem on COM4",
     1,
     0,
     0,
     0,
     2,
     6,
     {{0, 25, {1, 33, 40, 5, 6}}, {1, 35, {0, 1, 16, 1, 4}}, {2, 35, {2, 17, 32, 3, 10}}}},
    {"Daitem without its serial use", 1, 0, 0, 0, 2, 0, {{0, 25, {1, 1, 8, 1, 2}}, {1, 0, {}}}},
};

class BoardLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(BoardLayoutTest, RangesAndNodeKindsOfTheSlots) {
    const LayoutCase& c = GetParam();
    // make_unique value-initialises the image, so slots and settings that a case leaves alone do
    // not hold random values.
    auto image = std::make_unique<ConfigImage>();
    OptionBlock options{};
    image->BoardSlotTable[0].BoardType = 1;
    image->BoardSlotTable[2].BoardType = 2;
    image->BoardSlotTable[4].BoardType = 3;
    options.RunningNumbering = c.Addressing;
    options.LineFunctionOption = c.LineFunction;
    image->SystemFlagsTail.PanelInterface = c.PanelInterface;
    image->SystemTypeWords.GmaVariant = c.GmaVariant;
    image->SystemTypeWords.PanelVariant = c.PanelVariant;
    image->SystemSettings.Com4Function = c.Com4Use;
    const BoardLayout layout = BuildBoardLayout(*image, options);
    for (const SlotRange& s : c.Expected) {
        SCOPED_TRACE(s.Slot);
        const BoardRange& r = layout.Ranges[static_cast<std::size_t>(s.Slot)];
        EXPECT_EQ(layout.NodeKinds[static_cast<std::size_t>(s.Slot)], s.Kind);
        EXPECT_EQ(r.BoardCode, s.Range.BoardCode);
        EXPECT_EQ(r.FirstLine, s.Range.FirstLine);
        EXPECT_EQ(r.LastLine, s.Range.LastLine);
        EXPECT_EQ(r.FirstPort, s.Range.FirstPort);
        EXPECT_EQ(r.LastPort, s.Range.LastPort);
    }
    EXPECT_TRUE(layout.HasDavBoard);
    EXPECT_FALSE(layout.HasMiwBoard);
    // The panel variant is passed on only while COM4 has use 6; the last case has variant 2
    // without that use and expects 0.
    EXPECT_EQ(layout.PanelNameVariant, c.Com4Use == 6 ? c.PanelVariant : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoardLayoutTest, ::testing::ValuesIn(Cases));

TEST(BoardLayout, DeviceEndsWithTheLastBoardOrTheMainBoard) {
    auto image = std::make_unique<ConfigImage>();
    OptionBlock options{};
    options.RunningNumbering = 1;
    image->BoardSlotTable[0].BoardType = 1;
    image->BoardSlotTable[3].BoardType = 12;
    BoardLayout layout = BuildBoardLayout(*image, options);
    EXPECT_TRUE(layout.HasMiwBoard);
    DeviceEnd end = DeviceLastLineAndPort(*image, layout.Ranges);
    EXPECT_EQ(end.LastLine, 17);
    EXPECT_EQ(end.LastPort, 5);

    for (const int use : {6, 7}) {
        image->SystemSettings.Com2Function = use;
        end = DeviceLastLineAndPort(*image, layout.Ranges);
        EXPECT_EQ(end.LastLine, 8) << use;
        EXPECT_EQ(end.LastPort, 2) << use;
    }
    // Com2Function has to go back to 0 first, or the fallback above would still apply.
    // PanelInterface feeds BuildBoardLayout, so the ranges must be built again before the end is
    // asked for.
    image->SystemSettings.Com2Function = 0;
    image->SystemFlagsTail.PanelInterface = 2;
    layout = BuildBoardLayout(*image, options);
    end = DeviceLastLineAndPort(*image, layout.Ranges);
    EXPECT_EQ(end.LastLine, 24);
}

} // namespace
