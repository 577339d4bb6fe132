// Feeds arbitrary bytes from a device to a session: the frames, the identification record and
// the call start with its files.
#include "server/LinkLayer.h"
#include "server/ServerOptions.h"
#include "server/SessionEngine.h"
#include "server/SessionStates.h"
#include "tests/fuzz/server_jobs/FuzzSupport.h"

#include <chrono>
#include <memory>

namespace {

// An incoming TCP call is set up on descriptor -1, run once in its identify state, given the whole
// input at once, then stepped until it ends, stops or reaches this limit, so the loop stays
// bounded for every input.
constexpr int StepsMax = 64;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzWorkingDirectory();
    gServerOptions.CallTerminalWait = std::chrono::milliseconds(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto record = std::make_unique<DeviceConnection>(-1);
    record->SetConnectionId(1);
    record->SetConnectionState(Connected);
    record->LineType = LineTcp;
    record->Incoming = 1;
    record->SessionState = StateIdentify;
    RunSession(*record, true, "0301234");
    ReceiveBytes(&record->Link, data, static_cast<int>(size));
    for (int step = 0; step < StepsMax && record->SessionState != StateEnd; ++step) {
        {
            // No device takes the output here, so pending bytes are dropped and the transmit state
            // set idle before each step, under the send lock.
            std::lock_guard send(record->Link.SendLock);
            record->Link.TxLength = 0;
            record->Link.TxState = TX_IDLE;
        }
        if (RunSession(*record, true, "0301234") != SessionGoOn) {
            break;
        }
    }
    return 0;
}
