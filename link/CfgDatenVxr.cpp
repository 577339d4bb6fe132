// The relay protocol VXR of transfer way 5: the relay messages, the login response, the receive
// assembler and the enciphered mode.

#include "link/Cfgdatenfkt.h"

#include "common/Conversions.h"
#include "common/TraceLog.h"
#include "common/ini/IniCache.h"
#include "link/SessionHost.h"
#include "link/SessionMessages.h"
#include "link/SessionTimer.h"
#include "link/TransferArea.h"

#include <algorithm>
#include <random>
#include <string>

using namespace SessionMessages;
using namespace VxrProtocol;

namespace {

// Carries the session over a relay: outgoing messages are built as a body with sequence, marker,
// command and length, enciphered if configured, and sent behind a short frame header; incoming
// bytes are gathered until a frame is whole, then checked and dispatched. The message kind held by
// the host decides what SendVxrFrame builds, so it must be set first. An open message starts the
// sequence and the cipher, the relay's challenge triggers the login response, and an idle message
// confirms the registration. Payload of data messages goes on to ReceiveByte, as if it had come
// from the device directly.
constexpr const char* WrongLength = "Abbruch wegen falscher Länge";
constexpr std::size_t BodyAt = FrameHeaderSize;
constexpr std::size_t PayloadAt = FrameHeaderSize + BodyHeaderSize;

using KeyBytes = std::array<std::uint8_t, VXRAESFkt::KeySize>;

// The source is opened once for each thread that opens relay sessions.
std::uint32_t RandomWord() {
    thread_local std::random_device source;
    return source();
}

// High byte first, unlike the configuration data: 01 2C gives 300. The caller must have checked
// the length.
std::uint16_t GetU16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

std::uint32_t GetU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Keeps the low 16 bits of the value, so callers must stay within 65535.
void PutU16(std::span<std::uint8_t> bytes, std::size_t at, std::size_t value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value);
}

void PutU32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// A hexadecimal key text as 16 bytes: two digits a byte, zeros behind a short text.
KeyBytes KeyFromText(const QString& text) {
    // A text of more than 16 bytes is cut to the key size.
    KeyBytes key{};
    const std::vector<std::uint8_t> bytes = DialStringToBcd(text.toStdString());
    std::copy_n(bytes.begin(), std::min(bytes.size(), key.size()), key.begin());
    return key;
}

// Moves a range given in body offsets to frame offsets, as the trace of a whole frame needs it; no
// range stays no range.
std::optional<CfgFrameLayer::Range> Shifted(std::optional<CfgFrameLayer::Range> range, std::size_t by) {
    if (range) {
        range->From += by;
        range->To += by;
    }
    return range;
}

} // namespace

