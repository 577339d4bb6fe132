// Firmware loading in boot mode: the file check at identification, the entry into boot mode, the
// 4,096-byte windows the boot kernel asks for, the end and the boot kernel's abort codes.

#include "link/Cfgdatenfkt.h"

#include "link/SessionHost.h"
#include "link/SessionMessages.h"
#include "link/SessionTimer.h"

#include <QFile>

using namespace SessionMessages;
namespace G = Geraetebefehle;

namespace {

constexpr std::size_t FirmwareWindow = 4096;
constexpr qint64 CheckedHeaderBytes = 100;
constexpr qint64 FirmwareHeaderSize = 72;
constexpr std::size_t VersionTextAt = 16;
constexpr std::size_t HardwareIdAt = 34;
constexpr std::size_t FlagsAt = 36;
constexpr std::uint8_t FramSupported = 0x01;
constexpr std::uint16_t DeviceHasFram = 0x0001;
constexpr int TimerStopVersion = 160;
constexpr int PreparingMs = 20000;
constexpr int SendingMs = 6000;
// Values of header byte 34 that EnterBootMode accepts; 0 must stay out, as it stands there for a
// header too short to hold the byte.
constexpr std::uint8_t HardwareIds[] = {0xA7, 0xAC, 0xB0, 0xB3, 0xCC, 0xCF};

// The header's version text, its first byte a generation prefix.
QString HeaderVersionText(const QByteArray& header, const SessionHost& host) {
    const QByteArray field = header.mid(VersionTextAt);
    const qsizetype end = field.indexOf('\0');
    return host.FormatSerialNumber(QString::fromLatin1(end < 0 ? field : field.left(end)));
}

} // namespace

// Returns true only when the file opened, fits the device's F-RAM, was not declined by the user
// and the link still stands. The question is skipped when CallBackFlag is set and the host reports
// no call-back connection.
bool Cfg_Daten_Fkt::CheckFirmwareFile() {
    QFile file(fileName_);
    if (fileName_.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        host_.SetLastError("Error:" + fileName_);
        return false;
    }
    QByteArray header = file.read(CheckedHeaderBytes);
    // A short file is filled up with zeros, so byte 36 can be read in any case; a file that ends
    // before it counts as one without F-RAM support.
    header.resize(CheckedHeaderBytes, '\0');
    const QString fileVersion = HeaderVersionText(header, host_);
    if ((identity_.Features & DeviceHasFram) != 0 && (static_cast<std::uint8_t>(header[FlagsAt]) & FramSupported) == 0) {
        file.close();
        LogLine("F-Ram Error, FW unterstützt dieses nicht");
        Post(WM_PORTHANGUP, 0);
        Post(WM_PORTEND, 0);
        host_.ShowMessageBox(Text("MsgBgFRAMError"), true);
        return false;
    }
    file.close();
    if (identity_.Version < TimerStopVersion) {
        timers_.CfgData.Disable();
    }
    // The Ctrl timer rests while the question is open, the CfgData timer only for versions below
    // 160. Both are enabled again on the way to a true result.
    timers_.Ctrl.Disable();
    if (identity_.CallBackFlag == 0 || host_.CallBackConnection()) {
        const QString question = host_.FormatSerialNumber(QString::fromLatin1(identity_.VersionText)) + " " +
                                 Text("MsgVersion") + " " + fileVersion + "  -->  " + "  " + Text("MsgLwCfgError");
        if (!host_.AskYesNo(question)) {
            Finish();
            return false;
        }
    }
    // The link can go down while the question is open, and the transfer must not go on then.
    if (!linkAlive_) {
        return false;
    }
    timers_.CfgData.Enable();
    timers_.Ctrl.Enable();
    if (identity_.Kind == DeviceIdentification::KindQjwYfj) {
        password_ = host_.ScrambleText(password_);
    }
    return true;
}

void Cfg_Daten_Fkt::SendSoftwareRequest() {
    LogLine("--> BCTRL_SOFTWARE");
    SendFrame(G::SoftwareRequest());
}

