// The receiving side of a session step: what each received frame does.

#include "server/ByteOrder.h"
#include "server/CallStart.h"
#include "server/ConfigTransfer.h"
#include "server/ConfiguratorList.h"
#include "server/ControlProtocol.h"
#include "server/DeviceFiles.h"
#include "server/DeviceTypeRecord.h"
#include "server/FileTransfer.h"
#include "server/FirmwareTransfer.h"
#include "server/Forwarding.h"
#include "server/HelpdeskRelay.h"
#include "server/JobList.h"
#include "server/ServerLog.h"
#include "server/SessionEngine.h"
#include "server/SessionStates.h"
#include "server/SessionSteps.h"
#include "server/SessionTimers.h"
#include "server/StatisticsTransfer.h"
#include "server/TransferModules.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {

constexpr int HelpdeskTimeout = 60;
constexpr int BlockTimeout = 20;
constexpr int HistoryLineTimeout = 40;
constexpr int FirmwareWindow = 4096;
constexpr int FirmwareBudgetLeftMax = 4;
constexpr int OldLevelStatRequests = 40;
constexpr int UploadWindowStep = 2048;
constexpr int MinimumIdentification = 60;
constexpr std::uint8_t CapabilityLargeFrames = 0x20;
constexpr std::int16_t LargePayload = 750;
constexpr std::int16_t DefaultPayload = 250;

// A view of one decoded frame. Payload points into the caller's buffer, so it must not be kept
// after the frame has been handled; Length leaves out the group and command bytes.
struct Frame {
    std::uint8_t Group;
    std::uint8_t Command;
    std::uint8_t* Payload;
    int Length;
    bool Is(std::uint8_t group, std::uint8_t command) const { return Group == group && Command == command; }
};

// A record without a device type counts as level 0 and so takes the branches for levels up to 2.
int Level(const DeviceConnection& record) {
    return record.DeviceType != nullptr ? record.DeviceType->Level : 0;
}

std::string Name(const DeviceConnection& record) {
    return record.GetDeviceName();
}

// Adapts the transfer functions' int results: a negative one becomes the result of the session,
// while 0 and positive ones let the step go on.
StepResult EndWhenNegative(int result) {
    return result < 0 ? StepResult(result) : StepGoesOn;
}

// "'BLOCKTRANS' invalid control received" and the end of the session.
StepResult InvalidControl(DeviceConnection& record) {
    ReportToConfigurator(record, "'BLOCKTRANS' invalid control received\r\n");
    return EndSession(record);
}

// Without an open file the payload is dropped silently, so callers need no check of their own and
// the transfer still runs through its states.
void WritePayload(DeviceConnection& record, const Frame& frame) {
    if (record.OpenFile != nullptr && frame.Length > 0) {
        std::fwrite(frame.Payload, 1, static_cast<std::size_t>(frame.Length), record.OpenFile);
    }
}

void WriteBytes(DeviceConnection& record, const char* bytes, std::size_t count) {
    if (record.OpenFile != nullptr) {
        std::fwrite(bytes, 1, count, record.OpenFile);
    }
}

// Group 0 is ruled out, so a type whose group field is 0 does not match a frame of group 0.
bool IsUploadGroup(const DeviceConnection& record, std::uint8_t group) {
    const DeviceTypeRecord* type = record.DeviceType;
    return type != nullptr && group != 0 && (group == type->UnnamedFileGroup || group == type->NamedFileGroup);
}

// The -1 of an empty payload lies outside the byte range 0..255, so a missing status is never
// mistaken for the accepting 0 or for the 5 of an unchanged file.
int StatusCode(const Frame& frame) {
    return frame.Length > 0 ? frame.Payload[0] : -1;
}

// --- the rules before the states ---