// With the increment at 0, the next open message goes out with sequence 0.
void Cfg_Daten_Fkt::ClearVxrSequence() {
    vxrSequence_ = 0;
    vxrIncrement_ = 0;
    vxrServerIncrement_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Sending

void Cfg_Daten_Fkt::SendVxrData(std::span<const std::uint8_t> bytes, bool secretPayload) {
    const std::size_t length = std::min(bytes.size(), sendBuffer_.size());
    // The caller may have built the bytes in sendBuffer_ itself; then there is nothing to copy.
    // Bytes beyond the buffer's size are left out.
    if (bytes.data() != sendBuffer_.data()) {
        std::copy_n(bytes.begin(), length, sendBuffer_.begin());
    }
    host_.SetVxrMessageKind(KindData);
    SendVxrFrame(length, secretPayload);
}

void Cfg_Daten_Fkt::SendVxrFrame(std::size_t length, bool secretPayload) {
    timers_.Ctrl.Disable(); // the link watchdog, as every send stops it
    const int kind = host_.VxrMessageKind();
    const std::size_t bodyLength = BuildVxrBody(kind, length);
    host_.RestartVxrKeepAliveTimer();
    // The trace blanks the login response and a device frame's password or key (body offsets).
    std::optional<CfgFrameLayer::Range> secret;
    // The ranges count from the start of the body. A registration hides its response and user
    // text, a data message marked secret its whole payload, and other data the part that the frame
    // layer points out.
    if (kind == KindRegister) {
        secret = CfgFrameLayer::Range{BodyHeaderSize, BodyHeaderSize + RegistSize};
    } else if (kind == KindData && secretPayload) {
        secret = CfgFrameLayer::Range{BodyHeaderSize, bodyLength};
    } else if (kind == KindData) {
        secret = Shifted(
            CfgFrameLayer::SecretPart(std::span(vxrSend_).subspan(PayloadAt, bodyLength - BodyHeaderSize)),
            BodyHeaderSize);
    }
    if (!RelayEnciphered()) {
        LogLine("VXR unverschlüsselt");
        PutU16(vxrSend_, 0, bodyLength);
        vxrSend_[2] = 0;
        vxrSend_[3] = FlagPlain;
        WriteTraced(std::span(vxrSend_).first(FrameHeaderSize + bodyLength), Shifted(secret, BodyAt));
        return;
    }
    if (kind == KindOpen) {
        StartVxrCipher();
    }
    // The open message itself must still go out under the key constant, so the change to the
    // session key comes after this call.
    SendVxrEnciphered(bodyLength, secret);
    if (kind == KindOpen) {
        // From now on the session key: the constant combined with the configured relay key.
        const KeyBytes constant = VxrKeyConstant();
        KeyBytes key = KeyFromText(relayKey_);
        std::transform(key.begin(), key.end(), constant.begin(), key.begin(), std::bit_xor<>());
        VXRAESFkt::SetKey(key);
        cipher_->SetFirstBlock();
        if (TraceAt(RelayDataLevels)) {
            LogLine("ModKey");
        }
    }
}

std::size_t Cfg_Daten_Fkt::BuildVxrBody(int kind, std::size_t length) {
    // Cleared for each message, so unused payload bytes are sent as zeros. The extra block leaves
    // room for the enciphered body, which can be longer than the plain one.
    vxrSend_.assign(PayloadAt + sendBuffer_.size() + VXRAESFkt::BlockSize, 0);
    const std::span<std::uint8_t> body = std::span(vxrSend_).subspan(BodyAt);
    const std::span<std::uint8_t> payload = body.subspan(BodyHeaderSize);
    // Added before an open message draws a new increment. After ClearVxrSequence an increment of 7
    // gives the sequence 0, 7, 14.
    vxrSequence_ += vxrIncrement_;
    std::uint8_t command = 0;
    std::size_t payloadLength = 0;
    switch (kind) {
    case KindOpen: {
        LogLine("--> VXRB_KT_MODI");
        // The lowest bit makes the increment odd and so never 0: a drawn 6 becomes 7. An odd step
        // runs through all 32-bit values before one repeats.
        vxrIncrement_ = RandomWord() | 1U;
        PutU32(payload, 0, vxrIncrement_);
        if (RelayEnciphered()) {
            std::ranges::copy(VxrKeyConstant(), payload.begin() + 4);
        }
        command = VXRB_KT_MODI;
        payloadLength = ModiSize;
        break;
    }
    case KindRegister: {
        LogLine("--> VXRB_KT_REGIST");
        ComputeVxrLoginResponse(payload);
        const QByteArray userText = host_.TransferUserText();
        // The user text ends at its first zero byte or at the field's size, whichever comes first.
        const auto end = std::find(userText.begin(), userText.end(), '\0');
        const std::size_t count =
            std::min<std::size_t>(static_cast<std::size_t>(end - userText.begin()), RegistUserTextSize);
        std::copy_n(userText.begin(), count, payload.begin() + LoginPasswordSize);
        command = VXRB_KT_REGIST;
        payloadLength = RegistSize;
        break;
    }
    case KindData:
        LogLine("--> VXRB_KT_DATA");
        payloadLength = std::min(length, sendBuffer_.size());
        std::copy_n(sendBuffer_.begin(), payloadLength, payload.begin());
        command = VXRB_KT_DATA;
        break;
    case KindDisconnect:
        LogLine("--> VXRB_KT_TRENN");
        command = VXRB_KT_TRENN;
        break;
    case KindConnect:
        LogLine("--> VXRB_KT_CONN");
        // One byte less than the field is copied, so the device id keeps a closing zero.
        std::copy_n(deviceId_.begin(),
                    std::min<std::size_t>(static_cast<std::size_t>(deviceId_.size()), ConnSize - 1),
                    payload.begin());
        command = VXRB_KT_CONN;
        payloadLength = ConnSize;
        break;
    default:
        break;
    }
    // The same layout that HandleVxrFrame reads: sequence in bytes 0 to 3, then marker, command
    // and the payload length in bytes 6 and 7.
    PutU32(body, 0, vxrSequence_);
    body[4] = Marker;
    body[5] = command;
    PutU16(body, 6, payloadLength);
    return BodyHeaderSize + payloadLength;
}

// Each MODI starts a new cipher under the key constant alone; both its chains start from zero.
void Cfg_Daten_Fkt::StartVxrCipher() {
    cipher_ = std::make_unique<VXRAESFkt>(&host_.Trace());
    VXRAESFkt::SetKey(VxrKeyConstant());
}

std::array<std::uint8_t, VXRAESFkt::KeySize> Cfg_Daten_Fkt::VxrKeyConstant() const {
    const auto settings = IniCache::Get(host_.SettingsFile().toStdString());
    return KeyFromText(
        QString::fromStdString(settings->ReadString(KeyConstantSection, KeyConstantKey, DefaultKeyConstant)));
}

// levels is a bit mask with one bit for each trace level: level 3 is on in a mask of 8. The range
// is tested first because a shift by a negative count or by 32 and more is undefined.
bool Cfg_Daten_Fkt::TraceAt(unsigned levels) const {
    const int level = host_.TraceLevel();
    return level >= 0 && level < 32 && (levels >> level & 1U) != 0;
}

bool Cfg_Daten_Fkt::SendVxrEnciphered(std::size_t bodyLength, std::optional<CfgFrameLayer::Range> secret) {
    const std::span<const std::uint8_t> body = std::span(vxrSend_).subspan(BodyAt, bodyLength);
    const bool dump = TraceAt(RelayCipherLevels);
    if (dump) {
        LogLine("Sende Daten unverschlüsselt");
        DumpVxr("VXR_UnVers", body, secret);
    }
    // The cipher may fill up the last block, so the output gets one block more than the body;
    // length then tells how much was produced.
    std::vector<std::uint8_t> enciphered(bodyLength + VXRAESFkt::BlockSize);
    std::size_t length = 0;
    if (!cipher_ || !cipher_->EncryptCbc(body, enciphered, length)) {
        LogLine("VXR Verschlüsselung nicht möglich");
        return false;
    }
    // Just the body is replaced. The frame header stays readable and carries the enciphered
    // length, for the receiver needs it before it can decipher anything.
    std::copy_n(enciphered.begin(), length, vxrSend_.begin() + BodyAt);
    PutU16(vxrSend_, 0, length);
    vxrSend_[2] = 0;
    vxrSend_[3] = FlagEnciphered;
    LogLine("VXR verschlüsselt");
    if (dump) {
        LogLine("Sende Daten verschlüsselt");
        DumpVxr("VXR_Verschl", std::span(enciphered).first(length), std::nullopt);
    }
    WriteTraced(std::span(vxrSend_).first(FrameHeaderSize + length), std::nullopt);
    return true;
}

void Cfg_Daten_Fkt::DumpVxr(const char* label, std::span<const std::uint8_t> bytes,
                            std::optional<CfgFrameLayer::Range> secret) {
    TraceLog& trace = host_.Trace();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hidden bytes are logged as 0 and not left out, so the positions in the dump still match
        // the frame.
        const bool blank = secret && i >= secret->From && i < secret->To;
        trace.LogVxrByte(blank ? 0 : bytes[i], 0, label);
    }
    trace.LogVxrByte(0, 2, label);
}

