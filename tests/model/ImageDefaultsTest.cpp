/*
 * Checks the default values written into a configuration image. Every test takes its image from
 * one helper that has already applied the line defaults, then calls one or more default writers
 * and reads back sample rows. Where a writer has to clear or spare something, the rows are first
 * filled with values that differ from the defaults, so an untouched row can be told from a reset
 * one. Board range entries hold a type code, first and last line, and first and last port, all
 * counted from one, while the image tables are indexed from zero.
 */
#include "model/ImageDefaults.h"

#include "model/FieldText.h"

#include <gtest/gtest.h>

#include <vector>

#include <memory>

namespace {

// The caller owns the image. Tests that expect zero delays or empty texts in rows no writer has
// touched depend on the state left here.
std::unique_ptr<ConfigImage> FreshImage(bool specialMode = false) {
    auto image = std::make_unique<ConfigImage>();
    SetLineDefaults(*image, specialMode);
    return image;
}

TEST(ImageDefaults, FreshLines) {
    for (const bool special : {false, true}) {
        const auto image = FreshImage(special);
        const LineEntry& line = image->LineTable[37];
        // Address equals the table index, so row 37 holds 37 and not 38.
        EXPECT_EQ(line.Address, 37);
        EXPECT_EQ(line.Kind1Value, 15);
        EXPECT_EQ(line.Kind4Flag, 1);
        EXPECT_EQ(line.Kind5Flag, 1);
        EXPECT_EQ(line.Active, special ? 0 : 1);
        EXPECT_EQ(image->LineNslTable[37].Mode, 255);
        EXPECT_EQ(image->LineNslTable[37].NakFlag, 1);
    }
}

// Marks the message entries of every line as used, so a reset shows which it touched.
void UseAllMessageEntries(ConfigImage& image) {
    // None of these values is a default: a reset puts the NSL Mode back to 255, Target[11] to 0
    // and the SMS and voice texts to empty.
    for (std::size_t i = 0; i < LineCount; ++i) {
        image.LineNslTable[i].Mode = 4;
        image.LineNslTable[i].Target[11] = 3;
        image.LineSmsTable[i].Mode = 2;
        SetText(image.LineSmsTable[i].Text, "sms");
        image.LineVoiceTable[i].Mode = 1;
        SetText(image.LineVoiceTable[i].Announcement, "ansage");
    }
}

TEST(ImageDefaults, ResetKeepsTheVirtualLinesMessagesUnlessItStartsAtZero) {
    struct Case {
        int First;
        int FirstPort;
        bool KeepsFirst32;
    };
    for (const Case c : {Case{0, 0, false}, Case{8, 2, true}, Case{0, 2, true}}) {
        SCOPED_TRACE(c.First * 1000 + c.FirstPort);
        auto image = FreshImage();
        image->SystemSettings.MeldgartLock = 1;
        UseAllMessageEntries(*image);
        OptionBlock options{};
        options.FeatureBits = 0x01;
        // The 11 and 22 in the braces are the values that must arrive in ZajA and ZajB of each
        // reset line sampled below.
        ResetLinesFrom(*image, options, {false, 11, 22}, c.First, c.FirstPort);
        // Entries 31 and 32 sit on either side of the limit: 31 is the last one that can be kept,
        // and 32 is reset in all three cases.
        EXPECT_EQ(image->LineNslTable[31].Mode, c.KeepsFirst32 ? 4 : 255);
        EXPECT_EQ(image->LineNslTable[32].Mode, 255);
        EXPECT_EQ(image->LineNslTable[32].Feature0, 1);
        EXPECT_EQ(image->LineNslTable[32].Target[11], 0);
        EXPECT_EQ(image->LineSmsTable[32].FlagA, 1);
        EXPECT_EQ(TextOf(image->LineSmsTable[32].Text), "");
        EXPECT_EQ(TextOf(image->LineVoiceTable[32].Announcement), "");
        EXPECT_EQ(image->LineTable[40].ZajA, 11);
        EXPECT_EQ(image->LineTable[40].ZajB, 22);
    }
}

TEST(ImageDefaults, ResetSparesTheSixteenthLineAndNinthAndTenthPortOfCodeTwoWhileAnAreaWordIsSet) {
    for (const bool areaWord : {true, false}) {
        SCOPED_TRACE(areaWord);
        auto image = FreshImage();
        // The area word is set in slot 4, but the line and ports below are given no slot. What
        // spares them is their type code 2 and their position on the board.
        image->BoardSlotTable[4].Option8 = areaWord ? 1 : 0;
        LineEntry& line = image->LineTable[100];
        line.BoardType = 2;
        // Positions count from zero, so 15 is the sixteenth line, and 8 and 9 below are the ninth
        // and tenth ports.
        line.IndexInBoard = 15;
        SetText(line.Text, "Linie 16");
        // Port 7 is the control: it has the same type code but must lose its text in both runs.
        for (const int index : {8, 9, 7}) {
            PortEntry& port = image->PortTable[50 + index];
            port.BoardType = 2;
            port.IndexInBoard = index;
            SetText(port.Text, "Port");
        }
        ResetLinesFrom(*image, {}, {}, 0, 0);
        EXPECT_EQ(TextOf(image->LineTable[100].Text), areaWord ? "Linie 16" : "");
        EXPECT_EQ(TextOf(image->PortTable[58].Text), areaWord ? "Port" : "");
        EXPECT_EQ(TextOf(image->PortTable[59].Text), areaWord ? "Port" : "");
        EXPECT_EQ(TextOf(image->PortTable[57].Text), "");
    }
}

TEST(ImageDefaults, LineGroupCountRoundsUp) {
    const auto image = FreshImage();
    BoardRangeTable boards{};
    boards[0] = {1, 1, 8, 1, 2};
    boards[1] = {2, 9, 33, 3, 12};
    // The highest line is 33, which gives four full groups of eight and one line over, hence 5.
    EXPECT_EQ(GetLineGroupCount(*image, boards), 5);
    image->SystemFlagsTail.PanelInterface = 3;
    EXPECT_EQ(GetLineGroupCount(*image, boards), 10);
    image->SystemSettings.MeldgartLock = 1;
    // PanelInterface is still 3 here, so the lock takes precedence: the count no longer follows
    // the boards but the 32 virtual lines, 32 / 8 = 4.
    EXPECT_EQ(GetLineGroupCount(*image, boards), 4);
}

// The last two texts carry a leading number, once with a colon and once without. The line tests
// expect both without it, as "Einbruch" and "Ueberfall". The second text is longer than a port
// text can hold, for the cutting test.
BoardDefaultTexts Texts() {
    return {"Stoerung", "Quittung mit einem sehr langen Text", "Fernschalten", "3: Einbruch", "13 Ueberfall"};
}

TEST(ImageDefaults, SecondDavBoardGetsOwnLineNumbersEightAndNine) {
    auto image = FreshImage();
    BoardRangeTable boards{};
    boards[0] = {1, 1, 8, 1, 2};
    boards[1] = {3, 9, 10, 3, 5};
    boards[2] = {3, 11, 12, 6, 8};
    SetDavLineDefaults(*image, boards, Texts(), 1);
    SetDavLineDefaults(*image, boards, Texts(), 2);
    EXPECT_EQ(image->LineTable[8].Address, 2);
    EXPECT_EQ(image->LineTable[9].Address, 6);
    EXPECT_EQ(image->LineTable[10].Address, 8);
    EXPECT_EQ(image->LineTable[11].Address, 9);
    EXPECT_EQ(TextOf(image->LineTable[10].Text), "Einbruch");
    EXPECT_EQ(TextOf(image->LineTable[11].Text), "Ueberfall");
}

TEST(ImageDefaults, BoardLineDefaultsTouchOnlyFreeLines) {
    auto image = FreshImage();
    BoardRangeTable boards{};
    boards[3] = {12, 20, 28, 10, 12};
    // Any Mode other than 255 marks the line as used. Index 22 is 19 + 3, the fourth line of a
    // board whose first line, number 20, has index 19.
    image->LineNslTable[22].Mode = 1; // line 4 of the board is in use
    SetMiw3LineDefaults(*image, boards, Texts(), 3);
    // Offsets 0 and 6 from the first line take the first text, offset 1 the second, and offsets 2
    // and 8 stay empty. Offset 3 stays empty because it is in use.
    EXPECT_EQ(TextOf(image->LineTable[19].Text), "Einbruch");
    EXPECT_EQ(TextOf(image->LineTable[20].Text), "Ueberfall");
    EXPECT_EQ(TextOf(image->LineTable[21].Text), "");
    EXPECT_EQ(TextOf(image->LineTable[22].Text), "");
    EXPECT_EQ(TextOf(image->LineTable[25].Text), "Einbruch");
    EXPECT_EQ(TextOf(image->LineTable[27].Text), "");
}

TEST(ImageDefaults, PortDefaultsCutTheirTextsToTwentyCharacters) {
    auto image = FreshImage();
    BoardRangeTable boards{};
    boards[2] = {12, 20, 28, 10, 12};
    SetMiw3PortDefaults(*image, boards, Texts(), 2);
    // Ports 10 to 12 of the range are indexes 9 to 11. PortNumber stores the table index, while
    // IndexInBoard restarts at 0 for the board.
    for (int i = 9; i < 12; ++i) {
        const PortEntry& port = image->PortTable[i];
        EXPECT_EQ(TextOf(port.Text), "Quittung mit einem s");
        EXPECT_EQ(port.PortNumber, i);
        EXPECT_EQ(port.BoardSlot, 2);
        EXPECT_EQ(port.BoardType, 12);
        EXPECT_EQ(port.IndexInBoard, i - 9);
        EXPECT_EQ(port.Assigned, 1);
        EXPECT_EQ(port.Function, 7);
    }
    // This runs on the same range, so the port at index 10 shows the earlier text being replaced.
    // Indexes 10 and 12 are offsets 1 and 3 from the first port.
    SetZajPortDefaults(*image, boards, Texts(), 2);
    EXPECT_EQ(TextOf(image->PortTable[10].Text), "Stoerung (ST)");
    EXPECT_EQ(TextOf(image->PortTable[12].Text), "Fernschalten (F2)");
}

TEST(ImageDefaults, SystemMessageDefaultsByChannel) {
    auto image = FreshImage();
    OptionBlock options{};
    options.FeatureBits = 0x01;
    // Rows 0-6: Weg1, Weg2, Lan2, mains, battery, S1, sabotage; only mains, battery and S1 have a delay.
    const std::vector<std::int32_t> delays{0, 0, 0, 60, 15, 5, 0};
    const std::vector<std::int32_t> none(7, 0);
    // Comparing whole vectors checks the length as well, so each record must have exactly seven
    // delays.
    const auto delaysOf = [](const auto& record) {
        return std::vector<std::int32_t>(std::begin(record.EventDelay), std::end(record.EventDelay));
    };
    // Only the SMS records may change here. The NSL and voice records must keep their zeros until
    // the call for all channels.
    SetSystemMessageDefaults(*image, options, SmsChannel);
    for (std::size_t set = 0; set < SysMsgCount; ++set) {
        EXPECT_EQ(delaysOf(image->SysMsgSmsTable[set]), delays);
        EXPECT_EQ(delaysOf(image->SysMsgNslTable[set]), none);
        EXPECT_EQ(delaysOf(image->SysMsgVoiceTable[set]), none);
    }
    SetSystemMessageDefaults(*image, options, AllChannels);
    EXPECT_EQ(image->SysMsgNslTable[3].Feature0, 1);
    EXPECT_EQ(image->SysMsgNslTable[3].MessageCode[0], 58);
    EXPECT_EQ(image->SysMsgNslTable[3].MessageCode[9], 35);
    EXPECT_EQ(delaysOf(image->SysMsgNslTable[0]), delays);
    EXPECT_EQ(delaysOf(image->SysMsgVoiceTable[3]), delays);
}

TEST(ImageDefaults, TargetDefaultsFollowSubTypeAndDeviceFamily) {
    // Family 3 is the one that turns LinkOption off; the remaining expectations hold for both
    // families.
    for (const int family : {1, 3}) {
        auto image = FreshImage();
        image->SystemTypeWords.ConfigSubType = 3;
        OptionBlock options{};
        options.DeviceFamily = family;
        SetTargetDefaults(*image, options);
        EXPECT_EQ(image->NslTargetTable[1].TargetKind, 3);
        EXPECT_EQ(image->NslTargetTable[2].TargetKind, 0);
        EXPECT_EQ(image->NslTargetTable[7].LinkOption, family == 3 ? 0 : 1);
        EXPECT_EQ(image->NslTargetTable[7].IpTiming3, 64800);
        EXPECT_EQ(image->NslTargetTable[7].TrustCentre[3].TcValue2, 15);
        EXPECT_EQ(image->VoiceTargetTable[31].Repeat, 30);
    }
}

TEST(ImageDefaults, EnableFlagsAndRoutineCalls) {
    auto image = FreshImage();
    OptionBlock options{};
    SetRoutineCallDefaults(*image, options);
    EXPECT_EQ(image->RoutineNslTable[2].Weekdays[6], 1);
    EXPECT_EQ(image->RoutineTwoWayRecord.Feature0, 0);
    // Setting Alternating by hand shows that the enable defaults clear it again while switching
    // Feature0 on.
    image->RoutineNslTable[2].Alternating = 1;
    SetEnableFlagDefaults(*image);
    EXPECT_EQ(image->RoutineNslTable[2].Feature0, 1);
    EXPECT_EQ(image->RoutineNslTable[2].Alternating, 0);
    EXPECT_EQ(image->RoutineTwoWayRecord.Feature0, 1);
    EXPECT_EQ(image->LineNslTable[255].Feature0, 1);
    EXPECT_EQ(image->SysMsgNslTable[0].Feature0, 1);
}

} // namespace
