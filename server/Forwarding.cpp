/*
 * Asks the connected device to pass the call on, then restarts the session at identification for
 * the device reached. The first two bytes of record.Forwarding carry the progress: a request byte
 * that is set with a count of 0 means the order is still to be sent.
 */
#include "server/Forwarding.h"

#include "server/ByteOrder.h"
#include "server/ControlProtocol.h"
#include "server/DeviceTypeRecord.h"
#include "server/LinkLayer.h"
#include "server/SessionEngine.h"
#include "server/SessionStates.h"
#include "server/SessionTimers.h"

#include <algorithm>

namespace {

constexpr int ForwardingTimeout = 15;
constexpr std::size_t CountByte = 0;
constexpr std::size_t RequestByte = 1;

} // namespace

bool ForwardingPending(const DeviceConnection& record) {
    return record.Forwarding[RequestByte] != 0 && record.Forwarding[CountByte] == 0;
}

bool SendForwarding(DeviceConnection& record) {
    // Counted before the send, so ForwardingPending turns false even when the send fails and the
    // order is not repeated.
    ++record.Forwarding[CountByte];
    StartStateTimer(record, ForwardingTimeout);
    return SendAndEnter(record, StateForwardAnswer, '1', 'I', record.Forwarding.data(),
                        static_cast<int>(record.Forwarding.size()));
}

bool ForwardingAnswer(DeviceConnection& record, const std::uint8_t* payload, int length) {
    // Zeroed first, so an empty answer reads as reason 0 and counts as success.
    std::uint8_t bytes[2] = {};
    std::copy_n(payload, std::min(length, 2), bytes);
    const std::uint32_t reason = GetOrdered(bytes, 2, DeviceIsBigEndian(record));
    if (reason != 0) {
        ReportToConfigurator(record, "CONNECT_FAIL <%4x><>", reason);
        record.SessionState = StateEnd;
        return false;
    }
    // The first device's type no longer applies; the reason above was still read in that device's
    // byte order.
    record.DeviceType = nullptr;
    {
        std::lock_guard task(record.bAufgInUse);
        record.Aufgaben &= ~TaskServiceEnd;
    }
    record.SessionState = StateIdentify;
    return true;
}
