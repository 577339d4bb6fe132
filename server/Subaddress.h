#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>

// The check of an incoming ISDN call's called subaddress, which names the device (its serial
// number) that the call is for. Each call so named is noted in "<serial>/SubAdr.dat".

inline constexpr const char* SubaddressFileName = "SubAdr.dat";
inline constexpr std::size_t SubaddressRecordSize = 56;
inline constexpr std::size_t SubaddressKept = 23;

// One "SubAdr.dat" record: u16 length 56, 2 reserved bytes, u32 time, then length and 23 bytes
// of the called and of the calling subaddress (little-endian; unused bytes 0).
std::array<std::uint8_t, SubaddressRecordSize> BuildSubaddressRecord(std::time_t time,
                                                                     std::span<const std::uint8_t> called,
                                                                     std::span<const std::uint8_t> calling);

// True when the call is only announced ("CALL_ALERT") and not taken: its subaddress names a
// device whose job list holds no due job. Subaddresses are given without their length byte.
bool CheckCalledSubaddress(const std::string& callingNumber, std::span<const std::uint8_t> callingSubaddress,
                           std::span<const std::uint8_t> calledSubaddress);