// Opens the file, checks its hardware id and sends CMD_ENTER_BM. transferFile_ takes the file only
// after the check, so a rejected file is closed again when the local pointer goes.
void Cfg_Daten_Fkt::EnterBootMode() {
    CloseTransferFile();
    auto file = std::make_unique<QFile>(fileName_);
    if (fileName_.isEmpty() || !file->open(QIODevice::ReadOnly)) {
        host_.SetLastError(Text("MsgKonfBinError") + " :" + fileName_);
        Finish();
        return;
    }
    firmwareRemaining_ = file->size();
    host_.SetProgress(static_cast<int>(file->size()), 0);
    if (!Text("MsgPrgUpStart").isEmpty()) {
        Show(Text("MsgPrgUpStart"));
    }
    const QByteArray header = file->read(FirmwareHeaderSize);
    // The header is part of the transfer: firmwareRemaining_ holds the full file size, so reading
    // must start again at byte 0.
    file->seek(0);
    const auto id = header.size() > static_cast<qsizetype>(HardwareIdAt) ? static_cast<std::uint8_t>(header[HardwareIdAt]) : 0;
    if (std::ranges::find(HardwareIds, id) == std::end(HardwareIds)) {
        Post(WM_PORTHANGUP, 0);
        Show(Text("MsgBgTypError"));
        host_.ShowMessageBox(Text("MsgBgTypError"), true);
        Post(WM_PORTEND, 0);
        return;
    }
    transferFile_ = std::move(file);
    windowOffset_ = 0;
    windowBusy_ = false;
    timers_.CfgData.SetInterval(PreparingMs);
    SendPlain(G::CMD_ENTER_BM.group, G::CMD_ENTER_BM.command);
}

// Starts the next window when the boot kernel asks for it. A request inside a running window is
// ignored, since resetting windowOffset_ there would shift the window's end; with nothing left the
// answer is CMD_EXIT_BM.
void Cfg_Daten_Fkt::HandleWindowRequest() {
    if (windowBusy_) {
        LogLine("<-- CMD_GET_4KB zu viel Ignorieren");
        return;
    }
    LogLine("<-- CMD_GET_4KB");
    if (firmwareRemaining_ < 1) {
        LogLine("--> CMD_EXIT_BM");
        FinishFirmware();
        return;
    }
    windowOffset_ = 0;
    timers_.CfgData.SetInterval(SendingMs);
    LogLine("--> CMD_PUT_DATA");
    SendFirmwareBlock();
}

// One chunk of 750 or 250 bytes, the last of a window cut to fill it to 4,096.
void Cfg_Daten_Fkt::SendFirmwareBlock() {
    LogLine(largeChunks_ ? "--> Bll_Proto_750" : "--> Bll_Proto_250");
    std::size_t chunk = largeChunks_ ? G::LargeChunk : G::SmallChunk;
    // With chunks of 750 bytes five make 3,750 and the sixth is cut to 346; with 250 bytes sixteen
    // make 4,000 and the seventeenth is cut to 96.
    if (windowOffset_ + chunk >= FirmwareWindow) {
        chunk = FirmwareWindow - windowOffset_;
    }
    const QByteArray data = transferFile_ ? transferFile_->read(static_cast<qint64>(chunk)) : QByteArray();
    const auto n = static_cast<std::size_t>(data.size());
    firmwareRemaining_ -= static_cast<std::int64_t>(n);
    windowOffset_ += n;
    host_.ShowRemainingBytes(static_cast<int>(firmwareRemaining_));
    host_.AdvanceProgress(static_cast<int>(n));
    LogLine("Prg Block gesendet");
    // windowBusy_ tells ContinueBootAfterAck whether the next acknowledgement calls for another
    // chunk. A file of 5,000 bytes fills one window, then sends 750 and 154 bytes; nothing
    // remains, so the second window ends at 904 bytes.
    if (windowOffset_ < FirmwareWindow && firmwareRemaining_ != 0) {
        windowBusy_ = true;
    } else {
        LogLine("4KB gesendet warte");
        windowBusy_ = false;
        timers_.CfgData.SetInterval(PreparingMs);
    }
    const std::optional<G::Frame> frame = G::PutData(std::span(reinterpret_cast<const std::uint8_t*>(data.constData()), n));
    if (!frame) {
        // The file ended early: nothing is left to send.
        windowBusy_ = false;
        firmwareRemaining_ = 0;
        FinishFirmware();
        return;
    }
    SendFrame(*frame);
}

