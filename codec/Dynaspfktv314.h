#pragma once

#include "codec/EarlyFormat.h"

#include <cstddef>
#include <cstdint>

// The NSL target records of the files of versions 0x0292 to 0x0314, which the 2.92 to 3.29 importer
// reads in this older layout. The decoder holds no state.
class DynaSpFktV314 {
public:
    // Decodes the record at `offset` into NSL target `index`; false when there is no record there.
    bool DecodeNslTarget(EarlyContext& context, std::size_t index, std::uint16_t offset) const;
};
