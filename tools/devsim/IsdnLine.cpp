/*
 * Joins an ISDN call to a simulated device through a local socket pair: one thread relays between
 * the call and one end, the other runs the device on the other end. The threads start only once a
 * call is answered.
 */
#include "tools/devsim/IsdnLine.h"

#include <sys/socket.h>
#include <unistd.h>

namespace devsim {

IsdnLine::IsdnLine(DeviceOptions options) : device_(std::move(options)) {
    int ends[2] = {-1, -1};
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
    line_ = ends[0];
    deviceEnd_ = ends[1];
}

// The line is shut down before the join so that neither thread keeps waiting on it, and closed
// only after the relay has finished using it.
IsdnLine::~IsdnLine() {
    device_.Stop();
    ::shutdown(line_, SHUT_RDWR);
    Wait();
    ::close(line_);
}

bool IsdnLine::Connect(std::uint16_t exchangePort) {
    return party_.Connect(exchangePort);
}

// The timeout applies to each of the two waits, so 5000 can take up to ten seconds.
bool IsdnLine::AnswerCall(const std::string& number, int timeoutMs) {
    party_.Listen(number);
    CapiFarEndFrame frame;
    if (!party_.WaitFor(FarOffered, frame, timeoutMs)) {
        return false;
    }
    party_.Answer();
    if (!party_.WaitFor(FarAnswer, frame, timeoutMs)) {
        return false;
    }
    Connected();
    return true;
}

bool IsdnLine::CallServer(const CapiCallDetails& details, int timeoutMs) {
    party_.PlaceCall(details);
    CapiFarEndFrame frame;
    if (!party_.WaitFor(FarAnswer, frame, timeoutMs)) {
        return false;
    }
    Connected();
    return true;
}

void IsdnLine::Connected() {
    // When the call ends, shutting down the line gives the device an end of stream, so its thread
    // ends too.
    relay_ = std::thread([this] {
        party_.Relay(line_);
        ::shutdown(line_, SHUT_RDWR);
    });
    run_ = std::thread([this] { device_.Run(deviceEnd_); });
}

// The joinable checks allow a second Wait, as from the destructor, and one without any call.
void IsdnLine::Wait() {
    if (relay_.joinable()) {
        relay_.join();
    }
    if (run_.joinable()) {
        run_.join();
    }
}

} // namespace devsim
