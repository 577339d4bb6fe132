#pragma once

#include "codec/RegionContext.h"

#include <cstddef>

// The records of the alarm targets: NSL targets with their trust-centre, transfer and timing records,
// SMS, voice and PPP targets and the relay server row. Each encoder appends the records of its table and
// fills their directory slots; each decoder follows the slots that are not 0.

inline constexpr std::size_t NslTargetSlot = 700;
inline constexpr std::size_t SmsTargetSlot = 748;
inline constexpr std::size_t VoiceTargetSlot = 796;
inline constexpr std::size_t TrustCentreSlot = 924;
inline constexpr std::size_t PppTargetSlot = 972;
inline constexpr std::size_t VxrTargetSlot = 1004;
// The directory has room for this many trust-centre records.
inline constexpr std::size_t TrustCentreCount = 16;

// Sets the encode flag TooManyTrustCentres (and skips the entry) when the NSL targets need more
// trust-centre records than the directory holds.
void EncodeNslTargets(EncodeContext& context);
void EncodeSmsTargets(EncodeContext& context);
void EncodeVoiceTargets(EncodeContext& context);
void EncodePppTargets(EncodeContext& context);
void EncodeVxrTarget(EncodeContext& context);

void DecodeNslTargets(DecodeContext& context);
void DecodeSmsTargets(DecodeContext& context);
void DecodeVoiceTargets(DecodeContext& context);
void DecodePppTargets(DecodeContext& context);
void DecodeVxrTarget(DecodeContext& context);
