/*
 * Unpacks an HD_TEXT reply: the header bytes go into their fields, then the text area is cut at
 * each NUL.
 */
#include "service/replies/TextRecord.h"

namespace ServiceReplies {

TextRecord TextRecord::Decode(std::span<const std::uint8_t> record) {
    const ReplyBytes r(record, Size);
    TextRecord out;
    out.Length = {r.Received(), r.Short()};
    out.Kind = r.U8(1);
    out.FirstIndex = r.U8(2);
    out.Count = r.U8(3);
    std::string text;
    for (const std::uint8_t byte : r.Span(4, TextRoom)) {
        // With Count 2 the loop stops after the second NUL, so zero padding adds no empty texts.
        if (out.Texts.size() >= out.Count) {
            break;
        }
        if (byte != 0) {
            text.push_back(static_cast<char>(byte));
        } else {
            out.Texts.push_back(std::move(text));
            text.clear();
        }
    }
    return out;
}

} // namespace ServiceReplies
