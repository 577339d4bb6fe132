#include "server/FirmwareTransfer.h"

#include "server/ConfiguratorList.h"
#include "server/ControlProtocol.h"
#include "server/DeviceBytes.h"
#include "server/DeviceFile.h"
#include "server/JobList.h"
#include "server/LinkLayer.h"
#include "server/ServerLog.h"
#include "server/SessionTimers.h"
#include "server/TransferModules.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

constexpr std::int32_t StateEnd = 13;
constexpr std::int32_t StateFirmwareAnswer = 25;
constexpr std::int32_t StateFirmwareData = 26;
constexpr std::int32_t StateEnterBootMode = 27;
constexpr std::int32_t StateFirmwareEnd = 30;
constexpr std::int32_t StateFirmwareRequest = 31;
constexpr std::uint8_t ControlGroup = '1';
constexpr std::uint8_t DataCommand = 0x22;
constexpr std::int32_t BudgetAtEnd = 10;
constexpr std::int32_t BudgetNearlyUsed = 4;

std::string Name(const DeviceConnection& record) {
    return record.GetDeviceName();
}

std::uint8_t FirmwareGroup(const DeviceConnection& record) {
    return static_cast<std::uint8_t>(record.FirmwareGroup);
}

int EndSession(DeviceConnection& record) {
    record.SessionState = StateEnd;
    return -1;
}

int ReportAbort(DeviceConnection& record, const std::uint8_t* payload, int length) {
    if (length <= 0) {
        ReportToConfigurator(record, "BSTAT_NAK '%s' 'Prg-Upload aborted through device\n", Name(record).c_str());
        return EndSession(record);
    }
    const bool big = IsBigEndian(record);
    const std::uint32_t code = length >= 4 ? GetDevice32(payload, big)
                               : length >= 2 ? GetDevice16(payload, big)
                                             : payload[0];
    ReportToConfigurator(record, "BSTAT_NAK '%s' <$%x>'Prg-Upload aborted through device because $%x\n",
                         Name(record).c_str(), code, code);
    return EndSession(record);
}

int HandleStartAnswer(DeviceConnection& record, std::uint8_t group, std::uint8_t command) {
    if (group == ControlGroup && command == 'b') {
        record.BlockCount = 0;
        StartStateTimer(record, 0);
        record.SessionState = StateEnterBootMode;
        return 0;
    }
    if (group == ControlGroup && command == 'c') {
        ReportToConfigurator(record, "'BSTAT_NAK' '%s' control received\r\n", Name(record).c_str());
    } else {
        ReportToConfigurator(record, "'BLOCKTRANS' '%s' invalid control  received\r\n", Name(record).c_str());
    }
    return EndSession(record);
}

int HandleRequest(DeviceConnection& record, std::uint8_t group, std::uint8_t command, const std::uint8_t* payload,
                  int length) {
    if (group != FirmwareGroup(record)) {
        std::vector<std::uint8_t> frame{group, command};
        frame.insert(frame.end(), payload, payload + std::max(length, 0));
        std::size_t sent = 0;
        if (record.ConfiguratorSocket >= 0 &&
            gConfiguratorList.SendToSocket(record.ConfiguratorSocket, frame.data(), frame.size(), true, sent) != 0) {
            ServerLog("Error with sendto(tcps): '%d'", -1);
            return EndSession(record);
        }
        return 0;
    }
    if (command != '!') {
        ReportByDirection(record, FormatLine("BSTAT_NACK '%s'\r\n", Name(record).c_str()));
        return EndSession(record);
    }
    StartStateTimer(record, 0);
    record.FirmwareBudget = FirmwareRequestSize;
    record.SessionState = StateFirmwareData;
    return 0;
}

} // namespace

int StartFirmwareTransfer(DeviceConnection& record) {
    StartStateTimer(record, 18);
    const std::uint8_t start[] = {record.FirmwareSubType, 0};
    const int sent = SendCommand(record, ControlGroup, 'C', start, sizeof start);
    if (sent == SEND_FAILED) {
        ServerLog("SendingBLOCKTRANS_SOFTWARE Layer2 error\r\n");
        return EndSession(record);
    }
    if (sent == SEND_BUSY) {
        return 1;
    }
    if (record.OpenFile == nullptr) {
        ReportByDirection(record, FormatLine("FILE_ERROR '%s'\r\n", Name(record).c_str()));
        if (record.Incoming == 0) {
            ServerLog("FILE_ERROR '%s'\r\n", Name(record).c_str());
        }
        return EndSession(record);
    }
    std::error_code ec;
    const auto length = static_cast<long>(std::filesystem::file_size(record.OpenFilePath, ec));
    record.ProgressStep = static_cast<std::int32_t>(length / 256);
    record.ProgressCount = 0;
    ReportToConfigurator(record, "BLOCK_START '%s' '%ld'\r\n", Name(record).c_str(), length);
    ServerLog("BLOCK_START '%s' '%d' nach tcps $%x senden\r\n", Name(record).c_str(), static_cast<int>(length),
              static_cast<unsigned>(record.ConfiguratorSocket));
    record.SessionState = StateFirmwareAnswer;
    return 1;
}

int SendFirmwareChunk(DeviceConnection& record) {
    StartStateTimer(record, 20);
    if (record.OpenFile == nullptr) {
        return EndSession(record);
    }
    if (GetTxState(record) != TX_IDLE) {
        return 1;
    }
    StartStateTimer(record, 0);
    if (record.FirmwareBudget <= 0) {
        StartStateTimer(record, 120);
        record.SessionState = StateFirmwareRequest;
        return 1;
    }
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::int32_t>(record.FirmwareBudget, record.MaxPayload - 2)));
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), record.OpenFile);
    record.FirmwareBudget -= static_cast<std::int32_t>(got);
    if (got < chunk.size()) {
        record.FirmwareBudget = BudgetAtEnd;
    }
    if (got > 0) {
        CountProgress(record, static_cast<std::int32_t>(got));
        return SendAndEnter(record, StateFirmwareData, FirmwareGroup(record), DataCommand, chunk.data(),
                            static_cast<int>(got))
                   ? 1
                   : -1;
    }
    MarkJobDone(record, 'P');
    ReportToConfigurator(record, "BLOCK_END '%s'\r\nTRANSFER_FINISHED '%s'\r\n", Name(record).c_str(),
                         Name(record).c_str());
    CloseDeviceFile(record);
    return SendAndEnter(record, StateFirmwareEnd, FirmwareGroup(record), '#') ? 1 : -1;
}

int EnterBootMode(DeviceConnection& record) {
    StartStateTimer(record, 60);
    return SendAndEnter(record, StateFirmwareRequest, FirmwareGroup(record), ' ') ? 1 : -1;
}

int HandleFirmwareFrame(DeviceConnection& record, std::uint8_t group, std::uint8_t command,
                        const std::uint8_t* payload, int length) {
    const std::int32_t state = record.SessionState;
    if (group == FirmwareGroup(record) && command == '$') {
        return ReportAbort(record, payload, length);
    }
    switch (state) {
    case StateFirmwareAnswer:
        return HandleStartAnswer(record, group, command);
    case StateFirmwareData:
        if (record.FirmwareBudget > BudgetNearlyUsed) {
            return EndSession(record);
        }
        StartStateTimer(record, 0);
        record.FirmwareBudget = FirmwareRequestSize;
        {
            std::lock_guard guard(record.Link.SendLock);
            record.SetTxState(TX_IDLE);
        }
        return 0;
    case StateFirmwareRequest:
        return HandleRequest(record, group, command, payload, length);
    default:
        return 0;
    }
}
