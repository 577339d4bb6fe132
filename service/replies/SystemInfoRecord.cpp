/*
 * Decodes the device's identity, clock and slot equipment from fixed offsets.
 */
#include "service/replies/SystemInfoRecord.h"

namespace ServiceReplies {

SystemInfoRecord SystemInfoRecord::Decode(std::span<const std::uint8_t> record) {
    const ReplyBytes r(record, Size);
    SystemInfoRecord out;
    out.Length = {r.Received(), r.Short()};
    out.Valid = r.Bit(1, 0);
    out.Maintenance = r.Bit(1, 1);
    out.DeviceClock = r.U32(3);
    // A name filling all 40 bytes needs no NUL; reading stops before the note at byte 47.
    out.CustomerName = r.Text(7, 40);
    out.ConfigurationNote = r.Text(47, 20);
    out.SerialNumber = r.Text(67, 9);
    out.PanelVariant = r.U8(76);
    out.SlotBoardTypes = r.Array<16>(77);
    // Two bytes give 16 bits, as many as there are entries in SlotBoardTypes.
    out.InactiveSlotMask = r.U16(93);
    out.SecondPanelVariant = r.U8(95);
    return out;
}

} // namespace ServiceReplies
