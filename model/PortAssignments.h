#pragma once

#include "model/BoardRange.h"
#include "model/ConfigImage.h"

#include <string>

// The board ports a line's security function switches: the line's three assignments (Out1-Out3) and
// the port records they claim in the PortTable.

// Assignments as the security sub-page and the port picker number them.
inline constexpr int FirstAssignment = 1;
inline constexpr int SecondAssignment = 0;
inline constexpr int ThirdAssignment = 2;

// Assignment 1 (first), 0 (second) or 2 (third) of the line.
OutputGroup& Assignment(LineEntry& line, int assignment);
const OutputGroup& Assignment(const LineEntry& line, int assignment);

// PortTable index of port `port` (from 0) of the board in `slot`; -1 when the slot has no first port or
// the record lies outside the table.
int PortRecordIndex(const BoardRangeTable& ranges, int slot, int port);

// Some line other than `line` has an assignment in use on that slot and port.
bool PortUsedByOtherLine(const ConfigImage& image, int line, int slot, int port);

// What a line writes into the record of a port it claims.
struct PortClaim {
    std::string Name; // Windows-1252, at most 20 characters
    int Slot = 0;
    int Port = 0; // from 0
    int BoardTypeCode = 0;
    int Area = 0;
    int Inverted = 0;
    int LineFunction = 0; // 1..5
    int Assignment = FirstAssignment;
};

// Claims the record for the line function's role of the assignment; the arming function's second
// assignment keeps the record's role.
void ClaimPortRecord(PortEntry& port, const PortClaim& claim);

// Empties the name and zeroes the words from the board slot to the role; the own index stays.
void FreePortRecord(PortEntry& port);
