/*
 * Connects a line's three output assignments with the port records they claim. Assignment numbers
 * are turned into positions 0 to 2, which select both the line's output group and the port's role.
 * Claiming and freeing change only the port record; the line's own output group has to be updated
 * separately.
 */
#include "model/PortAssignments.h"

#include "model/FieldText.h"

#include <array>
#include <cstddef>

namespace {

// Lies outside the roles of the table, so it can mark an entry that writes none.
constexpr int KeepRole = -1;

// Port role by line function 1-5 and assignment (first, second, third).
constexpr std::array<std::array<int, 3>, 5> RoleTable{{
    {3, 3, 3},        // remote release: acknowledge
    {7, KeepRole, 8}, // arming: acknowledge, -, arming
    {4, 4, 4},        // switching port
    {1, 2, 8},        // block lock: acknowledge, release, arming
    {5, 5, 5},        // hold-up: acknowledge
}};

// 0, 1, 2 for the first, second and third assignment.
std::size_t Order(int assignment) {
    // The numbering is not in order: 1 is first, 0 second and 2 third. Any other number counts as
    // the first.
    switch (assignment) {
    case SecondAssignment:
        return 1;
    case ThirdAssignment:
        return 2;
    default:
        return 0;
    }
}

// Line function 2 with assignment 2 reads row 1, column 2 and gives role 8. A function outside 1-5
// keeps the role.
int RoleOf(int lineFunction, int assignment) {
    if (lineFunction < 1 || lineFunction > static_cast<int>(RoleTable.size())) {
        return KeepRole;
    }
    return RoleTable[static_cast<std::size_t>(lineFunction - 1)][Order(assignment)];
}

} // namespace

OutputGroup& Assignment(LineEntry& line, int assignment) {
    OutputGroup* groups[] = {&line.Out1, &line.Out2, &line.Out3};
    return *groups[Order(assignment)];
}

const OutputGroup& Assignment(const LineEntry& line, int assignment) {
    // The cast only reuses the lookup; nothing is written, and the result is const again.
    return Assignment(const_cast<LineEntry&>(line), assignment);
}

int PortRecordIndex(const BoardRangeTable& ranges, int slot, int port) {
    if (slot < 0 || slot >= static_cast<int>(ranges.size()) || port < 0) {
        return -1;
    }
    // FirstPort counts from 1, with 0 for none: first port 9 and port 2 give index 10.
    const int first = ranges[static_cast<std::size_t>(slot)].FirstPort;
    const int index = first - 1 + port;
    return first > 0 && index < static_cast<int>(PortCount) ? index : -1;
}

bool PortUsedByOtherLine(const ConfigImage& image, int line, int slot, int port) {
    for (int other = 0; other < static_cast<int>(LineCount); ++other) {
        if (other == line) {
            continue;
        }
        const LineEntry& record = image.LineTable[static_cast<std::size_t>(other)];
        for (const OutputGroup* group : {&record.Out1, &record.Out2, &record.Out3}) {
            // The On test comes first because an unused group holding zeros would otherwise match
            // port 0 of slot 0.
            if (group->On != 0 && group->Slot == slot && group->Port == port) {
                return true;
            }
        }
    }
    return false;
}

void ClaimPortRecord(PortEntry& port, const PortClaim& claim) {
    SetText(port.Text, claim.Name);
    port.BoardSlot = claim.Slot;
    port.IndexInBoard = claim.Port;
    port.BoardType = claim.BoardTypeCode;
    port.Nibble = claim.Area;
    port.FlagA = claim.Inverted;
    port.Function = 1;
    port.LineKind = claim.LineFunction;
    port.Assigned = 1;
    // When the role is kept, LineCode retains what the record held before, which is 0 after
    // FreePortRecord.
    if (const int role = RoleOf(claim.LineFunction, claim.Assignment); role != KeepRole) {
        port.LineCode = role;
    }
}

void FreePortRecord(PortEntry& port) {
    ClearText(port.Text);
    port.BoardSlot = 0;
    port.IndexInBoard = 0;
    port.BoardType = 0;
    port.Nibble = 0;
    port.FlagA = 0;
    port.Function = 0;
    port.LineKind = 0;
    port.Assigned = 0;
    port.LineCode = 0;
}