void TakeCapabilities(DeviceConnection& record, const Frame& frame) {
    // An empty payload means no capabilities, which leads to the default payload of 250.
    std::uint8_t capability = frame.Length > 0 ? frame.Payload[0] : 0;
    if (record.LineType == LineIsdn) {
        // ISDN lines do without large frames whatever the device offers: 0x21 becomes 0x01, and
        // the payload limit is 250 instead of 750.
        capability &= static_cast<std::uint8_t>(~CapabilityLargeFrames);
    }
    {
        // The lock covers the link's field only and is released before MaxPayload is set.
        std::lock_guard send(record.Link.SendLock);
        record.Link.CapabilityByte = capability;
    }
    record.MaxPayload = (capability & CapabilityLargeFrames) != 0 ? LargePayload : DefaultPayload;
}

StepResult DeviceAbort(DeviceConnection& record, const Frame& frame) {
    const std::string name = Name(record);
    if (frame.Length == 0) {
        ReportToConfigurator(record, "BSTAT_NAK '%s' 'Prg-Upload aborted through device\n", name.c_str());
    } else {
        // The code is read in the widest of 4, 2 or 1 bytes that the payload fills: 3 bytes give a
        // width of 2, and 6 bytes a width of 4. This keeps the read inside the payload.
        const int width = frame.Length >= 4 ? 4 : frame.Length >= 2 ? 2 : 1;
        const std::uint32_t code = GetOrdered(frame.Payload, width, DeviceIsBigEndian(record));
        ReportToConfigurator(record, "BSTAT_NAK '%s' <$%x>'Prg-Upload aborted through device because $%x\n",
                             name.c_str(), code, code);
    }
    return EndSession(record);
}

// In StateForwardAnswer the frame is the expected reply and ForwardingAnswer decides whether the
// session lives on. In other states it is a refusal, which is reported and ends the session.
StepResult ForwardingReply(DeviceConnection& record, const Frame& frame) {
    if (record.SessionState == StateForwardAnswer) {
        return ForwardingAnswer(record, frame.Payload, frame.Length) ? StepGoesOn : StepResult(SessionOver);
    }
    // Zero-filled so that a short payload still gives a 16-bit reason. A single byte 5 reads as
    // $500 from a big-endian device and as $5 from a little-endian one.
    std::uint8_t reason[2] = {};
    for (int i = 0; i < 2 && i < frame.Length; ++i) {
        reason[i] = frame.Payload[i];
    }
    ReportToConfigurator(record, "'BSTAT_NAK' '%s' control received at remote controlltransfer, reason:$%x\r\n",
                         Name(record).c_str(), GetOrdered(reason, 2, DeviceIsBigEndian(record)));
    return EndSession(record);
}

// --- the states ---

StepResult LoginAnswer(DeviceConnection& record, const Frame& frame) {
    // Only this answer accepts the login. The block count is cleared before StateDispatch so that
    // the first job starts counting from 0.
    if (frame.Is('1', 'b')) {
        record.BlockCount = 0;
        StartStateTimer(record, 0);
        record.SessionState = StateDispatch;
        return StepGoesOn;
    }
    if (frame.Is('1', 'c')) {
        ServerLog("'BSTAT_NAK' '%s' control received\r\n", Name(record).c_str());
        ReportToConfigurator(record, "FEHLER '%s' %d: password not accepted\r\n", Name(record).c_str(), 100);
    } else {
        ReportToConfigurator(record, "'BLOCKTRANS' '%s' %d invalid control received\r\n", Name(record).c_str(), 100);
    }
    return EndSession(record);
}

// Has the same shape as LoginAnswer, but acceptance leads to StateBootMode, and a refusal is
// reported to the configurator without a password message.
StepResult FirmwareStartAnswer(DeviceConnection& record, const Frame& frame) {
    if (frame.Is('1', 'b')) {
        record.BlockCount = 0;
        StartStateTimer(record, 0);
        record.SessionState = StateBootMode;
        return StepGoesOn;
    }
    if (frame.Is('1', 'c')) {
        ReportToConfigurator(record, "'BSTAT_NAK' '%s' control received\r\n", Name(record).c_str());
    } else {
        ReportToConfigurator(record, "'BLOCKTRANS' '%s' invalid control  received\r\n", Name(record).c_str());
    }
    return EndSession(record);
}

