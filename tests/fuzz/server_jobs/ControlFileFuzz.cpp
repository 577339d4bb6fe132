// Feeds arbitrary bytes to the control-file reader.
#include "server/ControlFile.h"
#include "tests/fuzz/server_jobs/FuzzSupport.h"

#include <cstdio>

// Each input overwrites the same file in the fuzz working directory, is closed to flush it, then
// parsed into a new record, so no input reads another's bytes.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzWorkingDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen("K00000001.Kmd", "wb");
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    file = std::fopen("K00000001.Kmd", "r");
    DeviceTypeRecord record;
    ParseControlFile(record, file);
    std::fclose(file);
    return 0;
}
