#pragma once

#include <array>
#include <string>
#include <string_view>

// Checks of IPv4 addresses, ports and masks as they are typed into the address fields.
// A number is a non-empty run of the digits 0-9.

// Four octet texts of an address or mask.
using Ipv4Texts = std::array<std::string, 4>;

// No letter, and the counts of "." and ":" are 3 and 1, 2 and 2, or 1 and 3.
bool LooksLikeIpAddress(std::string_view text);
// "a.b.c.d:port" with octets 0-255 and a port 0-65,535 (0 only with allowZeroPort). The text is cut
// five times, each time at the first "." of the rest or, without one, at its first ":"; what follows
// the fifth cut is not examined.
bool ParseIpAddress(std::string_view text, bool allowZeroPort);
// Empty, or a number below 65,536 after the last ":".
bool IsValidPortSuffix(std::string_view text);
// A target address typed where host names are allowed: a text that LooksLikeIpAddress must pass
// ParseIpAddress, any other text IsValidPortSuffix.
enum class HostAddressCheck { Accepted, BadIpAddress, BadHostPort };
HostAddressCheck CheckHostAddress(std::string_view text, bool allowZeroPort);
// Every bit set in the mask is equal in both addresses. False when a text is no number.
bool IsSameNetwork(const Ipv4Texts& a, const Ipv4Texts& mask, const Ipv4Texts& b);
// Empty when the address is its own network address, else the network address with the octets after
// the first differing one written as 0. Texts that are no number count as 0.
std::string FormatNetworkAddress(const Ipv4Texts& address, const Ipv4Texts& mask);
// Octets 0-255, the first written with three characters; the one-bits contiguous from the top,
// 1 to 30 of them.
bool IsValidNetmask(const Ipv4Texts& mask);
