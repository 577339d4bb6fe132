#pragma once

#include <cstdint>

// The bits of OptionBlock::FeatureBits, each switched by one box of the extended options.
namespace FeatureFlag {
inline constexpr std::int32_t PrimaryAlternativeTargets = 0x01;
inline constexpr std::int32_t RoutineLeadTime = 0x02;
inline constexpr std::int32_t AlarmSimulation = 0x08; // offered with a DAV board only
inline constexpr std::int32_t Byd = 0x10;             // 8 instead of 7 board entries
inline constexpr std::int32_t KwodFaultCalls = 0x20;
inline constexpr std::int32_t BlockStatus = 0x40;
inline constexpr std::int32_t DnsNames = 0x80; // host names instead of addresses for IP targets
} // namespace FeatureFlag

// The bits of OptionBlock::LineBlocking.
namespace LineBlockingFlag {
inline constexpr std::int32_t Blocking = 0x01;
inline constexpr std::int32_t NslTargetKindTwoOrThree = 0x02; // set by the save, edited by no box
inline constexpr std::int32_t AllLines = 0x04;               // every line may be blocked remotely
} // namespace LineBlockingFlag
