/*
 * Unpacks area numbers, two to a byte, into one array per kind of input or output.
 */
#include "service/replies/IoAreaRecord.h"

#include "service/replies/BitFields.h"

namespace ServiceReplies {

IoAreaRecord IoAreaRecord::Decode(std::span<const std::uint8_t> record) {
    const ReplyBytes r(record, Size);
    IoAreaRecord out;
    out.Length = {r.Received(), r.Short()};
    ReadNibbles(r, 1, out.LineAreas, 0, 256);
    ReadNibbles(r, 129, out.PortAreas, 0, 128);
    // Ports from 128 on sit behind the virtual lines: port 129 is the high nibble of byte 209.
    ReadNibbles(r, 209, out.PortAreas, 128, 24);
    ReadNibbles(r, 193, out.VirtualLineAreas, 0, 32);
    return out;
}

} // namespace ServiceReplies
