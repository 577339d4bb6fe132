#include "tools/devsim/DeviceAnswers.h"

#include "tools/devsim/DataAnswers.h"

#include <algorithm>
#include <string>
#include <vector>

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

// The text tables of HD_TEXT: ports, lines, virtual lines.
int TableSize(int table, int version) {
    constexpr int Lines = 256;
    constexpr int VirtualLines = 32;
    const int ports = version >= 514 ? 152 : 128;
    return table == 0 ? ports : table == 1 ? Lines : table == 2 ? VirtualLines : 0;
}

// HD_TEXT: sub-type 1, table, first index, count, then the texts ("T<table>.<index>"), each NUL
// ended, in at most 240 bytes.
std::vector<std::uint8_t> TextReply(const DeviceOptions& options, std::uint8_t table, std::uint8_t first) {
    const int version = options.Identity.VersionMajor * 100 + options.Identity.VersionMinor;
    constexpr std::size_t TextRoom = 240;
    const int wanted = std::max(0, std::min(options.TextsPerReply, TableSize(table, version) - first));
    std::vector<std::uint8_t> reply{1, table, first, 0};
    int count = 0;
    for (; count < wanted; ++count) {
        const std::string text = "T" + std::to_string(table) + "." + std::to_string(first + count);
        if (reply.size() - 4 + text.size() + 1 > TextRoom) {
            break;
        }
        reply.insert(reply.end(), text.begin(), text.end());
        reply.push_back(0);
    }
    reply[3] = static_cast<std::uint8_t>(count);
    return reply;
}

void AnswerHelpdesk(SimulatedDevice& device, const ReceivedFrame& frame) {
    const DeviceOptions& options = device.Options();
    const std::vector<std::uint8_t>& p = frame.Payload;
    if (p.empty()) {
        return;
    }
    if (p[0] == 3) { // HDREQ_SYSTEM_INFO: a 96-byte record
        std::vector<std::uint8_t> record(96, 0);
        record[1] = options.SystemInfoFlags;
        device.Send('2', 'q', record);
    } else if (p[0] == 4 && p.size() >= 3) { // HDREQ_TEXT
        device.Send('2', 'q', TextReply(options, p[1], p[2]));
    } else if (p[0] == 2 && options.PasswordFunctionAnswer != 0) { // HDREQ_PWD_FCT
        device.Send('1', options.PasswordFunctionAnswer, {});
    } else if (p[0] == 5 && p.size() >= 2 && p[1] == 1 && options.EndsServiceOnStatus) {
        device.Send('2', 'u', {});
    } else if (p[0] == 12) { // HDREQ_ZAJ_MESS
        device.Send('1', 'b', {});
        if (!options.ZajMeasurementAnswer.empty()) {
            device.Send('2', 'q', options.ZajMeasurementAnswer);
        }
    }
}

// Key check: the configured result; key store: BSTAT_ACK.
void AnswerKey(SimulatedDevice& device, const ReceivedFrame& frame) {
    if (!frame.Payload.empty() && frame.Payload[0] == 2) {
        device.Send('1', 'b', {});
        return;
    }
    const std::uint8_t result = device.Options().KeyResult;
    device.Send('2', 's', std::span(&result, 1));
}

void AnswerProviders(SimulatedDevice& device, const ReceivedFrame&) {
    const DeviceOptions& options = device.Options();
    const std::size_t later = static_cast<std::size_t>(std::max(device.Count('2', 'T') - 1, 0));
    if (later == 0 || options.LaterProviderAnswers.empty()) {
        device.Send('2', 't', options.ProviderAnswer);
        return;
    }
    device.Send('2', 't', options.LaterProviderAnswers[std::min(later, options.LaterProviderAnswers.size()) - 1]);
}

constexpr Answer Answers[] = {
    {'0', '%', AnswerProtocol}, {'1', 'B', AnswerLogin},   {'1', 'I', AcknowledgeOnly},
    {'2', 'Q', AnswerHelpdesk}, {'2', 'S', AnswerKey},      {'2', 'T', AnswerProviders},
    {'2', 'D', AnswerDataFunction},
};

} // namespace

std::span<const Answer> DirectAnswers() {
    return Answers;
}

} // namespace devsim
