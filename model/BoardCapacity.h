#pragma once

#include <array>
#include <cstddef>

// Lines and ports that a board of each board code 0-13 provides. The line-function option of the option
// block selects the second pair of tables; they differ only for code 2.

inline constexpr std::size_t BoardCodeCount = 14;

using BoardCountTable = std::array<int, BoardCodeCount>;

inline constexpr BoardCountTable BoardLineCountsPlain{0, 8, 15, 2, 8, 2, 15, 16, 8, 0, 16, 3, 9, 2};
inline constexpr BoardCountTable BoardPortCountsPlain{0, 2, 8, 3, 2, 4, 8, 0, 2, 0, 8, 1, 3, 4};
inline constexpr BoardCountTable BoardLineCountsLiFkt{0, 8, 16, 2, 8, 2, 15, 16, 8, 0, 16, 3, 9, 2};
inline constexpr BoardCountTable BoardPortCountsLiFkt{0, 2, 10, 3, 2, 4, 8, 0, 2, 0, 8, 1, 3, 4};

inline const BoardCountTable& BoardLineCounts(bool lineFunctionOption) {
    return lineFunctionOption ? BoardLineCountsLiFkt : BoardLineCountsPlain;
}

inline const BoardCountTable& BoardPortCounts(bool lineFunctionOption) {
    return lineFunctionOption ? BoardPortCountsLiFkt : BoardPortCountsPlain;
}

// The count of a code; 0 for codes outside the table.
inline int BoardCount(const BoardCountTable& table, int code) {
    return code >= 0 && code < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(code)] : 0;
}