void Cfg_Daten_Fkt::ComputeVxrLoginResponse(std::span<std::uint8_t> payload) const {
    std::array<std::uint8_t, LoginPasswordSize> password{};
    std::copy_n(password_.begin(),
                std::min<std::size_t>(static_cast<std::size_t>(password_.size()), password.size()),
                password.begin());
    // Each response takes in the one before it, so the order of the words counts. With 32-bit
    // wrap, challenge 3 and masked word 5 give 15; challenge 2 and masked word 4 then give 2 * 4 *
    // 15 = 120. Setting the lowest bit keeps a previous response of 0 from turning the next one
    // into 0.
    std::uint32_t previous = 1;
    for (std::size_t i = 0; i < LoginWords; ++i) {
        const std::uint32_t word = GetU32(password, 4 * i) ^ LoginMask;
        const std::uint32_t response = vxrChallenge_[i] * word * (previous | 1U);
        PutU32(payload, 4 * i, response);
        previous = response;
        host_.Trace().LogLine("VXR Login Schritt " + std::to_string(i + 1));
    }
}

// ---------------------------------------------------------------------------------------------
// Receiving

bool Cfg_Daten_Fkt::ReceiveVxrByte(std::uint8_t byte) {
    const bool dump = TraceAt(RelayDataLevels);
    if (dump) {
        host_.Trace().LogVxrByte(byte, 0, "VXR_DATA");
    }
    const std::size_t index = vxrIndex_;
    // After an overflow the index stays one past the size, so the first surplus byte brings the
    // message and later ones are dropped without another box.
    if (index > ReceiveBufferSize) {
        return false;
    }
    if (index == ReceiveBufferSize) {
        vxrIndex_ = index + 1;
        return RefuseVxr("Buffer Überlauf");
    }
    vxrReceive_[index] = byte;
    if (!vxrBodyLength_ && index + 1 == FrameHeaderSize) {
        vxrBodyLength_ = GetU16(vxrReceive_, 0);
        if (dump) {
            LogLine(("<-- VXR Kopf Länge:" + std::to_string(*vxrBodyLength_)).c_str());
        }
    }
    // The frame is whole when the index reaches the last body byte: a body of 20 ends at index
    // FrameHeaderSize + 19. A body length of 0 completes the frame with its header, and
    // HandleVxrFrame then refuses it as too short.
    if (!vxrBodyLength_ || index < *vxrBodyLength_ + FrameHeaderSize - 1) {
        vxrIndex_ = index + 1;
        return true;
    }
    return HandleVxrFrame();
}

