// Arbitrary bytes as a CONNECT_IND from the CAPI driver: its numbers and subaddresses go into
// the line connection table as the CAPI line stores them, the call is classified, and the
// called subaddress is checked (which may note the call in the device's "SubAdr.dat"). When the
// called subaddress names a device, its folder exists for the call, and the bytes behind the
// message are its job list: a due job takes the call, else it is announced.
#include "platform/capi/CapiMessage.h"
#include "server/CapiIncomingCall.h"
#include "server/DeviceConnection.h"
#include "server/JobList.h"
#include "server/LineConnectionTable.h"
#include "server/Subaddress.h"
#include "tests/fuzz/server_jobs/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::size_t SerialLength = 8;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The serial number a called subaddress names (type byte, then eight digits), else none.
std::string CalledSerial(const std::string& subaddress) {
    if (subaddress.size() <= SerialLength) {
        return {};
    }
    const std::string serial = subaddress.substr(1, SerialLength);
    return serial.find_first_not_of("0123456789") == std::string::npos ? serial : std::string();
}

void WriteJobList(const std::string& serial, const std::uint8_t* bytes, std::size_t size) {
    std::filesystem::create_directory(serial);
    if (size == 0) {
        return;
    }
    std::FILE* file = std::fopen((serial + "/" + JobListName).c_str(), "wb");
    std::fwrite(bytes, 1, size, file);
    std::fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzWorkingDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CapiMessage ind;
    if (!DecodeCapiMessage(data, size, ind) || ind.Command != CapiCmdConnect || ind.Subcommand != CapiInd) {
        return 0;
    }
    const int id = gLineConnectionTable.AllocateConnectionId(LineIsdn, false);
    if (id == -1) {
        __builtin_trap();
    }
    gLineConnectionTable.SetPlci(id, static_cast<std::int32_t>(ind.Address));
    gLineConnectionTable.StoreCallingNumber(id, ind.CallingPartyNumber.data());
    gLineConnectionTable.StoreCalledNumber(id, ind.CalledPartyNumber.data());
    gLineConnectionTable.SetCipValue(id, ClassifyIncomingCall(ind.CipValue, ind.Bc, ind.Llc));
    gLineConnectionTable.StoreCallingSubaddress(id, ind.CallingPartySubaddress.data());
    gLineConnectionTable.StoreCalledSubaddress(id, ind.CalledPartySubaddress.data());
    const std::string called = gLineConnectionTable.GetCalledSubaddress(id);
    const std::string serial = CalledSerial(called);
    if (!serial.empty()) {
        const std::size_t length = CapiMessageLength(data);
        WriteJobList(serial, data + length, size - length);
    }
    CheckCalledSubaddress(gLineConnectionTable.GetCallingNumberDigits(id),
                          Bytes(gLineConnectionTable.GetCallingSubaddress(id)), Bytes(called));
    gLineConnectionTable.FreeConnectionId(id);
    if (!serial.empty()) {
        std::filesystem::remove_all(serial);
    }
    return 0;
}
