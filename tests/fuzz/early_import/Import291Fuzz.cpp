/*
 * Imports the unchanged input twice, each time into a cleared document, with special mode off and
 * then on.
 */
#include "codec/Dynaspfktv291.h"
#include "tests/fuzz/early_import/EarlyImportFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    ImportFuzzed<DynaSpFktV291>(input, false);
    ImportFuzzed<DynaSpFktV291>(input, true);
    return 0;
}
