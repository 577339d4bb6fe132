/*
 * Picks the interface state out of fixed offsets, keeping address bytes in record order.
 */
#include "service/replies/IpDeviceStatusRecord.h"

namespace ServiceReplies {

IpDeviceStatusRecord IpDeviceStatusRecord::Decode(std::span<const std::uint8_t> record) {
    const ReplyBytes r(record, Size);
    IpDeviceStatusRecord out;
    out.Length = {r.Received(), r.Short()};
    out.Interface = r.U8(1);
    out.Dhcp = r.Bit(5, 0);
    out.LinkUp = r.Bit(6, 7);
    out.IpAddress = r.Array<4>(9);
    out.SubnetMask = r.Array<4>(13);
    out.Gateway = r.Array<4>(17);
    out.MacAddress = r.Array<6>(37);
    // This is the record's last byte, so any short reply reads as no fault.
    out.Fault = r.Bit(46, 7);
    return out;
}

} // namespace ServiceReplies
