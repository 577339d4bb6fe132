#pragma once

#include "tests/support/LineDevice.h"

#include <sys/socket.h>
#include <unistd.h>
#include <utility>

// A simulated device on one end of a socket pair; the code under test gets the other end.
class SocketPairDevice : public LineDevice {
public:
    explicit SocketPairDevice(devsim::DeviceOptions options) : LineDevice(std::move(options)) {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0) {
            nearEnd_ = ends[0];
            Run(ends[1]);
        }
    }
    ~SocketPairDevice() {
        Stop();
        if (nearEnd_ >= 0) {
            ::close(nearEnd_);
        }
    }

    // The end the code under test speaks on; the caller owns it from then on (-1 without a pair).
    int TakeNearEnd() { return std::exchange(nearEnd_, -1); }

private:
    int nearEnd_ = -1;
};
