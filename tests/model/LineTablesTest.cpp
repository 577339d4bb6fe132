/*
 * Checks how board types, page rows and line use map onto the image tables. Slot types translate
 * to board kinds, and kinds to the type code recorded in lines and ports. Page helpers turn a
 * board's range into zero-based table rows. The last group decides whether a line is in use and,
 * from that, whether its board, type and position are stored or zeroed. With MeldgartLock set, a
 * line's messages are looked up through its one-based Reference to a virtual line.
 */
#include "model/LineTables.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<ConfigImage> EmptyImage() {
    auto image = std::make_unique<ConfigImage>();
    Clear(*image);
    // Clearing leaves Mode at 0, which is a valid NSL code and would make every line count as
    // used. The value for no message has to be written explicitly.
    for (LineNslEntry& nsl : image->LineNslTable) {
        nsl.Mode = NoNslMessage;
    }
    return image;
}

// Board kind, type code of its slot, and the type code its lines and ports record.
struct KindCase {
    int Kind;
    int SlotType; // -1: no slot type gives this kind
    int RecordCode;
};

const KindCase KindCases[] = {
    {25, 1, 1},  {26, 2, 2},  {27, 3, 3}, {28, 4, 4},  {29, 8, 8}, {30, 11, 11}, {31, 12, 12},
    {32, -1, 0}, {34, -1, 0}, {35, 9, 9}, {36, -1, 0}, {37, 6, 6}, {38, 10, 10}, {39, 5, 5},
};

TEST(BoardKinds, MapSlotTypesToKindsAndKindsToRecordedCodes) {
    for (const KindCase& c : KindCases) {
        SCOPED_TRACE(c.Kind);
        EXPECT_EQ(BoardTypeCodeOfKind(c.Kind, 0), c.RecordCode);
        // Kinds with -1 have no slot type to look up, and their recorded code is 0.
        if (c.SlotType >= 0) {
            EXPECT_EQ(BoardKindOfType(c.SlotType), c.Kind);
        }
    }
    for (const int unlisted : {0, 7, 14, -1}) {
        EXPECT_EQ(BoardKindOfType(unlisted), 0) << unlisted;
    }
    // The mapping does not run both ways here: type 13 gives kind 24, but kind 24 records 0 and
    // not 13.
    EXPECT_EQ(BoardKindOfType(13), 24);
    EXPECT_EQ(BoardTypeCodeOfKind(24, 0), 0);
}

TEST(BoardKinds, PanelBoardRecordsSevenOnlyWithAPanelInterface) {
    // Only the panel values 1 to 3 lead to code 7; the neighbours 0 and 4 on either side give 0.
    for (const auto& [panel, code] : {std::pair{0, 0}, {1, 7}, {2, 7}, {3, 7}, {4, 0}}) {
        EXPECT_EQ(BoardTypeCodeOfKind(PanelBoardKind, panel), code) << panel;
    }
}

