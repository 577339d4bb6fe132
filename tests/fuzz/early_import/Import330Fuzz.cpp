/*
 * Imports the input as it is, then a copy whose header carries format byte 2 and version 0x0330.
 */
#include "codec/Dynaspfktv330.h"
#include "tests/fuzz/early_import/EarlyImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    ImportFuzzed<DynaSpFktV330>(input, false);
    ImportFuzzed<DynaSpFktV330>(WithHeader(input, 2, 0x0330), false);
    return 0;
}
