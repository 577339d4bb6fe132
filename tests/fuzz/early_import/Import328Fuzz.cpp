#include "codec/Dynaspfktv328.h"
#include "tests/fuzz/early_import/EarlyImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    ImportFuzzed<DynaSpFktV328>(input, false);
    // Both NSL layouts: the byte after the input's first one picks the version.
    const std::uint16_t version = size > 1 && (data[1] & 1) != 0 ? 0x0314 : 0x0328;
    ImportFuzzed<DynaSpFktV328>(WithHeader(input, 0, version), false);
    return 0;
}
