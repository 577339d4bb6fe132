// Arbitrary bytes from a client of the control port (first byte even) or of the terminal port
// (odd), served by the client thread's own loop over a socket pair until the client closes.
// The client's address is a loopback address nothing listens on, so a call-back fails at once.
// No server thread runs: what the input left on the registry is ended here as the server thread
// ends it, so every input starts from an empty registry and the leak check stays on.
#include "server/ControlProtocol.h"
#include "server/DeviceConnectionList.h"
#include "server/ServerOptions.h"
#include "tests/fuzz/server_jobs/FuzzSupport.h"

#include <chrono>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t UnusedLoopback = 0x7F030303;
constexpr std::size_t InputMax = 4096;

// A client that has gone leaves only calls marked for deletion; each is removed and freed.
void RemoveEndedCalls() {
    while (DeviceConnection* record = gDeviceConnectionList.First()) {
        if (!record->GetDeleteFlag()) {
            __builtin_trap(); // a call the client left behind
        }
        record->LowerUseCount();
        gDeviceConnectionList.Remove(record);
    }
    if (gDeviceConnectionList.CollectRemoved() != 0) {
        __builtin_trap(); // a record still in use
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzWorkingDirectory();
    ResetServerOptions(gServerOptions);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > InputMax) {
        return 0;
    }
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0) {
        return 0;
    }
    ::send(sockets[0], data + 1, size - 1, MSG_NOSIGNAL);
    ::shutdown(sockets[0], SHUT_WR);
    const ConfiguratorKind kind = data[0] % 2 == 0 ? KindConfigurator : KindTerminal;
    ServeClient(sockets[1], UnusedLoopback, kind, std::chrono::milliseconds(0));
    ::close(sockets[0]);
    RemoveEndedCalls();
    return 0;
}
