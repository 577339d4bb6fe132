/*
 * Reduces a text of option digits to flags, each true for a digit from 1 to 9; characters missing
 * from a short text count as off.
 */
#include "service/replies/OptionTextRecord.h"

namespace ServiceReplies {

namespace {

// A digit other than '0'; no digit counts as 0.
bool On(const ReplyBytes& r, std::size_t at) {
    const std::uint8_t c = r.U8(at);
    return c > '0' && c <= '9';
}

} // namespace

OptionTextRecord OptionTextRecord::Decode(std::span<const std::uint8_t> data) {
    const ReplyBytes r(data, Size);
    OptionTextRecord out;
    out.Length = {r.Received(), r.Short()};
    out.NslChannel = On(r, 2);
    out.VoiceChannel = On(r, 4);
    out.SmsChannel = On(r, 6);
    out.Areas = On(r, 28);
    out.SixteenLines = On(r, 34);
    // The low bits of a digit's code equal its value up to 7: '5' is 0x35 and gives 5, while '8'
    // gives 0.
    out.FeatureBits = r.U8(42) & 7;
    return out;
}

} // namespace ServiceReplies
