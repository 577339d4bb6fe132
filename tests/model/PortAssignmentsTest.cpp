/*
 * Checks how a port record is claimed for a line, freed again, located in the port table and
 * protected from use by two lines. Claiming writes the line's board data and derives the role from
 * line function and assignment; freeing clears nearly all of it. An index is computed from the
 * board ranges, with -1 for a port that does not exist. A port counts as taken only through
 * another line's assignment that is switched on.
 */
#include "model/PortAssignments.h"
#include "model/FieldText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

std::unique_ptr<ConfigImage> EmptyImage() {
    auto image = std::make_unique<ConfigImage>();
    Clear(*image);
    return image;
}

// The fields hold values that no claim in these tests writes, so leftovers stand out. PortNumber
// 17, LineCode 6 and Time 33 are the ones later checked for being kept.
PortEntry UsedPort() {
    PortEntry port{};
    port.PortNumber = 17;
    SetText(port.Text, "Alt");
    port.BoardSlot = 9;
    port.IndexInBoard = 9;
    port.BoardType = 9;
    port.Nibble = 9;
    port.FlagA = 1;
    port.Function = 9;
    port.LineKind = 9;
    port.Assigned = 1;
    port.LineCode = 6;
    port.Time = 33;
    return port;
}

// Role of the port by line function and assignment; -1: the record keeps its role.
struct RoleCase {
    int LineFunction;
    int Assignment;
    int Role;
};

// Functions 1, 3 and 5 give one role whatever the assignment. Functions 2 and 4 depend on it and
// share role 8 for the third assignment. Function 2 with the second assignment leaves the old role
// in place.
const RoleCase RoleCases[] = {
    {1, FirstAssignment, 3},   {1, SecondAssignment, 3}, {1, ThirdAssignment, 3},  {2, FirstAssignment, 7},
    {2, SecondAssignment, -1}, {2, ThirdAssignment, 8},  {3, FirstAssignment, 4},  {3, SecondAssignment, 4},
    {3, ThirdAssignment, 4},   {4, FirstAssignment, 1},  {4, SecondAssignment, 2}, {4, ThirdAssignment, 8},
    {5, FirstAssignment, 5},   {5, SecondAssignment, 5}, {5, ThirdAssignment, 5},
};

TEST(PortClaim, WritesTheRecordWithTheRoleOfFunctionAndAssignment) {
    for (const RoleCase& c : RoleCases) {
        SCOPED_TRACE(::testing::Message()
                     << "function " << c.LineFunction << ", assignment " << c.Assignment);
        PortEntry port = UsedPort();
        ClaimPortRecord(port, {"Tor Nord", 4, 2, 12, 7, 0, c.LineFunction, c.Assignment});
        EXPECT_EQ(port.PortNumber, 17);
        EXPECT_EQ(std::string(TextOf(port.Text)), "Tor Nord");
        EXPECT_EQ(port.BoardSlot, 4);
        EXPECT_EQ(port.IndexInBoard, 2);
        EXPECT_EQ(port.BoardType, 12);
        EXPECT_EQ(port.Nibble, 7);
        EXPECT_EQ(port.FlagA, 0);
        // Function becomes 1 for every claim, while the line's own function goes into LineKind.
        EXPECT_EQ(port.Function, 1);
        EXPECT_EQ(port.LineKind, c.LineFunction);
        EXPECT_EQ(port.Assigned, 1);
        EXPECT_EQ(port.LineCode, c.Role < 0 ? 6 : c.Role);
        EXPECT_EQ(port.Time, 33);
    }
}

TEST(PortClaim, NameIsCutToTwentyCharacters) {
    PortEntry port{};
    ClaimPortRecord(port, {"123456789012345678901234", 0, 0, 1, 0, 1, 1, FirstAssignment});
    EXPECT_EQ(std::string(TextOf(port.Text)), "12345678901234567890");
}

TEST(PortClaim, FreeingKeepsOnlyTheOwnIndexAndTheFunctionSettings) {
    PortEntry port = UsedPort();
    FreePortRecord(port);
    // Everything not set here must be zero. The byte comparison covers the whole record, so a
    // field the freeing forgets makes it fail.
    PortEntry expected{};
    expected.PortNumber = 17;
    expected.Time = 33;
    EXPECT_EQ(std::memcmp(&port, &expected, sizeof port), 0);
}

TEST(PortRecords, IndexIsTheSlotsFirstPortPlusThePortNumber) {
    BoardRangeTable ranges{};
    ranges[0] = {1, 1, 8, 1, 2};
    ranges[3] = {2, 20, 34, 12, 19};
    ranges[15] = {2, 240, 254, 150, 152};
    EXPECT_EQ(PortRecordIndex(ranges, 0, 0), 0);
    // First ports count from one, so slot 3 with first port 12 gives 12 - 1 + 0 = 11, and its port
    // 5 gives 16.
    EXPECT_EQ(PortRecordIndex(ranges, 3, 0), 11);
    EXPECT_EQ(PortRecordIndex(ranges, 3, 5), 16);
    EXPECT_EQ(PortRecordIndex(ranges, 15, 2), 151);
    EXPECT_EQ(PortRecordIndex(ranges, 15, 3), -1) << "beyond the table";
    EXPECT_EQ(PortRecordIndex(ranges, 5, 0), -1) << "slot without ports";
    EXPECT_EQ(PortRecordIndex(ranges, 16, 0), -1);
    EXPECT_EQ(PortRecordIndex(ranges, 0, -1), -1);
}

TEST(PortRecords, OnlyAssignmentsInUseOfOtherLinesHoldAPort) {
    auto image = EmptyImage();
    // Every unused assignment of the image is slot 0, port 0.
    EXPECT_FALSE(PortUsedByOtherLine(*image, 3, 0, 0));

    // The values are the On flag, the slot and the port, so this is slot 2, port 5. The line
    // passed to the check is skipped, since a line may keep its own port.
    image->LineTable[3].Out1 = {1, 2, 5, 0};
    EXPECT_FALSE(PortUsedByOtherLine(*image, 3, 2, 5)) << "the line's own use does not count";
    image->LineTable[200].Out3 = {1, 2, 5, 0};
    EXPECT_TRUE(PortUsedByOtherLine(*image, 3, 2, 5));
    EXPECT_FALSE(PortUsedByOtherLine(*image, 3, 2, 4));
    image->LineTable[200].Out3.On = 0;
    EXPECT_FALSE(PortUsedByOtherLine(*image, 3, 2, 5));
}

TEST(PortRecords, AssignmentsAreNumberedOneZeroTwo) {
    LineEntry line{};
    // Comparing addresses proves that the line's own member is returned and not a copy, so writing
    // through the result changes the line.
    EXPECT_EQ(&Assignment(line, FirstAssignment), &line.Out1);
    EXPECT_EQ(&Assignment(line, SecondAssignment), &line.Out2);
    EXPECT_EQ(&Assignment(line, ThirdAssignment), &line.Out3);
}

} // namespace
