// Arbitrary device frames as the answers of the statistics dump, the history dump, the
// telephone history, the firmware transfer and the service end. The first byte picks the state
// and the device type's level; then each frame is a length byte and that many bytes (group,
// command, payload). A frame that leads out of the answer states starts the picked state again.
#include "server/DeviceConnection.h"
#include "server/DeviceTypeRecord.h"
#include "server/SessionStates.h"
#include "server/SessionSteps.h"
#include "tests/fuzz/server_jobs/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::int32_t AnswerStates[] = {StateStatDumpAnswer,      StateHistDumpAnswer, StateHistoryAnswer,
                                         StateFirmwareStartAnswer, StateFirmwareChunk,  StateFirmwareRequest,
                                         StateServiceEndAnswer};

bool IsAnswerState(std::int32_t state) {
    return std::ranges::find(AnswerStates, state) != std::end(AnswerStates);
}

DeviceTypeRecord MakeType(int level) {
    DeviceTypeRecord type;
    type.Level = level;
    type.FilePrefix = "Konfig";
    type.ModuleCount = 2;
    type.Modules[1].BlockGroup = '3';
    type.Modules[1].Suffix = "Zwei";
    return type;
}

void DrainClient(int socket) {
    char buffer[4096];
    while (::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    EnterFuzzWorkingDirectory();
    std::filesystem::create_directories("12345678");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) != 0) {
        return 0;
    }
    const std::int32_t start = AnswerStates[data[0] % std::size(AnswerStates)];
    const DeviceTypeRecord type = MakeType(data[0] / std::size(AnswerStates) % 6);
    auto record = std::make_unique<DeviceConnection>(sockets[1]);
    record->SetDeviceName("12345678");
    record->DeviceDirectory = "12345678";
    record->DeviceType = &type;
    record->CurrentBlockGroup = '2';
    record->SessionState = start;
    record->OpenFile = std::fopen("12345678/answers.bin", "wb");
    const std::string number = "0301234";
    SessionStep step{*record, false, number};
    std::size_t at = 1;
    while (at < size) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        std::vector<std::uint8_t> frame(data + at + 1, data + at + 1 + length);
        at += 1 + length;
        if (frame.size() < 2) {
            continue;
        }
        {
            std::lock_guard send(record->Link.SendLock);
            record->Link.TxLength = 0;
            record->Link.TxState = TX_IDLE;
        }
        if (HandleFrame(step, frame.data(), static_cast<int>(frame.size())).has_value()) {
            break;
        }
        DrainClient(sockets[0]);
        if (!IsAnswerState(record->SessionState)) {
            record->SessionState = start;
        }
    }
    record.reset();
    ::close(sockets[0]);
    ::close(sockets[1]);
    return 0;
}
