/*
 * Checks an address entry by joining its texts for ParseIpAddress, and turns octet texts into the
 * bytes to store. The conversion does not repeat the check: text that is no number becomes 0 and
 * large numbers wrap.
 */
#include "common/IpAddressEntry.h"

#include <algorithm>
#include <string>

namespace {

bool AllEmpty(const Ipv4Texts& octets) {
    return std::all_of(octets.begin(), octets.end(), [](const std::string& text) { return text.empty(); });
}

} // namespace

IpEntryCheck CheckIpAddressEntry(const Ipv4Texts& octets, std::string_view port, bool withPort, bool emptyIsNone) {
    if (emptyIsNone && AllEmpty(octets)) {
        return IpEntryCheck::None;
    }
    // Without a port, "0" fills its place, and the second argument below lets that zero pass.
    const std::string text = octets[0] + "." + octets[1] + "." + octets[2] + "." + octets[3] + ":" +
                             (withPort ? std::string(port) : std::string("0"));
    return ParseIpAddress(text, !withPort) ? IpEntryCheck::Accepted : IpEntryCheck::Refused;
}

std::int32_t EntryNumber(std::string_view text) {
    // Nine digits reach at most 999999999, so the sum below cannot overflow.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    std::int32_t value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
    }
    return value;
}

std::array<std::uint8_t, 4> EntryOctets(const Ipv4Texts& octets) {
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < 4; ++i) {
        // 300 is stored as 44.
        bytes[i] = static_cast<std::uint8_t>(EntryNumber(octets[i]) % 256);
    }
    return bytes;
}