TEST(PageRows, MiwThreeShowsItsNineLinesOnThreePagesOfThree) {
    BoardRangeTable ranges{};
    ranges[3] = {12, 40, 48, 20, 22};
    std::vector<int> lines;
    std::vector<int> labels;
    for (int page = 0; page < 3; ++page) {
        const int first = PageFirstLine(ranges, 3, Miw3BoardKind, page);
        for (int row = 0; row < PageRowCount(Miw3BoardKind); ++row) {
            lines.push_back(first + row + 1);
            labels.push_back(PageOffset(Miw3BoardKind, page) + row + 1);
        }
    }
    EXPECT_EQ(lines, (std::vector<int>{40, 41, 42, 43, 44, 45, 46, 47, 48}));
    EXPECT_EQ(labels, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(PageRows, OtherBoardsStepByFourFromTheirFirstLine) {
    BoardRangeTable ranges{};
    ranges[2] = {2, 9, 23, 3, 10};
    for (const auto& [page, first] : {std::pair{0, 8}, {1, 12}, {2, 16}, {3, 20}}) {
        EXPECT_EQ(PageFirstLine(ranges, 2, 26, page), first) << page;
    }
}

TEST(PageRows, VirtualLinePagesIndexTheVirtualLineEntries) {
    BoardRangeTable ranges{};
    ranges[0] = {1, 9, 16, 1, 2};
    EXPECT_EQ(PageFirstLine(ranges, 0, VirtualLinesBoardKind, 0), 0);
    EXPECT_EQ(PageFirstLine(ranges, 0, VirtualLinesBoardKind, 7), 28);
    EXPECT_EQ(VirtualLineFirstLine(1), 0);
    EXPECT_EQ(VirtualLineFirstLine(32), 31);
}

// What makes a line in use, with the virtual-lines option off.
struct UseCase {
    const char* Name;
    int VdsCode;
    int SmsTrigger;
    int VoiceTrigger;
    int LineFunction;
    bool InUse;
};

// For the NSL code, 255 means no message and 0 counts as one. For the SMS trigger, voice trigger
// and line function, 0 means unused.
const UseCase UseCases[] = {
    {"nothing", 255, 0, 0, 0, false},      {"NSL code 0", 0, 0, 0, 0, true},
    {"NSL code FE", 0xFE, 0, 0, 0, true},  {"SMS on restore", 255, 2, 0, 0, true},
    {"voice on both", 255, 0, 3, 0, true}, {"line function", 255, 0, 0, 6, true},
};

TEST(LineUse, LineInUseGetsItsBoardElseZeros) {
    const LineBoard board{5, 4, 6};
    for (const UseCase& c : UseCases) {
        SCOPED_TRACE(c.Name);
        auto image = EmptyImage();
        LineEntry& line = image->LineTable[70];
        // The nines stand for an old board, so the test sees that an unused line is set to zero
        // and not merely left alone.
        line.BoardSlot = 9;
        line.BoardType = 9;
        line.IndexInBoard = 9;
        image->LineNslTable[70].Mode = c.VdsCode;
        image->LineSmsTable[70].Mode = c.SmsTrigger;
        image->LineVoiceTable[70].Mode = c.VoiceTrigger;
        line.Kind = c.LineFunction;
        EXPECT_EQ(LineInUse(*image, 70), c.InUse);
        StoreLineBoard(*image, 70, board);
        EXPECT_EQ(line.BoardSlot, c.InUse ? 5 : 0);
        EXPECT_EQ(line.BoardType, c.InUse ? 4 : 0);
        EXPECT_EQ(line.IndexInBoard, c.InUse ? 6 : 0);
    }
}

TEST(LineUse, WithVirtualLinesTheMessagesAreThoseOfTheMappedVirtualLine) {
    auto image = EmptyImage();
    image->SystemSettings.MeldgartLock = 1;
    // Line 40 has its own NSL code, but entry 40 is not its own with the option on.
    image->LineNslTable[40].Mode = 0x12;
    EXPECT_FALSE(LineInUse(*image, 40));

    // Reference 3 means virtual line entry 2. The line stays unused until that entry has a message
    // of its own.
    image->LineTable[40].Reference = 3;
    EXPECT_FALSE(LineInUse(*image, 40));
    image->LineSmsTable[2].Mode = 1;
    EXPECT_TRUE(LineInUse(*image, 40));
    StoreLineBoard(*image, 40, {2, 2, 4});
    EXPECT_EQ(image->LineTable[40].BoardSlot, 2);
    // Storing a board for a line that is used through its virtual line also marks that virtual
    // line as used.
    EXPECT_EQ(image->VirtualLineTable[2].InUse, 1);

    // A line function alone keeps the line in use and marks no virtual line.
    image->LineTable[41].Kind = 3;
    image->LineTable[41].Reference = 5;
    StoreLineBoard(*image, 41, {2, 2, 5});
    EXPECT_EQ(image->LineTable[41].IndexInBoard, 5);
    EXPECT_EQ(image->VirtualLineTable[4].InUse, 0);
}

TEST(LineUse, VirtualLineInUseGivesItsLinesTheBoardHoldingThem) {
    auto image = EmptyImage();
    image->SystemSettings.MeldgartLock = 1;
    image->BoardSlotTable[0].BoardType = 1;
    image->BoardSlotTable[1].BoardType = 11;
    BoardRangeTable ranges{};
    ranges[0] = {1, 1, 8, 1, 2};
    ranges[1] = {11, 9, 11, 3, 3};
    image->LineTable[2].Reference = 7;
    image->LineTable[9].Reference = 7;
    image->LineTable[10].Reference = 8;

    StoreVirtualLineBoards(*image, ranges, 7);
    EXPECT_EQ(image->LineTable[2].BoardSlot, 0) << "virtual line 7 is not in use yet";

    image->LineVoiceTable[6].Mode = 1;
    StoreVirtualLineBoards(*image, ranges, 7);
    const LineEntry& first = image->LineTable[2];
    EXPECT_EQ(first.BoardSlot, 0);
    EXPECT_EQ(first.BoardType, 1);
    EXPECT_EQ(first.IndexInBoard, 2);
    const LineEntry& second = image->LineTable[9];
    EXPECT_EQ(second.BoardSlot, 1);
    EXPECT_EQ(second.BoardType, 11);
    EXPECT_EQ(second.IndexInBoard, 1);
    EXPECT_EQ(image->LineTable[10].BoardType, 0) << "mapped to another virtual line";
}

TEST(LineUse, VirtualLineInUseByItsEntries) {
    auto image = EmptyImage();
    EXPECT_FALSE(VirtualLineInUse(*image, 1));
    image->LineNslTable[0].Mode = 0;
    EXPECT_TRUE(VirtualLineInUse(*image, 1));
    image->LineTable[31].Kind = 1;
    EXPECT_TRUE(VirtualLineInUse(*image, 32));
    // Virtual line numbers run from 1 to 32; numbers outside that range are reported as unused.
    EXPECT_FALSE(VirtualLineInUse(*image, 33));
    EXPECT_FALSE(VirtualLineInUse(*image, 0));
}

} // namespace
