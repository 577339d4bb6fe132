// Command lines as a client sends them: masking for the log, the dial string and the address
// normaliser of the device TCP line.
#include "server/ControlProtocol.h"
#include "server/DeviceConnection.h"
#include "server/DeviceTcpLine.h"
#include "server/JobOptions.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size < CommandLineMax ? size : CommandLineMax);
    const std::string masked = MaskedCommandLine(line);
    if (masked.size() != line.size()) {
        __builtin_trap();
    }
    DeviceConnection record(-1);
    ParseDialString(record, line);
    SetUpLineByKind(record);
    const std::string dial = record.GetDialString();
    if (NormaliseDialAddress(dial).size() > dial.size()) {
        __builtin_trap();
    }
    return 0;
}
