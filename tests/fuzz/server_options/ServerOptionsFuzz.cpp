// Arbitrary bytes as a command line and as the options file "Urdo.ini"; the window title and
// the information lines are formed from what was read.
#include "server/ServerOptions.h"
#include "tests/fuzz/server_jobs/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzWorkingDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ServerOptions options;
    ResetServerOptions(options);
    ParseOptions(std::string(reinterpret_cast<const char*>(data), size), options);
    BuildWindowTitle(options);
    NumberTypeText(options);

    std::FILE* file = std::fopen(OptionsFileName, "wb");
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    ResetServerOptions(options);
    ReadOptionsFile(OptionsFileName, options);
    BuildWindowTitle(options);
    LogServerInfo(options);
    return 0;
}
