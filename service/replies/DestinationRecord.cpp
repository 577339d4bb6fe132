/*
 * Decodes a destination from fixed offsets; in a short reply the missing texts come out empty and
 * a missing number reads 0, not NoDestination.
 */
#include "service/replies/DestinationRecord.h"

namespace ServiceReplies {

DestinationRecord DestinationRecord::Decode(std::span<const std::uint8_t> record) {
    constexpr std::size_t FieldWidth = 21;
    constexpr std::size_t FirstCallNumber = 24;
    const ReplyBytes r(record, Size);
    DestinationRecord out;
    out.Length = {r.Received(), r.Short()};
    out.ViaPath2 = r.Bit(1, 7);
    out.Number = r.U8(2);
    out.Name = r.Text(3, FieldWidth);
    for (std::size_t i = 0; i < out.CallNumbers.size(); ++i) {
        // The fourth number starts at 24 + 3 * 21 = 87 and ends at the record's last byte, 107.
        out.CallNumbers[i] = r.Text(FirstCallNumber + i * FieldWidth, FieldWidth);
    }
    return out;
}

} // namespace ServiceReplies
