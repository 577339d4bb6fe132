// devsim: simulated alarm transmission devices for the communication server.
//   devsim call HOST PORT [SERIAL]        one device calls the server's device port
//   devsim listen PORT [SERIAL]           one device waits for the server's dial
//   devsim load HOST PORT DEVICES CALLS [FAULTY]   many devices call at once; every FAULTY-th
//                                          call misbehaves, by turns silent, breaking off a
//                                          frame, with a wrong check byte, doubling its frames
//                                          or closing the line
//   devsim isdn PORT NUMBER [SERIAL]       one device answers a call to NUMBER on the simulated
//                                          ISDN exchange at PORT (a server with WINURDO_CAPI=sim)
//   devsim isdn-call PORT CALLED CALLING [SERIAL]   one device calls the server over it
//   devsim direct-listen PORT [SERIAL]    one device waits for the configuration program's TCP link
//   devsim direct-call HOST PORT [SERIAL] one device connects to the configuration program
//   devsim serial [SERIAL]                one device on a serial cable to the server, and
//   devsim direct-serial [SERIAL]         to the configuration program: the far end of a new
//                                          pseudo-terminal, whose port path is printed
// A direct device serves the configuration image of the file DEVSIM_IMAGE (as the program writes
// Konfig.bin) and names configuration type DEVSIM_TYPE in its identification. Every device
// answers from the service script DEVSIM_SCRIPT first (tools/devsim/ServiceScript.h) and appends
// each frame it receives to DEVSIM_REQUEST_LOG ("2Q 05 01 01", a line each).

#include "server/ServerSockets.h"
#include "tools/devsim/DeviceLoad.h"
#include "tools/devsim/DirectStore.h"
#include "tools/devsim/IsdnLine.h"
#include "tools/devsim/ServiceScript.h"
#include "tools/devsim/SimulatedDevice.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>

namespace {

int Usage() {
    std::fprintf(stderr, "devsim call HOST PORT [SERIAL] | listen PORT [SERIAL] | load HOST PORT DEVICES CALLS [FAULTY] |\n"
                         "       isdn PORT NUMBER [SERIAL] | isdn-call PORT CALLED CALLING [SERIAL] |\n"
                         "       direct-listen PORT [SERIAL] | direct-call HOST PORT [SERIAL] |\n"
                         "       serial [SERIAL] | direct-serial [SERIAL]\n");
    return 2;
}

devsim::DeviceOptions Device(int argc, char** argv, int serialArgument, bool direct = false) {
    devsim::DeviceOptions options;
    options.Direct = direct;
    if (const char* image = std::getenv("DEVSIM_IMAGE"); direct && image) {
        std::ifstream file(image, std::ios::binary);
        auto store = std::make_shared<devsim::DirectStore>();
        store->Areas[1].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        options.Data = store;
    }
    if (const char* type = std::getenv("DEVSIM_TYPE"); direct && type) {
        options.Identity.TypeId = 0x0000B000u | (static_cast<std::uint32_t>(std::atoi(type)) & 0xFF);
        options.Identity.Structure = 6;
    }
    if (const char* script = std::getenv("DEVSIM_SCRIPT")) {
        std::string error;
        auto loaded = devsim::ServiceScript::Load(script, error);
        if (!loaded) {
            std::fprintf(stderr, "devsim: %s: %s\n", script, error.c_str());
            std::exit(2);
        }
        options.Script = std::make_shared<const devsim::ServiceScript>(std::move(*loaded));
    }
    if (const char* log = std::getenv("DEVSIM_REQUEST_LOG")) {
        options.RequestLog = log;
    }
    // The only login the device takes (as the login frame carries it); unset: every login.
    if (const char* password = std::getenv("DEVSIM_PASSWORD")) {
        options.Password = password;
    }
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

// The device holds the far end of a new pseudo-terminal until it is stopped.
int Serial(const devsim::DeviceOptions& options) {
    const int line = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line < 0 || ::grantpt(line) != 0 || ::unlockpt(line) != 0) {
        std::fprintf(stderr, "devsim: no pseudo-terminal\n");
        return 1;
    }
    std::printf("port %s\n", ::ptsname(line));
    std::fflush(stdout);
    return RunOne(options, line);
}

constexpr int IsdnWaitMs = 60'000;

// One call over the simulated ISDN: answered (`details` null) or placed.
int RunIsdn(const devsim::DeviceOptions& options, std::uint16_t port, const std::string& number,
            const CapiCallDetails* details) {
    devsim::IsdnLine line(options);
    if (!line.Connect(port)) {
        std::fprintf(stderr, "devsim: no exchange on port %u\n", unsigned(port));
        return 1;
    }
    const bool connected =
        details != nullptr ? line.CallServer(*details, IsdnWaitMs) : line.AnswerCall(number, IsdnWaitMs);
    if (!connected) {
        std::fprintf(stderr, "devsim: no call\n");
        return 1;
    }
    line.Wait();
    std::printf("frames %zu, logins %d accepted %d refused\n", line.Device().Received().size(),
                line.Device().LoginsAccepted(), line.Device().LoginsRefused());
    return 0;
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
    if (mode == "direct-call" && argc >= 4) {
        return RunOne(Device(argc, argv, 4, true),
                      devsim::ConnectToServer(argv[2], std::uint16_t(std::atoi(argv[3]))));
    }
    if (mode == "direct-listen" && argc >= 3) {
        return Listen(Device(argc, argv, 3, true), std::uint16_t(std::atoi(argv[2])));
    }
    if (mode == "serial" || mode == "direct-serial") {
        return Serial(Device(argc, argv, 2, mode == "direct-serial"));
    }
    if (mode == "load" && argc >= 6) {
        devsim::LoadOptions options;
        options.Host = argv[2];
        options.Port = std::uint16_t(std::atoi(argv[3]));
        options.Devices = std::atoi(argv[4]);
        options.Calls = std::atoi(argv[5]);
        const int faulty = argc >= 7 ? std::atoi(argv[6]) : 0;
        options.Adjust = [faulty](int index, devsim::DeviceOptions& device) {
            if (const auto fault = devsim::FaultOfCall(index, faulty)) {
                devsim::ApplyFault(*fault, 1, device);
            }
        };
        const devsim::LoadResult result = devsim::RunLoad(options);
        std::printf("completed %d, refused %d%s\n", result.Completed, result.Refused,
                    result.DeadlineMissed ? ", deadline missed" : "");
        return result.DeadlineMissed ? 1 : 0;
    }
    if (mode == "isdn" && argc >= 4) {
        return RunIsdn(Device(argc, argv, 4), std::uint16_t(std::atoi(argv[2])), argv[3], nullptr);
    }
    if (mode == "isdn-call" && argc >= 5) {
        CapiCallDetails details;
        details.Called = argv[3];
        details.Calling = argv[4];
        details.Cip = 2;
        return RunIsdn(Device(argc, argv, 5), std::uint16_t(std::atoi(argv[2])), "", &details);
    }
    return Usage();
}
