// devsim: simulated alarm transmission devices for the communication server.
//   devsim call HOST PORT [SERIAL]        one device calls the server's device port
//   devsim listen PORT [SERIAL]           one device waits for the server's dial
//   devsim load HOST PORT DEVICES CALLS   many devices call at once

#include "server/ServerSockets.h"
#include "tools/devsim/DeviceLoad.h"
#include "tools/devsim/SimulatedDevice.h"

#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>

namespace {

int Usage() {
    std::fprintf(stderr, "devsim call HOST PORT [SERIAL] | listen PORT [SERIAL] | load HOST PORT DEVICES CALLS\n");
    return 2;
}

devsim::DeviceOptions Device(int argc, char** argv, int serialArgument) {
    devsim::DeviceOptions options;
    if (argc > serialArgument) {
        options.Identity.Serial = argv[serialArgument];
    }
    return options;
}

int RunOne(const devsim::DeviceOptions& options, int socket) {
    if (socket < 0) {
        std::fprintf(stderr, "devsim: no connection\n");
        return 1;
    }
    devsim::SimulatedDevice device(options);
    device.Run(socket);
    std::printf("frames %zu, logins %d accepted %d refused\n", device.Received().size(), device.LoginsAccepted(),
                device.LoginsRefused());
    return 0;
}

int Listen(const devsim::DeviceOptions& options, std::uint16_t port) {
    std::uint16_t bound = 0;
    int error = 0;
    const char* step = "";
    const int listener = OpenListener(INADDR_ANY, port, 1, bound, error, step);
    if (listener < 0) {
        std::fprintf(stderr, "devsim: %s failed (%d)\n", step, error);
        return 1;
    }
    std::printf("listening on %u\n", unsigned(bound));
    std::fflush(stdout);
    const int socket = ::accept(listener, nullptr, nullptr);
    return RunOne(options, socket);
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "call" && argc >= 4) {
        return RunOne(Device(argc, argv, 4), devsim::ConnectToServer(argv[2], std::uint16_t(std::atoi(argv[3]))));
    }
    if (mode == "listen" && argc >= 3) {
        return Listen(Device(argc, argv, 3), std::uint16_t(std::atoi(argv[2])));
    }
    if (mode == "load" && argc >= 6) {
        devsim::LoadOptions options;
        options.Host = argv[2];
        options.Port = std::uint16_t(std::atoi(argv[3]));
        options.Devices = std::atoi(argv[4]);
        options.Calls = std::atoi(argv[5]);
        const devsim::LoadResult result = devsim::RunLoad(options);
        std::printf("completed %d, refused %d%s\n", result.Completed, result.Refused,
                    result.DeadlineMissed ? ", deadline missed" : "");
        return result.DeadlineMissed ? 1 : 0;
    }
    return Usage();
}