// The frame's content is not looked at: its arrival alone counts as the answer to a chunk. At most
// 4 of the budget may be left by then; with 5 left the session is over. Otherwise the budget is
// filled up to 4096 for the next chunk.
StepResult FirmwareChunkAnswer(DeviceConnection& record, const Frame&) {
    if (record.FirmwareBudget > FirmwareBudgetLeftMax) {
        return SessionOver;
    }
    StartStateTimer(record, 0);
    record.FirmwareBudget = FirmwareWindow;
    // TxState belongs to the link's sending side, so it is changed under the send lock; the
    // record's own fields above are set without it.
    std::lock_guard send(record.Link.SendLock);
    record.Link.TxState = TX_IDLE;
    return StepGoesOn;
}

// The command '!' of the firmware group asks for the next chunk, and another command of that group
// is a refusal. Frames of other groups are passed to the configurator's socket unchanged, or
// dropped when there is none.
StepResult FirmwareRequest(SessionStep& step, const Frame& frame) {
    DeviceConnection& record = step.Record;
    if (frame.Is(static_cast<std::uint8_t>(record.FirmwareGroup), '!')) {
        StartStateTimer(record, 0);
        record.FirmwareBudget = FirmwareWindow;
        record.SessionState = StateFirmwareChunk;
        return StepGoesOn;
    }
    if (frame.Group == record.FirmwareGroup) {
        ReportSessionLine(record, step.Broadcast, "BSTAT_NACK '" + Name(record) + "'\r\n");
        return EndSession(record);
    }
    if (record.ConfiguratorSocket < 0) {
        return StepGoesOn;
    }
    // The braces make a string of these two characters; parentheses would take them as a count and
    // a fill character. The client thus gets group and command in front of the payload.
    std::string bytes{static_cast<char>(frame.Group), static_cast<char>(frame.Command)};
    bytes.append(reinterpret_cast<const char*>(frame.Payload), static_cast<std::size_t>(frame.Length));
    std::size_t sent = 0;
    const int error = gConfiguratorList.SendToSocket(record.ConfiguratorSocket, bytes.data(), bytes.size(), true, sent);
    if (error != 0) {
        ServerLog("Error with sendto(tcps): '%d'", error);
        return EndSession(record);
    }
    return StepGoesOn;
}

StepResult StatDumpAnswer(DeviceConnection& record, const Frame& frame) {
    if (!frame.Is(record.CurrentBlockGroup, 'f')) {
        return InvalidControl(record);
    }
    StartStateTimer(record, BlockTimeout);
    WritePayload(record, frame);
    // Up to level 2 the first module has no closing empty frame: each answer is counted and the
    // state goes back to ask again. The 40th answer raises the count from 39 to 40, closes the
    // file and returns to the dispatcher.
    if (Level(record) <= 2 && record.ModuleIndex == 0) {
        if (++record.BlockCount >= OldLevelStatRequests) {
            CloseOpenFile(record);
            record.BlockCount = 0; // the next job (the history dump of an H job) waits for 0
            record.SessionState = StateDispatch;
        } else {
            record.SessionState = StateStatDump;
        }
        return StepGoesOn;
    }
    // Here the device sends frame after frame without new requests, and an empty one closes the
    // module.
    return frame.Length == 0 ? EndWhenNegative(NextStatDumpModule(record)) : StepGoesOn;
}

StepResult ConfigReadAnswer(DeviceConnection& record, const Frame& frame) {
    // Frames of another group are ignored. A false result of ReceiveConfigBlock finishes the
    // module, so its file is closed and the index moves to the next one.
    if (frame.Group == record.CurrentBlockGroup &&
        !ReceiveConfigBlock(record, frame.Command, frame.Payload, frame.Length)) {
        CloseOpenFile(record);
        ++record.ModuleIndex;
        // Only a state still waiting for this answer goes back to reading; one that has been
        // changed in the meantime is kept.
        if (record.SessionState == StateConfigReadAnswer) {
            record.SessionState = StateConfigRead;
        }
    }
    return StepGoesOn;
}

