#pragma once

#include "model/ConfigImage.h"

#include <array>
#include <cstdint>

// Line and port numbers of one board slot (1-based, inclusive; 0 = unset).
struct BoardRange {
    std::int32_t BoardCode = 0;
    std::int32_t FirstLine = 0;
    std::int32_t LastLine = 0;
    std::int32_t FirstPort = 0;
    std::int32_t LastPort = 0;
};

using BoardRangeTable = std::array<BoardRange, BoardSlotCount>;
