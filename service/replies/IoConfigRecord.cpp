/*
 * Spreads the packed configuration bits into one bool per line or port; line index 10, for
 * example, is bit 2 of byte 2. Ports from 128 on come from separate blocks near the record's end.
 */
#include "service/replies/IoConfigRecord.h"

#include "service/replies/BitFields.h"

namespace ServiceReplies {

IoConfigRecord IoConfigRecord::Decode(std::span<const std::uint8_t> record) {
    const ReplyBytes r(record, Size);
    IoConfigRecord out;
    out.Length = {r.Received(), r.Short()};
    ReadBits(r, 1, out.LineConfigured, 0, 256);
    ReadBits(r, 33, out.PortConfigured, 0, 128);
    ReadBits(r, 105, out.PortConfigured, 128, 24);
    ReadBits(r, 49, out.PortSwitchable, 0, 128);
    ReadBits(r, 108, out.PortSwitchable, 128, 24);
    ReadBits(r, 67, out.VirtualLineConfigured, 0, 32);
    // Missing bytes read 0 here, which is not NoSwitchOff.
    out.SwitchOffDevice = r.U8(71);
    out.SwitchOffAddress = r.U8(72);
    ReadBits(r, 73, out.LineBlockingAllowed, 0, 256);
    return out;
}

} // namespace ServiceReplies
