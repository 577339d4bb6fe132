// Arbitrary bytes as a CONNECT_IND from the CAPI driver: its numbers and subaddresses go into
// the line connection table as the CAPI line stores them, the call is classified, and the
// called subaddress is checked (which may note the call in the device's "SubAdr.dat").
#include "platform/capi/CapiMessage.h"
#include "server/CapiIncomingCall.h"
#include "server/DeviceConnection.h"
#include "server/LineConnectionTable.h"
#include "server/Subaddress.h"
#include "tests/fuzz/server_jobs/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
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
    CheckCalledSubaddress(gLineConnectionTable.GetCallingNumberDigits(id),
                          Bytes(gLineConnectionTable.GetCallingSubaddress(id)),
                          Bytes(gLineConnectionTable.GetCalledSubaddress(id)));
    gLineConnectionTable.FreeConnectionId(id);
    return 0;
}
