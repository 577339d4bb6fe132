#pragma once

#include "tests/support/LineDevice.h"
#include "tests/support/PtyPair.h"

#include <unistd.h>

// A simulated device on a serial cable: it speaks on the far end of a pseudo-terminal, the code
// under test opens PortPath(). It outlasts closes of the port and ends with the object.
class PtyDevice : public LineDevice {
public:
    explicit PtyDevice(devsim::DeviceOptions options) : LineDevice(std::move(options)) {
        const int line = pty_.Valid() ? ::dup(pty_.Master()) : -1;
        if (line >= 0) {
            Run(line);
        }
    }

    bool Valid() const { return Running(); }
    const std::string& PortPath() const { return pty_.SlavePath(); }
    // The cable is pulled: the device ends and the pseudo-terminal's master closes.
    void HangUp() {
        Stop();
        pty_.CloseMaster();
    }

private:
    PtyPair pty_;
};
