#pragma once

#include "common/Ipv4Address.h"

#include <array>
#include <cstdint>
#include <string_view>

// The check and the stored values of one address entry: four octet texts and an optional port text.

enum class IpEntryCheck {
    Accepted, // a valid address (and port)
    None,     // four empty octets standing for no address
    Refused,
};

// With a port, the port must be a number 1..65535; without, the address alone counts. Four empty
// octets are None when emptyIsNone is set, else refused.
IpEntryCheck CheckIpAddressEntry(const Ipv4Texts& octets, std::string_view port, bool withPort, bool emptyIsNone);

// The number a text stands for as the entry stores it: 0 when it is no number.
std::int32_t EntryNumber(std::string_view text);

// The four bytes the octet texts store: each number modulo 256, 0 for a text that is no number.
std::array<std::uint8_t, 4> EntryOctets(const Ipv4Texts& octets);