bool Cfg_Daten_Fkt::HandleVxrFrame() {
    const std::size_t bodyLength = *vxrBodyLength_;
    const bool enciphered = vxrReceive_[3] != FlagPlain;
    // Reset before any check, so the next byte begins a new frame however this one turns out.
    vxrIndex_ = 0;
    vxrBodyLength_.reset();
    if (TraceAt(RelayDataLevels)) {
        host_.Trace().LogVxrByte(0, 2, "VXR_DATA");
    }
    // Both ends must agree: a plain frame is refused in enciphered mode just as an enciphered one
    // is in plain mode.
    if (enciphered != RelayEnciphered()) {
        return RefuseVxr("Verschlüsselungs Einstellung fehlerhaft");
    }
    const std::span<std::uint8_t> body = std::span(vxrReceive_).subspan(BodyAt, bodyLength);
    if (enciphered) {
        // The cipher works on whole blocks, so a length that is no multiple of the block size is
        // refused before deciphering.
        if (bodyLength > MaxEncipheredBody || bodyLength > VXRAESFkt::MaxLength ||
            bodyLength % VXRAESFkt::BlockSize != 0) {
            return RefuseVxr(WrongLength);
        }
        if (!cipher_ || !cipher_->DecryptCbc(body, body)) {
            return RefuseVxr("Verschlüsselungs Einstellung fehlerhaft");
        }
        if (TraceAt(RelayCipherLevels)) {
            LogLine("Empfang Daten entschlüsselt");
            DumpVxr("VXR_Cod", body, std::nullopt);
        }
    }
    if (bodyLength < BodyHeaderSize) {
        return RefuseVxr(WrongLength);
    }
    if (body[4] != Marker) {
        return RefuseVxr(Text("MsgVXRKennError"));
    }
    const std::size_t payloadLength = GetU16(body, 6);
    // The payload may be shorter than the rest of the body, as filling from the cipher can follow
    // it, but it must not be longer.
    if (payloadLength > bodyLength - BodyHeaderSize) {
        return RefuseVxr(WrongLength);
    }
    host_.RestartVxrKeepAliveTimer();
    return HandleVxrCommand(body[5], body.subspan(BodyHeaderSize, payloadLength));
}

