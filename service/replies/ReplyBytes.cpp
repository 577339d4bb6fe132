/*
 * Gives the decoders a padded copy of a reply, so fixed offsets can be read even when it is short.
 * Accessors do not check offsets; callers must stay within the full size.
 */
#include "service/replies/ReplyBytes.h"

#include <algorithm>

namespace ServiceReplies {

ReplyBytes::ReplyBytes(std::span<const std::uint8_t> received, std::size_t fullSize)
    : bytes_(std::max(fullSize, received.size()), 0), received_(received.size()) {
    // The buffer takes the larger of both sizes, so an overlong reply fits as well.
    std::ranges::copy(received, bytes_.begin());
}

std::uint16_t ReplyBytes::U16(std::size_t at) const {
    // Low byte first: 0x34, 0x12 gives 0x1234.
    return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
}

std::uint32_t ReplyBytes::U32(std::size_t at) const {
    return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
}

std::string ReplyBytes::Text(std::size_t at, std::size_t width) const {
    const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(at);
    const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(width), 0);
    return std::string(begin, end);
}

} // namespace ServiceReplies
