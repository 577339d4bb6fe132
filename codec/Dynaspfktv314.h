#pragma once

#include "codec/EarlyFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The NSL target records of the files of versions 0x0292 to 0x0314, which the 2.92 to 3.29 importer
// reads in this older layout. The decoder holds no state.
class DynaSpFktV314 {
public:
    static constexpr std::size_t RecordSize = 76;

    // Decodes what follows the name and the call numbers of the record into the NSL target.
    void DecodeNslTarget(EarlyContext& context, std::span<const std::uint8_t> record,
                         NslTargetEntry& target) const;
};