// The device must accept a module before its data is sent. Command 'a' does so, another command of
// the same group is a refusal, and a frame of a foreign group is a protocol error; the last two
// end the session.
StepResult ConfigModuleAnswer(DeviceConnection& record, const Frame& frame) {
    if (frame.Is(record.CurrentBlockGroup, 'a')) {
        StartStateTimer(record, BlockTimeout);
        record.ModuleAccepted = 1;
        record.SessionState = StateConfigData;
        return StepGoesOn;
    }
    if (frame.Group == record.CurrentBlockGroup) {
        ReportToConfigurator(
            record, "BLOCK_NAK '%s' 'Modul $%x no rights or config for other board, product oder version'\r\n",
            Name(record).c_str(), unsigned(frame.Group));
        return EndSession(record);
    }
    return InvalidControl(record);
}

// The command is not judged here: NextConfigModule gets it with the payload and ends the session
// by a negative result.
StepResult ConfigEndAnswer(DeviceConnection& record, const Frame& frame) {
    if (frame.Group == record.CurrentBlockGroup) {
        return EndWhenNegative(NextConfigModule(record, frame.Command, frame.Payload, frame.Length));
    }
    ReportToConfigurator(record, "'BLOCKTRANS' '%s' %d: invalid control $%x $%x at konfigrequest received\r\n",
                         Name(record).c_str(), 121, unsigned(frame.Group), unsigned(frame.Command));
    return EndSession(record);
}

StepResult ConfigDataAnswer(SessionStep& step, const Frame& frame) {
    DeviceConnection& record = step.Record;
    // An old-level device answers its last block at once: the answer may come with the block's
    // acknowledgement, before the send side has moved on to wait for it.
    if (IsOldLevel(record) && record.ModulePosition >= record.ModuleLength &&
        frame.Group == record.CurrentBlockGroup && !frame.Is('2', 'd')) {
        // Position has reached length, so nothing of this module is left to send and the buffer
        // can go before the answer is handled as the final one.
        record.WorkBuffer.clear();
        return ConfigEndAnswer(record, frame);
    }
    // While data is still going out, only '2' 'd' is an objection; other frames are passed over.
    if (!frame.Is('2', 'd')) {
        return StepGoesOn;
    }
    ReportSessionLine(step.Record, step.Broadcast, "BLOCK_NAK '" + Name(step.Record) + "' suppose config-size not ok\r\n");
    step.Record.SessionState = StateDispatch;
    return SessionOver;
}

// The dump arrives as one frame per entry and ends with an empty one, which closes the file and
// marks the H job done. Each frame restarts the block timer, so the limit applies to the gap
// between frames and not to the whole dump.
StepResult HistDumpAnswer(DeviceConnection& record, const Frame& frame) {
    if (!frame.Is('2', 'g')) {
        return InvalidControl(record);
    }
    StartStateTimer(record, BlockTimeout);
    ++record.BlockCount;
    if (frame.Length == 0) {
        CloseOpenFile(record);
        MarkJobDone(record, 'H');
        record.SessionState = StateDispatch;
    } else if (Level(record) > 2) {
        // Above level 2 entries are written as text lines; below, each is enclosed in the bytes
        // 0x02 and 0x03, so the file's layout depends on the device's level.
        WritePayload(record, frame);
        WriteBytes(record, "\r\n", 2);
    } else {
        WriteBytes(record, "\x02", 1);
        WritePayload(record, frame);
        WriteBytes(record, "\x03", 1);
    }
    return StepGoesOn;
}

StepResult HistoryAnswer(DeviceConnection& record, const Frame& frame) {
    const DeviceTypeRecord* type = record.DeviceType;
    // The index is checked against both ends before it is used, since the group to expect comes
    // from the module table. An index past the table makes the frame an invalid control.
    const bool moduleGroup = type != nullptr && record.ModuleIndex >= 0 && record.ModuleIndex < ModuleCountMax &&
                             frame.Group == type->Modules[static_cast<std::size_t>(record.ModuleIndex)].BlockGroup;
    if (!moduleGroup || frame.Command != 'h') {
        return InvalidControl(record);
    }
    StartStateTimer(record, HistoryLineTimeout);
    ++record.BlockCount;
    if (frame.Length == 0) {
        CloseOpenFile(record);
        record.BlockCount = 0;
        // Moved on before RequestHistory gets the record, so that the request is for the following
        // module and not for the one just finished.
        ++record.ModuleIndex;
        return EndWhenNegative(RequestHistory(record));
    }
    WritePayload(record, frame);
    WriteBytes(record, "\r\n", 2);
    return StepGoesOn;
}

