/*
 * Moves configuration modules between server files and a device in small steps, with the record
 * carrying the state from one step to the next. To the device, SendConfigModule scans the files
 * and sends a module's head, SendConfigData sends blocks from WorkBuffer until ModulePosition
 * reaches ModuleLength, and NextConfigModule takes the answer and selects the next module or sends
 * the final line. From the device, RequestConfigRead opens a file and asks for a module, and
 * ReceiveConfigBlock appends the blocks to it. A step that returns 1 with the state unchanged can
 * run again.
 */
#include "server/ConfigTransfer.h"

#include "server/ConfiguratorList.h"
#include "server/ControlProtocol.h"
#include "server/ByteOrder.h"
#include "server/DeviceFiles.h"
#include "server/DeviceTypeRecord.h"
#include "server/JobList.h"
#include "server/LinkLayer.h"
#include "server/ServerLog.h"
#include "server/SessionEngine.h"
#include "server/SessionStates.h"
#include "server/SessionTimers.h"
#include "server/TransferModules.h"

#include <algorithm>
#include <filesystem>

namespace {


constexpr const char* WrongVersion = "Falsche Bg, Produkt oder Version";
constexpr const char* ConfigurationError = "error in configuration";

std::string Name(const DeviceConnection& record) {
    return record.GetDeviceName();
}

void MakeCurrent(DeviceConnection& record, int index) {
    // Index and block group change together: files are picked by ModuleIndex, while frames go to
    // CurrentBlockGroup.
    record.ModuleIndex = index;
    record.CurrentBlockGroup = record.DeviceType->Modules[static_cast<std::size_t>(index)].BlockGroup;
}

// Old-level files start with OldLevelFileMark, which belongs to the file alone: it is neither sent
// to the device nor counted in the lengths.
std::size_t FileMarkSize(const DeviceConnection& record) {
    return IsOldLevel(record) ? sizeof OldLevelFileMark : 0;
}

// A scan that finds a file missing; true when the scan goes on.
bool ScanMissingFile(DeviceConnection& record, const std::string& path) {
    const std::string line = FormatText("FILE_ERROR '%s' '%s'\r\n", Name(record).c_str(), path.c_str());
    // The scan goes on only when both ModuleAccepted and Incoming are nonzero. With ModuleAccepted
    // at 0 the first missing file ends the job.
    if (record.ModuleAccepted == 0) {
        if (record.Incoming != 0) {
            ReportSessionLine(record, true, FormatText("FILE_ERROR_TIMEOUT '%s' '%s'\r\n", Name(record).c_str(), path.c_str()));
        } else {
            ServerLog("%s", line.c_str());
        }
        return false;
    }
    ReportSessionLine(record, record.Incoming != 0, line);
    return record.Incoming != 0;
}

// Step 1 of the job: the total over every module it takes, the version check of module 0.
// The start module, or -1 when the job ends (state already set).
int ScanModules(DeviceConnection& record) {
    record.ModuleLength = 0;
    record.TotalLength = 0;
    // 'b' stands for success until NextConfigModule overwrites it with 'c' or 'd', so one refused
    // module decides the final line of the whole job.
    record.DownloadResult = 'b';
    record.RefusalText.clear();
    int start = -1;
    bool missing = false;
    for (int index = 0; index < record.DeviceType->ModuleCount; ++index) {
        ServerLog("ReqKonfig:Modul %d Aufgaben:$%x\r\n", index, ModuleTasks(record, index));
        if (!ModuleTakesPart(record, index, ConfigToDeviceTasks)) {
            continue;
        }
        // Set before the file is opened, so a module whose file is missing can still be the start;
        // LoadModule then fails on it and ends the job.
        if (start < 0) {
            start = index;
        }
        std::string path;
        std::FILE* file = OpenModuleFile(record, index, path);
        if (file == nullptr) {
            if (!ScanMissingFile(record, path)) {
                record.SessionState = StateEnd;
                return -1;
            }
            missing = true;
            continue;
        }
        // After a missing file the loop goes on just to find further missing ones; sizes and
        // version no longer matter.
        if (!missing) {
            std::uint8_t head[sizeof OldLevelFileMark + ModuleHeadSize] = {};
            const std::size_t mark = FileMarkSize(record);
            const std::size_t got = std::fread(head, 1, mark + ModuleHeadSize, file);
            std::error_code ec;
            record.TotalLength += static_cast<std::int32_t>(std::filesystem::file_size(path, ec) - mark);
            // The check applies to module 0 when it has the TaskConfigToDevice bit. Its head is
            // compared under VersionMask with 4 bytes of Identification from offset 32, and a file
            // too short for a head counts as a wrong version.
            if (index == 0 && (ModuleTasks(record, 0) & TaskConfigToDevice) != 0 &&
                (got < mark + ModuleHeadSize ||
                 !VersionMatches(std::span(head + mark, ModuleHeadSize), std::span(record.Identification).subspan(32, 4),
                                 record.DeviceType->VersionMask))) {
                CloseOpenFile(record);
                ReportConfigNak(record, WrongVersion);
                record.SessionState = StateEnd;
                return -1;
            }
        }
        CloseOpenFile(record);
    }
    record.ModuleAccepted = 0;
    // No module takes part, which is no error: the session goes to StateDispatch instead of
    // StateEnd, and SendConfigModule tells the two apart by that state.
    if (start < 0) {
        record.SessionState = StateDispatch;
    }
    return start;
}

// Step 3: the current module's data into the work buffer; false when the job ends.
bool LoadModule(DeviceConnection& record) {
    std::string path;
    std::FILE* file = OpenModuleFile(record, record.ModuleIndex, path);
    if (file == nullptr) {
        ReportSessionLine(record, record.Incoming != 0, FormatText("FILE_ERROR '%s' '%s'\r\n", Name(record).c_str(), path.c_str()));
        if (record.Incoming == 0) {
            ServerLog("FILE_ERROR '%s' '%s'\r\n", Name(record).c_str(), path.c_str());
        }
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    CloseOpenFile(record);
    // The minimum keeps the assign in range for a file shorter than its mark. The buffer is then
    // empty and fails the length test below.
    const std::size_t mark = std::min(FileMarkSize(record), bytes.size());
    record.WorkBuffer.assign(bytes.begin() + static_cast<std::ptrdiff_t>(mark), bytes.end());
    const std::size_t length = record.WorkBuffer.size();
    // A module needs its 4 head bytes, and 16-bit offsets reach 64 KB only.
    if (length < ModuleHeadSize || (IsOldLevel(record) && length >= OldLevelModuleLimit)) {
        record.WorkBuffer.clear();
        ReportToConfigurator(record, "BLOCK_NAK '%s' suppose config-size not ok\r\n", Name(record).c_str());
        return false;
    }
    record.ModuleLength = static_cast<std::int32_t>(length);
    record.ModulePosition = 0;
    return true;
}

// lastHadPayload describes the last answer alone, while DownloadResult and RefusalText may stem
// from an earlier module. A refused job whose last answer was empty is therefore reported as
// incomplete, without the kept text.
void SendFinalLine(DeviceConnection& record, bool lastHadPayload) {
    std::string line;
    if (record.DownloadResult == 'b') {
        line = FormatText("BLOCK_ACK '%s'\r\n", Name(record).c_str());
    } else if (!lastHadPayload) {
        line = FormatText("BLOCK_NAK '%s' suppose config incomplet\r\n", Name(record).c_str());
    } else {
        line = FormatText("BLOCK_NAK '%s' '%s'\r\n", Name(record).c_str(), record.RefusalText.c_str());
    }
    if (record.Incoming != 0) {
        MarkJobDone(record, 'K');
        gConfiguratorList.BroadcastToConfigurators(line);
    } else {
        SendToConfigurator(record, line);
    }
    ServerLog("%s", line.c_str());
    record.SessionState = StateDispatch;
}

// The module failed while it was read: reported, the session ends.
bool FailReceivedModule(DeviceConnection& record) {
    ReportToConfigurator(record, "FILE_ERROR '%s' '%s'\r\n", Name(record).c_str(), record.OpenFilePath.c_str());
    record.SessionState = StateEnd;
    return false;
}

} // namespace

std::FILE* OpenModuleFile(DeviceConnection& record, int index, std::string& path) {
    // The record holds one open file at a time. One left open is closed and logged here, since
    // overwriting the pointer would leak it.
    if (record.OpenFile != nullptr) {
        const int result = std::fclose(record.OpenFile);
        record.OpenFile = nullptr;
        ServerLog("******* %d Zust %d Error closing file '%s' missed, ret %d **********\r\n", record.LastConnectionId,
                  record.SessionState.load(), record.OpenFilePath.c_str(), result);
    }
    // Both path copies are set before the open, so error lines can name a file that did not open.
    path = record.DeviceDirectory + "/" + ModuleFileToDevice(*record.DeviceType, index);
    record.OpenFilePath = path;
    record.OpenFile = std::fopen(path.c_str(), "rb");
    return record.OpenFile;
}

int SendConfigModule(DeviceConnection& record) {
    if (GetTxState(record) != TX_IDLE) {
        return 1;
    }
    // Index 0 marks the start of the job and triggers the scan; later modules are searched from
    // ModuleIndex + 1 and so skip it.
    const bool starting = record.ModuleIndex == 0;
    if (starting) {
        const int start = ScanModules(record);
        if (start < 0) {
            return record.SessionState == StateEnd ? -1 : 1;
        }
        // BytesSent is cleared once per job because it is compared with TotalLength, the sum over
        // the modules; ModulePosition restarts with each module.
        record.BytesSent = 0;
        MakeCurrent(record, start);
    }
    StartStateTimer(record, 60);
    if (!LoadModule(record)) {
        record.SessionState = StateEnd;
        return -1;
    }
    // 'A' announces the module with its first ModuleHeadSize bytes. ModulePosition stays 0, so the
    // 'B' blocks cover the module from its beginning, head included.
    if (!SendAndEnter(record, StateConfigModuleAnswer, record.CurrentBlockGroup, 'A', record.WorkBuffer.data(),
                      static_cast<int>(ModuleHeadSize))) {
        return -1;
    }
    // The state is tested too, so BLOCK_START is reported when the answer state was really entered
    // and not when the send has to be repeated.
    if (starting && record.SessionState == StateConfigModuleAnswer) {
        ReportToConfigurator(record, "BLOCK_START '%s' '%d'\r\n", Name(record).c_str(), record.TotalLength);
    }
    return 1;
}

int SendConfigBlock(DeviceConnection& record) {
    const bool oldLevel = IsOldLevel(record);
    const std::size_t position = static_cast<std::size_t>(record.ModulePosition);
    const std::size_t size = ConfigBlockSize(record.WorkBuffer.size(), position, record.MaxPayload, oldLevel);
    const auto block = BuildConfigBlock(record.WorkBuffer, position, size, oldLevel, DeviceIsBigEndian(record));
    // A failed send ends the session and a queued one moves the position on. With another result
    // nothing changes, so the next call builds the same block again.
    const int sent = SendCommand(record, record.CurrentBlockGroup, 'B', block.data(), static_cast<int>(block.size()));
    if (sent == SEND_FAILED) {
        ServerLog("SendingBLOCKTRANS_FKMD_KOFDOR Layer2 error\r\n");
        record.SessionState = StateEnd;
        return -1;
    }
    if (sent == SEND_QUEUED) {
        record.ModulePosition += static_cast<std::int32_t>(size);
        record.BytesSent += static_cast<std::int32_t>(size);
        const std::string name = Name(record);
        // With a TotalLength of 1000 and blocks of 400, 400 and 200 bytes, the first two are
        // reported as BLOCK_DATA. The third brings BytesSent to 1000 and is reported as BLOCK_END,
        // followed by TRANSFER_FINISHED.
        std::string line = FormatText("BLOCK_%s '%s' '%d'\r\n", record.BytesSent < record.TotalLength ? "DATA" : "END",
                                      name.c_str(), static_cast<int>(size));
        if (record.BytesSent >= record.TotalLength) {
            line += "TRANSFER_FINISHED '" + name + "'\r\n";
        }
        SendToConfigurator(record, line);
    }
    return 1;
}

int SendConfigData(DeviceConnection& record) {
    if (record.ModulePosition < record.ModuleLength) {
        StartStateTimer(record, 18);
        return SendConfigBlock(record);
    }
    // An old-level module has no closing frame, so the answer is awaited as soon as the
    // transmitter is idle. Other devices get an empty 'B' frame as the end of the module.
    if (IsOldLevel(record)) {
        if (GetTxState(record) != TX_IDLE) {
            return 1;
        }
        record.SessionState = StateConfigEndAnswer;
    } else if (!SendAndEnter(record, StateConfigEndAnswer, record.CurrentBlockGroup, 'B')) {
        return -1;
    }
    // The buffer is released once the answer state is entered; until then this step may run again.
    if (record.SessionState == StateConfigEndAnswer) {
        record.WorkBuffer.clear();
        StartStateTimer(record, 40);
    }
    return 1;
}

void ReportConfigNak(DeviceConnection& record, const char* text) {
    AppendCallLog(record, FormatText("%s [%s] [%s] [%x] RUF_KONFNAK\n", CallLogTime().c_str(), Name(record).c_str(),
                                     record.GetDialString().c_str(), record.CurrentBlockGroup));
    ReportSessionLine(record, true, FormatText("BLOCK_NAK '%s' %s\r\n", Name(record).c_str(), text));
}

int NextConfigModule(DeviceConnection& record, std::uint8_t command, const std::uint8_t* payload, int length) {
    ServerLog("KonfigNaextMod $%x Länge %d\r\n", command, length);
    // A negative length is treated as empty, since the cast to an unsigned size would turn it into
    // a huge span.
    const std::span<const std::uint8_t> text(payload, static_cast<std::size_t>(std::max(length, 0)));
    // The first refusal text of the job is kept; texts of later modules do not replace it.
    if ((command == 'c' || command == 'd') && record.RefusalText.empty() && !text.empty()) {
        record.RefusalText = KeptDeviceText(text);
    }
    // 'd' is reported at once and 'c' waits for the final line. Neither stops the job, so the
    // remaining modules are still sent.
    if (command == 'd') {
        ReportConfigNak(record, ConfigurationError);
        record.DownloadResult = 'd';
    } else if (command == 'c') {
        record.DownloadResult = 'c';
    } else if (command != 'b') {
        ServerLog("'BLOCKTRANS' '%s' invalid control received\r\n", Name(record).c_str());
        record.SessionState = StateEnd;
        return -1;
    }
    const int next = NextModule(record, record.ModuleIndex + 1, ConfigToDeviceTasks);
    if (next >= 0) {
        MakeCurrent(record, next);
        record.SessionState = StateConfigModule;
        return 1;
    }
    SendFinalLine(record, !text.empty());
    return 1;
}

int RequestConfigRead(DeviceConnection& record) {
    // Returns without a change while BlockCount is nonzero or the transmitter is busy.
    if (record.BlockCount != 0 || GetTxState(record) != TX_IDLE) {
        return 1;
    }
    ServerLog("RequestKonfigLesen Modul %d von %d Aufgaben:$%x Expli:$%x\n", record.ModuleIndex,
              record.DeviceType->ModuleCount, ModuleTasks(record, std::min(record.ModuleIndex, ModuleCountMax - 1)),
              record.ModuleGroup);
    // The search begins at ModuleIndex itself, so the index has to be moved on after a finished
    // module, or the same one would be read again.
    const int index = NextModule(record, record.ModuleIndex, TaskConfigFromDevice);
    if (index < 0) {
        MarkJobDone(record, 'k');
        ReportToConfigurator(record, "TRANSFER_FINISHED '%s'\r\n", Name(record).c_str());
        record.SessionState = StateDispatch;
        return 1;
    }
    MakeCurrent(record, index);
    if (!OpenDeviceFile(record, ModuleFileFromDevice(*record.DeviceType, index), "wb")) {
        return -1;
    }
    StartStateTimer(record, 18);
    record.ModulePosition = 0;
    if (IsOldLevel(record)) {
        // The mark is not counted in ModulePosition, because the offsets in the device's blocks
        // start at 0 after it.
        std::fwrite(OldLevelFileMark, 1, sizeof OldLevelFileMark, record.OpenFile);
    }
    return SendAndEnter(record, StateConfigReadAnswer, record.CurrentBlockGroup, 'C') ? 1 : -1;
}

bool ReceiveConfigBlock(DeviceConnection& record, std::uint8_t command, const std::uint8_t* payload, int length) {
    const bool oldLevel = IsOldLevel(record);
    const int offsetSize = oldLevel ? 2 : 4;
    if (command != 'e') {
        return FailReceivedModule(record);
    }
    // A frame with no data behind the offset ends the module normally. It returns false with the
    // state untouched, whereas a failure also sets StateEnd.
    if (length <= offsetSize) {
        return false;
    }
    const bool big = DeviceIsBigEndian(record);
    const std::uint32_t offset = oldLevel ? GetOrdered(payload, 2, big) : GetOrdered(payload, 4, big);
    // Old-level offsets have 16 bits and are compared with the low half of the position: at
    // position 0x10010 the device has to send 0x0010.
    const std::uint32_t expected = oldLevel ? static_cast<std::uint16_t>(record.ModulePosition)
                                            : static_cast<std::uint32_t>(record.ModulePosition);
    // Blocks have to arrive without gap or repetition, because they are appended to the file and
    // the offset is not used for seeking.
    if (offset != expected) {
        if (oldLevel) {
            ServerLog("Adresserror in received konfig. %d\r\n", record.LastConnectionId);
        } else {
            ServerLog("Adresserror in received konfig. %d Ad:$%x Pos: $%x\r\n", record.LastConnectionId, offset,
                      static_cast<unsigned>(record.ModulePosition));
        }
        return FailReceivedModule(record);
    }
    const std::size_t size = static_cast<std::size_t>(length - offsetSize);
    // A short write, for example on a full disk, fails the module so that a truncated file does
    // not pass as complete.
    if (std::fwrite(payload + offsetSize, 1, size, record.OpenFile) != size) {
        return FailReceivedModule(record);
    }
    record.ModulePosition += static_cast<std::int32_t>(size);
    StartStateTimer(record, 18);
    return true;
}
