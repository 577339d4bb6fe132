#pragma once

#include "codec/RegionContext.h"
#include "model/BoardRange.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The bit-pattern record of a board of type 2 or 6: 15 line items, 9 port items, 5 set-mode items and
// 3 state items of two bytes each. A type-6 board takes it from its bit-pattern table entry; a type-2
// board's record is computed from its lines and ports while they are encoded.

inline constexpr std::size_t BitPatternRecordSize = 68;

using BitPatternRecord = std::array<std::uint8_t, BitPatternRecordSize>;

// Steps of EncodeBoardPatternBits.
enum class PatternStep { Line, Port, Finish };

// Adds line or port `number` (0-based) of the type-2 board in `slot`, or finishes the record.
void EncodeBoardPatternBits(BitPatternRecord& record, const ConfigImage& image, const BoardRange& range,
                            int slot, int number, PatternStep step);
// The record of a type-6 board from the slot's bit-pattern table entry.
BitPatternRecord EncodeBitPatterns(const ConfigImage& image, int slot);
void DecodeBitPatterns(DecodeContext& context, int slot, std::uint16_t offset);