// Commands 'm', 'k' and 'l' carry a file's size, header and data, and each handler can end the
// session with a negative result. Anything else is reported, but the download goes on.
StepResult ReceiveFilesAnswer(DeviceConnection& record, const Frame& frame) {
    if (frame.Group == record.CurrentBlockGroup) {
        switch (frame.Command) {
        case 'm':
            return EndWhenNegative(ReceiveFileSize(record, frame.Payload, frame.Length));
        case 'k':
            return EndWhenNegative(ReceiveFileHeader(record, frame.Payload, frame.Length));
        case 'l':
            return EndWhenNegative(ReceiveFileData(record, frame.Payload, frame.Length));
        default:
            break;
        }
    }
    ReportToConfigurator(record, "BLOCK_NAK '%s' invalid control at file download\r\n", Name(record).c_str());
    return StepGoesOn;
}

StepResult ServiceEndAnswer(DeviceConnection& record, const Frame& frame) {
    // ReportServiceEnd pads short data with zeros, so four bytes are demanded here to keep a
    // cut-off answer from passing as a real one. The session ends either way.
    if (frame.Is('1', 'j') && frame.Length >= 4) {
        ReportServiceEnd(record, frame.Payload, frame.Length);
    } else {
        ReportToConfigurator(record, "BLOCKTRANS '%s' %d invalid control $%x $%x at servie-end recieved\r\n",
                             Name(record).c_str(), 190, unsigned(frame.Group), unsigned(frame.Command));
    }
    return EndSession(record);
}

// Handles status frames of a file upload by the state in which they arrive: 'i' answers a file's
// header or its end, 'j' opens the send window further. Frames outside the type's upload groups
// are ignored, which matters because states without a handler of their own end up here.
StepResult UploadAnswer(DeviceConnection& record, const Frame& frame) {
    if (!IsUploadGroup(record, frame.Group)) {
        return StepGoesOn;
    }
    const std::int32_t state = record.SessionState;
    const int code = StatusCode(frame);
    if (frame.Command == 'i' && state == StateFileHeaderAnswer) {
        if (code == 0) {
            // Status 0 releases the data of the file, and 5 skips the file as unchanged. Other
            // values, the -1 of an empty payload included, put the state to StateEnd, while the
            // step itself still goes on.
            record.SessionState = StateFileData;
        } else if (code == 5) {
            return EndWhenNegative(SkipUnchangedFile(record));
        } else {
            record.SessionState = StateEnd;
            ReportToConfigurator(record, "BLOCK_NAK '%s' bei Dateiupload wegen %d\r\n", Name(record).c_str(), code);
        }
    } else if (frame.Command == 'i' && state == StateFileEndAnswer) {
        if (code == 0) {
            // The device has confirmed the whole file, so the next one may start; a failure closes
            // the open file and stops the upload.
            return EndWhenNegative(SendNextFile(record, 'L'));
        }
        CloseOpenFile(record);
        record.SessionState = StateEnd;
        ReportToConfigurator(record, "BLOCK_NAK '%s' wegen %d\r\n", Name(record).c_str(), code);
    } else if (frame.Command == 'j' && (state == StateFileData || state == StateFileWindow)) {
        // The window grows by 2048 with each 'j', so two of them allow 4096 more bytes. Returning
        // to StateFileData wakes a sender that was held in StateFileWindow.
        record.SendWindow += UploadWindowStep;
        record.SessionState = StateFileData;
    } else if (frame.Command == 'i' && code != 0) {
        // A bad status in another state is reported only; the state stays as it is.
        ReportToConfigurator(record, "BLOCK_NAK '%s' bei Dateiupload wegen %d\r\n", Name(record).c_str(), code);
    }
    return StepGoesOn;
}

