#pragma once

#include "codec/RegionContext.h"

#include <cstddef>

// The board records of the sixteen board slots and the panel records: each lists the record offsets of
// its lines and ports and carries a few board bytes. The slot bytes of the base block point to them.

inline constexpr std::size_t BoardSlotsAt = 300;
inline constexpr std::size_t BoardSlotSize = 20;

// Board slots 0-15 (each slot's lines, ports, bit pattern and board record), then the panel records.
void BuildBoardTables(EncodeContext& context);
// The board slots: board bytes, lines and ports. A slot of an unknown type is reported and skipped.
void DecodeBoards(DecodeContext& context);
