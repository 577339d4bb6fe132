/*
 * Checks addresses, ports and masks given as text, and compares or derives networks from them.
 * CheckHostAddress chooses the path: text shaped like an address goes to ParseIpAddress, other
 * text only has its port suffix checked. Number does the digit reading for all of these and keeps
 * "no number" apart from 0; IsSameNetwork fails on the former, while FormatNetworkAddress counts
 * it as 0.
 */
#include "common/Ipv4Address.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

namespace {

constexpr std::uint32_t LargestOctet = 255;
constexpr std::uint32_t LargestPort = 65535;
constexpr int LongestMask = 30;

// The value of a number, saturated far above every limit checked here.
std::optional<std::uint32_t> Number(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Capping at every step keeps the next multiplication within 32 bits. Without it
        // "4294967297" would wrap to 1 and pass as a valid octet.
        value = std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(c - '0'), 1'000'000);
    }
    return value;
}

bool IsNumberUpTo(std::string_view text, std::uint32_t limit) {
    const auto value = Number(text);
    return value && *value <= limit;
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

struct Cut {
    std::string_view field;
    char separator = 0; // 0 when the rest was taken whole
};

// Takes the next field off the front of rest, separator included. A dot anywhere in rest wins over
// an earlier colon: "1:2.3" gives the field "1:2", which Number then refuses.
Cut CutNext(std::string_view& rest) {
    std::size_t at = rest.find('.');
    if (at == std::string_view::npos) {
        at = rest.find(':');
    }
    if (at == std::string_view::npos) {
        const Cut cut{rest, 0};
        rest = {};
        return cut;
    }
    const Cut cut{rest.substr(0, at), rest[at]};
    rest.remove_prefix(at + 1);
    return cut;
}

std::array<std::uint32_t, 4> Octets(const Ipv4Texts& texts) {
    std::array<std::uint32_t, 4> octets{};
    for (std::size_t i = 0; i < 4; ++i) {
        octets[i] = Number(texts[i]).value_or(0);
    }
    return octets;
}

} // namespace

bool LooksLikeIpAddress(std::string_view text) {
    if (std::any_of(text.begin(), text.end(), IsLetter)) {
        return false;
    }
    const auto dots = std::count(text.begin(), text.end(), '.');
    const auto colons = std::count(text.begin(), text.end(), ':');
    // The mixed counts catch addresses with colons typed for dots. "1.2.3:4:80" thus goes to
    // ParseIpAddress and is refused there, instead of passing as a host name with a port.
    return (dots == 3 && colons == 1) || (dots == 2 && colons == 2) || (dots == 1 && colons == 3);
}

bool ParseIpAddress(std::string_view text, bool allowZeroPort) {
    constexpr char Separators[4] = {'.', '.', '.', ':'};
    std::string_view rest = text;
    for (char separator : Separators) {
        const Cut cut = CutNext(rest);
        // The separator must match too, since CutNext falls back to a colon when no dot is left.
        // The fourth cut has to end at the colon, so an address without a port fails.
        if (cut.separator != separator || !IsNumberUpTo(cut.field, LargestOctet)) {
            return false;
        }
    }
    // An empty port yields no number and is refused even when zero is allowed.
    const auto port = Number(CutNext(rest).field);
    return port && *port <= LargestPort && (allowZeroPort || *port != 0);
}

bool IsValidPortSuffix(std::string_view text) {
    if (text.empty()) {
        return true;
    }
    const std::size_t colon = text.rfind(':');
    // Only an empty text may go without a port: "host" is refused, "host:80" passes.
    if (colon == std::string_view::npos) {
        return false;
    }
    return IsNumberUpTo(text.substr(colon + 1), LargestPort);
}

HostAddressCheck CheckHostAddress(std::string_view text, bool allowZeroPort) {
    if (LooksLikeIpAddress(text)) {
        return ParseIpAddress(text, allowZeroPort) ? HostAddressCheck::Accepted : HostAddressCheck::BadIpAddress;
    }
    return IsValidPortSuffix(text) ? HostAddressCheck::Accepted : HostAddressCheck::BadHostPort;
}

bool IsSameNetwork(const Ipv4Texts& a, const Ipv4Texts& mask, const Ipv4Texts& b) {
    for (std::size_t i = 0; i < 4; ++i) {
        const auto octetA = Number(a[i]);
        const auto octetMask = Number(mask[i]);
        const auto octetB = Number(b[i]);
        // XOR leaves the bits that differ and the mask keeps those that count. Octets 10 and 20
        // under mask 240 leave 16, so the networks differ.
        if (!octetA || !octetMask || !octetB || ((*octetA ^ *octetB) & *octetMask) != 0) {
            return false;
        }
    }
    return true;
}

std::string FormatNetworkAddress(const Ipv4Texts& address, const Ipv4Texts& mask) {
    const auto octets = Octets(address);
    const auto maskOctets = Octets(mask);
    std::array<std::uint32_t, 4> network{};
    bool differs = false;
    for (std::size_t i = 0; i < 4; ++i) {
        network[i] = differs ? 0 : octets[i] & maskOctets[i];
        differs = differs || network[i] != octets[i];
    }
    if (!differs) {
        return {};
    }
    return std::to_string(network[0]) + "." + std::to_string(network[1]) + "." + std::to_string(network[2]) +
           "." + std::to_string(network[3]);
}

bool IsValidNetmask(const Ipv4Texts& mask) {
    if (mask[0].size() != 3) {
        return false;
    }
    std::uint32_t bits = 0;
    for (const std::string& octet : mask) {
        const auto value = Number(octet);
        if (!value || *value > LargestOctet) {
            return false;
        }
        bits = (bits << 8) | *value;
    }
    const int ones = std::countl_one(bits);
    return ones > 0 && ones <= LongestMask && std::countr_zero(bits) == 32 - ones;
}