// Sees only frames that the state-independent rules in HandleFrame have left over. Each state
// listed here waits for a particular answer; the others share UploadAnswer.
StepResult ByState(SessionStep& step, const Frame& frame) {
    DeviceConnection& record = step.Record;
    switch (record.SessionState) {
    case StateLoginAnswer:
        return LoginAnswer(record, frame);
    case StateFirmwareStartAnswer:
        return FirmwareStartAnswer(record, frame);
    case StateFirmwareChunk:
        return FirmwareChunkAnswer(record, frame);
    case StateFirmwareRequest:
        return FirmwareRequest(step, frame);
    case StateStatDumpAnswer:
        return StatDumpAnswer(record, frame);
    case StateConfigReadAnswer:
        return ConfigReadAnswer(record, frame);
    case StateConfigModuleAnswer:
        return ConfigModuleAnswer(record, frame);
    case StateConfigData:
        return ConfigDataAnswer(step, frame);
    case StateConfigEndAnswer:
        return ConfigEndAnswer(record, frame);
    case StateHistDumpAnswer:
        return HistDumpAnswer(record, frame);
    case StateHistoryAnswer:
        return HistoryAnswer(record, frame);
    case StateReceiveFiles:
        return ReceiveFilesAnswer(record, frame);
    case StateServiceEndAnswer:
        return ServiceEndAnswer(record, frame);
    default:
        return UploadAnswer(record, frame);
    }
}

} // namespace

// Applies the rules that hold in any state before the state's own handler gets the frame, so their
// order matters. Needs at least two bytes, as group and command are read without a check; a frame
// of 10 bytes has a payload of 8.
StepResult HandleFrame(SessionStep& step, std::uint8_t* bytes, int length) {
    DeviceConnection& record = step.Record;
    const Frame frame{bytes[0], bytes[1], bytes + 2, length - 2};
    const std::int32_t state = record.SessionState;
    // Helpdesk traffic may come in the middle of a transfer and must not reach the state handlers,
    // many of which would end the session over it. 'n' only restarts the timer, 'o' restarts it
    // and relays data, and 'p' relays an acknowledgement without touching the timer.
    if (frame.Group > '1' && (frame.Command == 'n' || frame.Command == 'o' || frame.Command == 'p')) {
        if (frame.Command != 'p') {
            StartStateTimer(record, HelpdeskTimeout);
        }
        if (frame.Command == 'o') {
            RelayHelpdeskData(record, frame.Group, frame.Payload, frame.Length);
        } else if (frame.Command == 'p') {
            RelayHelpdeskAck(record, frame.Group, frame.Payload, frame.Length);
        }
        return StepGoesOn;
    }
    if (frame.Is('0', '%')) {
        TakeCapabilities(record, frame);
        return StepGoesOn;
    }
    if (frame.Is('1', 'a')) {
        // The identification counts only while it is awaited and has at least 60 payload bytes. A
        // repeated or short one is dropped here; in StateLoginAnswer, for instance, it would
        // otherwise end the session as an invalid control.
        if (state == StateIdentifyAnswer && frame.Length >= MinimumIdentification) {
            const int result = HandleCallStart(record, frame.Payload, step.Number, frame.Length);
            return result < 0 ? StepResult(result) : StepGoesOn;
        }
        return StepGoesOn;
    }
    if (frame.Is('1', 'i')) {
        return ForwardingReply(record, frame);
    }
    // The range test relies on the firmware states being numbered in sequence, so a new one has to
    // lie between these two. It must come before ByState: FirmwareRequest would report the same
    // frame as a plain refusal and lose the device's reason code.
    if (frame.Group == record.FirmwareGroup && frame.Command == '$' && state >= StateFirmwareStart &&
        state <= StateFirmwareRequest) {
        return DeviceAbort(record, frame);
    }
    return ByState(step, frame);
}
