/*
 * Turns the packed device state into arrays indexed by line, port or area. Bytes absent from a
 * short reply read as 0 or false, so Length must be consulted before a false is taken as a
 * reported state.
 */
#include "service/replies/IoStatusRecord.h"

#include "service/replies/BitFields.h"

namespace ServiceReplies {

IoStatusRecord IoStatusRecord::Decode(std::span<const std::uint8_t> record) {
    const ReplyBytes r(record, Size);
    IoStatusRecord out;
    out.Length = {r.Received(), r.Short()};
    ReadBits(r, 1, out.LineState, 0, 256);
    ReadBits(r, 33, out.PortState, 0, 128);
    ReadBits(r, 192, out.PortState, 128, 24);
    out.Port4State = r.Bit(49, 0);
    out.Port3State = r.Bit(49, 1);
    out.Port4Inverted = r.Bit(49, 4);
    out.Port3Inverted = r.Bit(49, 5);
    ReadBits(r, 50, out.VirtualLineState, 0, 32);
    ReadBits(r, 54, out.LineState2, 0, 256);
    for (std::size_t j = 0; j < out.AreaSwitchingLine.size(); ++j) {
        // Two bytes per area: area 15 is read from 116 and 117, just before the first mask.
        out.AreaSwitchingLine[j] = r.U16(86 + 2 * j);
    }
    out.AreaMask1 = r.U16(118);
    out.AreaMask2 = r.U16(120);
    out.AreaMask3 = r.U16(122);
    ReadBits(r, 126, out.AreaSwitchingLineFlags, 0, 256);
    out.Sabotage = r.U16(158);
    ReadBits(r, 160, out.LineBlocked, 0, 256);
    // Unlike PortState, all 152 bits lie in one run of 19 bytes.
    ReadBits(r, 195, out.PortInverted, 0, 152);
    return out;
}

} // namespace ServiceReplies