void Cfg_Daten_Fkt::FinishFirmware() {
    host_.SetProgressPosition(0);
    timers_.CfgData.SetInterval(SendingMs);
    CloseTransferFile();
    // -1 marks CMD_EXIT_BM as sent, which tells its acknowledgement from the one for the last
    // chunk, where the value is 0.
    firmwareRemaining_ = -1;
    SendPlain(G::CMD_EXIT_BM.group, G::CMD_EXIT_BM.command);
}

// Moves the transfer on with an acknowledgement: the next chunk inside a window, CMD_EXIT_BM after
// the last chunk, the final wait after CMD_EXIT_BM. Between two windows none of the branches
// applies and the next CMD_GET_4KB has to come first.
void Cfg_Daten_Fkt::ContinueBootAfterAck() {
    if (windowBusy_) {
        LogLine("--> CMD_PUT_DATA");
        SendFirmwareBlock();
    } else if (firmwareRemaining_ == 0) {
        LogLine("--> CMD_EXIT_BM");
        FinishFirmware();
    } else if (firmwareRemaining_ == -1) {
        // A value of 1 matches none of the branches, so a further acknowledgement does not start a
        // second wait.
        firmwareRemaining_ = 1;
        Show(Text("MsgPrgUpGesendet"));
        clock_.Defer(BootExitWaitMs, [this, alive = std::weak_ptr<bool>(alive_)] {
            // The object may be gone when the wait is over, so the lambda must test alive before
            // it touches any member.
            if (alive.expired()) {
                return;
            }
            LogLine("Programm Download beendet");
            Finish();
        });
    }
}

void Cfg_Daten_Fkt::HandleFirmwareAbort(std::span<const std::uint8_t> payload) {
    const std::optional<std::uint8_t> code = G::ParseAbortCode(payload);
    // A missing or unknown code still ends the session, just without a text and a box for the
    // code.
    const bool known = code && *code < G::AbortCodeCount;
    const QString codeText = known ? Text(QString::fromLatin1(G::AbortCodeKey(*code).data())) : QString();
    if (known) {
        Show(codeText);
        LogLine(codeText);
    }
    LogLine("<-- CMD_ABORT");
    currentText_ = Text("MsgAbbruch");
    Show(Text("MsgDeviceError") + " --> " + currentText_);
    Post(WM_PORTHANGUP, 0);
    if (known) {
        host_.ShowMessageBox(codeText, true);
    }
    Post(WM_PORTEND, 0);
}

void Cfg_Daten_Fkt::HandleBootFrame(std::uint8_t command, std::span<const std::uint8_t> payload) {
    if (command == G::CMD_GET_4KB.command) {
        HandleWindowRequest();
    } else if (command == G::CMD_ABORT.command) {
        HandleFirmwareAbort(payload);
    } else if (command == G::CMD_PROTOKOLL.command) {
        const auto answer = G::ParseProtocolAnswer(payload);
        // An answer that cannot be parsed also counts as known; it leaves the frames unnumbered
        // and the chunks small.
        protocolKnown_ = true;
        numberedFrames_ = answer && answer->numbered();
        largeChunks_ = answer && answer->largeChunks();
        LogLine("<-- CMD_PROTOKOLL");
    } else if (command == G::STAT_REQ_DSIZE.command) {
        LogLine("<-- STAT_REQ_DSIZE");
    } else {
        LogLine("default: Zweig kein gültiges Kommando " + QString::number(command));
    }
}
