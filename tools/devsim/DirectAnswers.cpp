#include "tools/devsim/DeviceAnswers.h"

namespace devsim {

namespace {

// The server's answer to '0' '%', then the device asks to be identified when told to.
void AnswerProtocol(SimulatedDevice& device, const ReceivedFrame& frame) {
    FindAnswer(frame.Group, frame.Command)->Handler(device, frame);
    if (device.Options().AsksIdentification) {
        device.Send('1', 'i', {});
    }
}

// The program's login carries the password as it stands; a wrong one is refused as a password.
void AnswerLogin(SimulatedDevice& device, const ReceivedFrame& frame) {
    const DeviceOptions& options = device.Options();
    const std::string given(frame.Payload.begin(), frame.Payload.end());
    const bool passwordRight = options.Password.empty() || given == options.Password;
    const std::uint8_t answer = passwordRight ? options.LoginAnswer : std::uint8_t('d');
    device.NoteLogin(answer == 'b');
    device.Send('1', answer, {});
}

// The program's forwarding request has no payload and gets only the acknowledgement.
void AcknowledgeOnly(SimulatedDevice&, const ReceivedFrame&) {}

constexpr Answer Answers[] = {
    {'0', '%', AnswerProtocol},
    {'1', 'B', AnswerLogin},
    {'1', 'I', AcknowledgeOnly},
};

} // namespace

std::span<const Answer> DirectAnswers() {
    return Answers;
}

} // namespace devsim