bool Cfg_Daten_Fkt::HandleVxrCommand(std::uint8_t command, std::span<const std::uint8_t> payload) {
    switch (command) {
    case VXRB_TK_IDLE:
        LogLine("<-- VXRB_TK_IDLE");
        // The first idle message after the registration confirms it. Later ones find another kind
        // and do no more than keep the link alive.
        if (host_.VxrMessageKind() == KindRegister) {
            host_.SetVxrMessageKind(KindRegistered);
            host_.ShowRelayRegistered();
        }
        return true;
    case VXRB_TK_MPASS:
        LogLine("<-- VXRB_TK_MPASS");
        // The size is tested before the last byte is read, which must be 0 for a version this side
        // can talk to.
        if (payload.size() < MpassSize) {
            return RefuseVxr(WrongLength);
        }
        if (payload[MpassSize - 1] != 0) {
            return RefuseVxr(Text("MsgVXRVersionError"));
        }
        vxrServerIncrement_ = GetU32(payload, 0);
        for (std::size_t i = 0; i < LoginWords; ++i) {
            vxrChallenge_[i] = GetU32(payload, 4 + 4 * i);
        }
        // The challenge words have to be stored first, since the registration sent here computes
        // its response from them.
        host_.SetVxrMessageKind(KindRegister);
        SendVxrFrame(0);
        return true;
    case VXRB_TK_TRVXR:
        protocolKnown_ = false;
        LogLine("<-- VXRB_TK_TRVXR");
        Post(WM_PORTHANGUP, 0);
        Post(WM_PORTEND, RelayEndedResult);
        return true;
    case VXRB_TK_CONN:
        LogLine("<-- VXRB_TK_CONN");
        host_.ShowRelayDeviceConnected();
        return true;
    case VXRB_TK_TRENN:
        if (payload.size() < TrennSize) {
            return RefuseVxr(WrongLength);
        }
        protocolKnown_ = false;
        LogLine("<-- VXRB_KT_TRENN");
        host_.ShowDisconnectReason(payload[0]);
        return true;
    case VXRB_TK_DATA:
        LogLine("<-- VXRB_TK_DATA");
        if (TraceAt(RelayDataLevels)) {
            LogLine(("VXR Daten Länge:" + std::to_string(payload.size())).c_str());
        }
        HandleVxrData(payload);
        return true;
    default:
        host_.ShowMessageBox("Unbekanntes CMD", true);
        return false;
    }
}

// The device's bytes wait while the connect sequence does.
void Cfg_Daten_Fkt::HandleVxrData(std::span<const std::uint8_t> payload) {
    if (holding_) {
        // Copied, because the payload lies in the receive buffer and the next frame overwrites it.
        held_.append(reinterpret_cast<const char*>(payload.data()), static_cast<qsizetype>(payload.size()));
        return;
    }
    DeliverVxrData(payload);
}

void Cfg_Daten_Fkt::DeliverVxrData(std::span<const std::uint8_t> payload) {
    const std::weak_ptr<bool> alive = alive_;
    const int count = static_cast<int>(payload.size());
    const bool terminal = jobKind_ == 3 || jobKind_ == 6 || jobKind_ == 8;
    bool carriesText = false;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t byte = payload[static_cast<std::size_t>(i)];
        if (!ReceiveByte(byte)) {
            if (terminal) {
                host_.PassTerminalByte(byte, i, count);
                carriesText = true;
            }
        } else if (carriesText) {
            // Once text has been passed on, a byte taken by the protocol goes to the terminal as 0
            // with the last position: in a payload of 5 with text at 0 and 1, a consumed third
            // byte is reported at position 4.
            host_.PassTerminalByte(0, count - 1, count);
        }
        // Handling a byte can end the session and with it this object, so the loop stops before it
        // touches a member for the next byte.
        if (alive.expired()) {
            return;
        }
    }
}

// The result is false in every case, so the receiving methods can return it directly. The refusal
// is noted before the box opens, and the end message waits until it is closed.
bool Cfg_Daten_Fkt::RefuseVxr(const QString& text) {
    relayRefused_ = true;
    Post(WM_PORTHANGUP, 0);
    host_.ShowMessageBox(text, true);
    Post(WM_PORTEND, 0);
    return false;
}

// ---------------------------------------------------------------------------------------------
// A new device through the relay

void Cfg_Daten_Fkt::ResetConnectionState() {
    frameLayer_.Reset();
    state_ = StateNone;
    repetitions_ = 3;
    outstanding_ = 0;
    storedGroup_ = 0;
    storedCommand_ = 0;
    storedState_ = 0;
    linkAlive_ = false;
    closing_ = false;
    serviceMarker_ = 0;
    firmwareCounter_ = 0;
    textCounter_ = 0;
    bootFlag_ = false;
    protocolKnown_ = false;
    numberedFrames_ = false;
    largeChunks_ = false;
    identity_ = {};
    expectedName_.clear();
    banner_.fill(0);
    bannerPosition_ = 0;
    bannerCount_ = 0;
    CloseTransferFile();
    bytesToSend_ = 0;
    offset_ = 0;
    bytesExpected_ = 0;
    walkRunning_ = false;
    lastMarkerComplete_ = false;
    slot_ = 0;
    uploadFlags_.clear();
    firmwareRemaining_ = 1;
    windowOffset_ = 0;
    windowBusy_ = false;
    holding_ = false;
    held_.clear();
    currentText_ = Text("MsgUnb");
    // Empties the directory slots too; CompareAnnouncements ends at the first empty name and would
    // otherwise meet entries of the previous device.
    host_.Transfers().Clear();
}
