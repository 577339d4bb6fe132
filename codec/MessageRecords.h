#pragma once

#include "codec/RegionContext.h"

#include <cstddef>

// The records of the system messages, the routine calls, the routine call on a path fault, the fault
// calls and the single detectors. Each encoder appends the records of its region that are to be written
// and fills their directory slots; each decoder follows the slots that are not 0.

inline constexpr std::size_t SysMsgNslSlot = 1116;
inline constexpr std::size_t SysMsgSmsSlot = 1124;
inline constexpr std::size_t SysMsgVoiceSlot = 1132;
inline constexpr std::size_t RoutineNslSlot = 1196;
inline constexpr std::size_t RoutineSmsSlot = 1204;
inline constexpr std::size_t RoutineVoiceSlot = 1212;
inline constexpr std::size_t RoutineTwoWaySlot = 1276;
inline constexpr std::size_t SingleDetectorSlot = 1278;
inline constexpr std::size_t FaultCallSlot = 1280;

// For i = 0..3 the system messages i of the NSL, SMS and voice channels.
void EncodeSystemMessages(EncodeContext& context);
void DecodeSystemMessages(DecodeContext& context);

// For i = 0..3 the routine calls i of the NSL, SMS and voice channels.
void EncodeRoutineCalls(EncodeContext& context);
void DecodeRoutineCalls(DecodeContext& context);

void EncodeRoutineTwoWay(EncodeContext& context);
void DecodeRoutineTwoWay(DecodeContext& context);

void EncodeSingleDetectors(EncodeContext& context);
void DecodeSingleDetectors(DecodeContext& context);

void EncodeFaultCalls(EncodeContext& context);
void DecodeFaultCalls(DecodeContext& context);
