/*
 * Checks the rules that tie lines, ports, areas and Wopan targets together. Each test builds only
 * the few entries its rule looks at, mostly in a cleared image, and then adds one condition at a
 * time so that the result flips at a known step. The checks only report, except for the tidying of
 * port area flags, which changes the image. Lines refer to their area through GroupKey, and ports
 * and arming lines hold one flag per area in a mask indexed by that number.
 */
#include "model/LineChecks.h"
#include "model/FieldText.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// No line defaults are applied, so each line starts with area 0 and no function. Tests must set
// every field their rule depends on.
std::unique_ptr<ConfigImage> EmptyImage() {
    auto image = std::make_unique<ConfigImage>();
    Clear(*image);
    return image;
}

TEST(LineChecksTest, WopanIdentifiersCoverTheirLineRanges) {
    struct Case {
        const char* Ids[4];
        bool Sixteen;
        int Line;
        bool Covered;
    };
    // The position of a filled identifier decides its range. With eight lines each, position 0
    // covers 1 to 8, position 1 covers 9 to 16, position 2 covers 17 to 24 and position 3 covers
    // 25 to 32. With the sixteen-line flag, position 0 covers 1 to 16 and position 1 covers 17 to
    // 32. The rows probe both sides of these limits.
    const Case cases[] = {
        {{"100001", "", "", ""}, false, 1, true},
        {{"100001", "", "", ""}, false, 8, true},
        {{"100001", "", "", ""}, false, 9, false},
        {{"100001", "", "", ""}, true, 16, true},
        {{"100001", "", "", ""}, true, 17, false},
        {{"", "100002", "", ""}, false, 9, true},
        {{"", "100002", "", ""}, false, 8, false},
        {{"", "100002", "", ""}, true, 32, true},
        {{"", "", "100003", ""}, false, 24, true},
        {{"", "", "", "100004"}, false, 25, true},
        {{"", "", "", "100004"}, false, 24, false},
        {{"", "", "", ""}, false, 1, false},
        // Only whole numbers match: 1 does not cover 11.
        {{"", "", "100003", ""}, false, 1, false},
    };
    for (const Case& c : cases) {
        NslTargetEntry target{};
        target.TargetKind = NslKindWopan;
        target.KindOneFlags[KindOneWopan16Lines] = c.Sixteen ? 1 : 0;
        for (int id = 0; id < 4; ++id) {
            SetText(target.Identifier[id], c.Ids[id]);
        }
        EXPECT_EQ(LineChecks::WopanCoversLine(target, c.Line), c.Covered)
            << c.Line << " sixteen " << c.Sixteen << " " << LineChecks::WopanLineList(target);
    }
}

TEST(LineChecksTest, WopanCodesAreSearchedAsParts) {
    struct Case {
        const char* Code;
        bool Typing;
        bool Target;
    };
    // A part of a listed code is enough, so "4" passes both checks while "49" passes neither. "F"
    // and "FF" pass only while typing, so a code accepted during entry still needs the target
    // check.
    const Case cases[] = {
        {"4", true, true},  {"40", true, true}, {"49", false, false}, {"FF", true, false},
        {"71", true, true}, {"78", true, true}, {"10", false, false}, {"F", true, false},
        {"", true, true},   {"48", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineChecks::WopanCodeWhileTyping(c.Code), c.Typing) << c.Code;
        EXPECT_EQ(LineChecks::WopanCodeForTarget(c.Code), c.Target) << c.Code;
    }
}

TEST(LineChecksTest, SecurityPortsKeepOnlyAreasWithTheirLines) {
    for (const bool areaOption : {true, false}) {
        auto image = EmptyImage();
        LineEntry& release = image->LineTable[10];
        // Area 3 has a line with the release flag and area 5 has a line with a function, so each
        // area can satisfy only one of the two port functions.
        release.GroupKey = 3;
        release.FlagC = 1;
        LineEntry& arming = image->LineTable[20];
        arming.GroupKey = 5;
        arming.Kind = 4;
        PortEntry& ready = image->PortTable[0];
        ready.Function = 4;
        PortEntry& arm = image->PortTable[1];
        arm.Function = 3;
        PortEntry& other = image->PortTable[2];
        other.Function = 1;
        for (PortEntry* port : {&ready, &arm, &other}) {
            // All three ports start with areas 0, 3 and 5 set, so each 0 in the strings below is a
            // flag the tidying removed.
            port->Mask[0] = port->Mask[3] = port->Mask[5] = 1;
        }
        LineChecks::TidyPortAreaFlags(*image, areaOption);
        // The string lists areas 0, 3 and 5 in that order: "010" means only area 3 is left. With
        // the option off, area 0 survives although no line supports it.
        const auto flags = [](const PortEntry& port) {
            return std::to_string(port.Mask[0]) + std::to_string(port.Mask[3]) + std::to_string(port.Mask[5]);
        };
        // Lines of the cleared image have area 0 and no arm release or function.
        EXPECT_EQ(flags(ready), areaOption ? "010" : "110") << areaOption;
        EXPECT_EQ(flags(arm), areaOption ? "001" : "101") << areaOption;
        EXPECT_EQ(flags(other), "111") << areaOption;
    }
}

TEST(LineChecksTest, MutualArmingNamesTheFirstPair) {
    auto image = EmptyImage();
    EXPECT_FALSE(LineChecks::FindMutualArming(*image));
    LineEntry& one = image->LineTable[4];
    one.Kind = 2;
    one.GroupKey = 1;
    // KindMask is indexed by the area acted on, so this line of area 1 acts on area 2. The pair is
    // complete once the line of area 2 has flag 1 set.
    one.KindMask[2] = 1;
    LineEntry& two = image->LineTable[9];
    two.Kind = 2;
    two.GroupKey = 2;
    EXPECT_FALSE(LineChecks::FindMutualArming(*image)); // only one acts on the other
    two.KindMask[1] = 1;
    const auto pair = LineChecks::FindMutualArming(*image);
    // The assertion stops the test before an empty result is dereferenced. The pair holds areas 1
    // and 2, not the line indexes 4 and 9.
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->First, 1);
    EXPECT_EQ(pair->Second, 2);
}

TEST(LineChecksTest, VirtualLineAreaClashNeedsAnArmingLineOfThatArea) {
    auto image = EmptyImage();
    image->VirtualLineTable[4].Mode = 5;
    LineEntry& line = image->LineTable[39];
    // References count from one, so 5 points to virtual line entry 4.
    line.Reference = 5;
    EXPECT_FALSE(LineChecks::VirtualLineAreaClash(*image, 3, 5));
    line.Kind = 2;
    EXPECT_TRUE(LineChecks::VirtualLineAreaClash(*image, 3, 5));
    EXPECT_FALSE(LineChecks::VirtualLineAreaClash(*image, 3, 4));
    // The virtual line's own entry does not count.
    EXPECT_FALSE(LineChecks::VirtualLineAreaClash(*image, 40, 5));
    line.Reference = 40; // no virtual line of that number
    EXPECT_FALSE(LineChecks::VirtualLineAreaClash(*image, 3, 5));
}

} // namespace
