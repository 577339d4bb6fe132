// Feeds arbitrary text as a command line, a dial string and forwarding numbers.
#include "server/JobOptions.h"
#include "tests/fuzz/server_jobs/FuzzSupport.h"

#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzWorkingDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DeviceConnection record(-1);
    ParseJobString(record, text, false);
    ParseJobString(record, text, true);
    DeviceConnection dial(-1);
    ParseDialString(dial, text);
    ParseForwardingNumbers(dial, text);
    ParseFirmwareOptions(dial, text);
    return 0;
}
