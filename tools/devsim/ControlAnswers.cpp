/*
 * Answers the control frames sent to the simulated device. FindAnswer picks the handler by group
 * and command from a list of tables, and the handler builds its reply from the device's state and
 * options. Some replies change that state, so what a request gets can depend on the ones before
 * it: ignored identifications are counted down, and a forwarding puts another identity in place.
 */
#include "tools/devsim/DeviceAnswers.h"

#include "tools/devsim/IdentificationRecord.h"
#include "tools/devsim/TransferHandlers.h"
#include "tools/devsim/TransferStore.h"

#include <array>
#include <mutex>

namespace devsim {

namespace {

void AnswerProtocol(SimulatedDevice& device, const ReceivedFrame&) {
    const std::uint8_t capability = device.Options().Capability;
    device.Send('0', '%', std::span(&capability, 1));
    device.NumberFrames(capability);
}

void AnswerIdentify(SimulatedDevice& device, const ReceivedFrame&) {
    // A positive count is used up request by request, a negative one stays and silences them all:
    // with 2, two requests get no answer and the third does.
    int& ignored = device.IdentifyRequestsIgnored();
    if (ignored != 0) {
        if (ignored > 0) {
            --ignored;
        }
        return;
    }
    device.Send('1', 'a', IdentificationRecord(device.Options().Identity));
}

void AnswerLogin(SimulatedDevice& device, const ReceivedFrame& frame) {
    const DeviceOptions& options = device.Options();
    const ExpectedLogin expected = ExpectedLoginFrame(options);
    // With a password set, the command must match as well as the payload, since two login commands
    // lead here; an empty password lets any login in.
    const bool accepted = options.Password.empty() || (frame.Command == expected.Command && frame.Payload == expected.Bytes);
    device.NoteLogin(accepted);
    device.Send('1', accepted ? 'b' : 'c', {});
}

void AnswerForwarding(SimulatedDevice& device, const ReceivedFrame&) {
    DeviceOptions& options = device.Options();
    const std::uint16_t reason = options.ForwardingReason;
    const std::array<std::uint8_t, 2> bytes =
        options.BigEndian ? std::array<std::uint8_t, 2>{std::uint8_t(reason >> 8), std::uint8_t(reason)}
                          : std::array<std::uint8_t, 2>{std::uint8_t(reason), std::uint8_t(reason >> 8)};
    device.Send('1', 'i', bytes);
    // The swap comes after the reply and happens once; the next identification then carries the
    // new identity.
    if (reason == 0 && options.ForwardedTo) {
        options.Identity = *options.ForwardedTo;
        options.ForwardedTo.reset();
    }
}

void AnswerServiceEnd(SimulatedDevice& device, const ReceivedFrame&) {
    const std::string& answer = device.Options().ServiceEndAnswer;
    device.Send('1', 'j', std::span(reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size()));
}

// With a transfer store the dump comes from the store, else from the options' lines.
void AnswerHistoryDump(SimulatedDevice& device, const ReceivedFrame& frame) {
    if (TransferStore* store = device.Options().Transfers.get()) {
        std::lock_guard guard(store->Lock);
        AnswerHistoryDump(device, *store, frame);
        return;
    }
    for (const std::string& line : device.Options().HistoryLines) {
        device.Send('2', 'g', std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
    }
    // The empty frame ends the dump and is sent even when there are no lines.
    device.Send('2', 'g', {});
}

constexpr Answer Answers[] = {
    {'0', '%', AnswerProtocol},  {'1', 'A', AnswerIdentify},   {'1', 'B', AnswerLogin},
    {'1', 'E', AnswerLogin},     {'1', 'I', AnswerForwarding}, {'1', 'J', AnswerServiceEnd},
    {'2', 'H', AnswerHistoryDump},
};

} // namespace

std::span<const Answer> ControlAnswers() {
    return Answers;
}

const Answer* FindAnswer(std::uint8_t group, std::uint8_t command, bool direct) {
    const std::span<const Answer> first = direct ? DirectAnswers() : std::span<const Answer>();
    for (const std::span<const Answer> table : {first, ControlAnswers(), TransferAnswers()}) {
        for (const Answer& answer : table) {
            // The first match wins, so direct answers take precedence over the others.
            // AnyModuleGroup stands for groups above '1': it matches '2' but not '0' or '1'.
            const bool groupMatches = answer.Group == group || (answer.Group == AnyModuleGroup && group > '1');
            if (groupMatches && answer.Command == command) {
                return &answer;
            }
        }
    }
    return nullptr;
}

} // namespace devsim
