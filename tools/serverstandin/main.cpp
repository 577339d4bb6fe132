// Stands in for the communication server in tests: holds the server's instance, records its
// arguments and process id in "standin.txt" of its working directory, and ends on "close".
#include "platform/instance/InstanceServer.h"
#include "platform/instance/ServerInstance.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
    std::atomic<bool> closeRequested{false};
    InstanceServer instance(ServerLockName);
    if (instance.Start([&closeRequested] { closeRequested = true; }) != InstanceServer::StartResult::Started) {
        return 1;
    }
    {
        std::ofstream record("standin.txt", std::ios::app);
        record << "pid " << ::getpid() << '\n';
        for (int i = 1; i < argc; ++i) {
            record << "arg " << argv[i] << '\n';
        }
    }
    for (int waited = 0; !closeRequested && waited < 600; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    instance.Stop();
    return 0;
}
