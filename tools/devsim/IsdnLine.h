#pragma once

#include "platform/capi/CapiFarEnd.h"
#include "tools/devsim/SimulatedDevice.h"

#include <cstdint>
#include <string>
#include <thread>

namespace devsim {

// A simulated device on the B channel of a far-end party of the simulated ISDN exchange
// (WINURDO_CAPI=sim): its frames travel as the call's data blocks.
class IsdnLine {
public:
    explicit IsdnLine(DeviceOptions options);
    ~IsdnLine();
    IsdnLine(const IsdnLine&) = delete;
    IsdnLine& operator=(const IsdnLine&) = delete;

    // Becomes a party of the exchange on the loopback port.
    bool Connect(std::uint16_t exchangePort);
    // Takes the next call to `number` (empty: any); false when none came in time.
    bool AnswerCall(const std::string& number, int timeoutMs);
    // Calls the server; false when it did not take the call in time.
    bool CallServer(const CapiCallDetails& details, int timeoutMs);
    // Waits until the call has ended.
    void Wait();

    CapiFarEnd& Party() { return party_; }
    SimulatedDevice& Device() { return device_; }

private:
    // The data channel is up: the device speaks on it until the call ends.
    void Connected();

    CapiFarEnd party_;
    SimulatedDevice device_;
    int line_ = -1;
    int deviceEnd_ = -1;
    std::thread relay_;
    std::thread run_;
};

} // namespace devsim
