#pragma once

#include "codec/RegionContext.h"

#include <cstdint>

// The records that the header points to and that belong to no other region: the system record (always
// the first record, at offset 4) and the maintenance minutes. Each encoder returns the record offset;
// each decoder ignores a slot value of 0.

inline constexpr std::size_t SystemRecordSlot = 128;
inline constexpr std::size_t MaintenanceMinutesSlot = 238;

std::uint16_t EncodeSystemRecord(EncodeContext& context);
void DecodeSystemRecord(DecodeContext& context, std::uint16_t slot);

std::uint16_t EncodeMaintenanceMinutes(EncodeContext& context);
void DecodeMaintenanceMinutes(DecodeContext& context, std::uint16_t slot);
