#pragma once

#include "link/DeviceIdentification.h"
#include "link/VxrProtocol.h"
#include "link/crypto/Vxraesfkt.h"
#include "link/proto/CfgFrameLayer.h"
#include "link/proto/Geraetebefehle.h"
#include "service/replies/ReplyBytes.h"
#include "service/replies/SystemInfoRecord.h"
#include "service/replies/TextRecord.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class LinkTransport;
class QIODevice;
class SessionClock;
class SessionHost;
class SessionOwner;
class SessionTimer;
class TFormUSB;
class TFormUrdoPort;

// One session of the configuration program with one device over one transport. The owner window
// creates it with its timers, feeds it the received bytes, reports the connection, ticks its
// CfgData timer through CfgDataTick and deletes it after WM_PORTEND.
class Cfg_Daten_Fkt : public CfgFrameLayer::Owner {
public:
    // Transfer ways.
    enum Way { WayIsdnServer = 0, WayModemServer = 1, WaySerial = 2, WayTcp = 3, WayUsb = 4, WayRelay = 5 };

    // State codes: the last request sent.
    enum State {
        StateNone = 0,
        StateMeasurement = 12,
        StateClock = 14,
        StateHelpCall = 15,
        StateIdentifyOnly = 21,
        StateKeepAlive = 22,
        StateLogout = 36,
        StateProtocol = 37,
        StateIdentify = 65,
        StateLogin = 66,
        StateAnnouncementHeader = 68,
    };

    enum class CfgDataTickResult { Resent, NotResent, GiveUp };

    struct Timers {
        SessionTimer& CfgData;
        SessionTimer& Ctrl;
        SessionTimer& UserRequest;
    };

    struct Arguments {
        int Way = WayTcp;
        QString Address;
        QString FileName;
        int JobKind = 0;
        QByteArray Password; // as the device expects it
        int HistorySelector = 0;
        QString RelayKey;
        // A batch without anyone at the screen: the ends of a job go to the connection info only,
        // never into a box that waits for a click.
        bool Unattended = false;
    };
    // WM_PORTEND's result when the device refused the login.
    static constexpr int ResultLoginRefused = 96;

    static constexpr int PayloadBufferSize = 1024;
    // The configuration image received from the device.
    static constexpr std::size_t ImageBufferSize = 39016;
    // The waits after the configuration result and after CMD_EXIT_BM's acknowledgement.
    static constexpr int ConfigResultWaitMs = 3000;
    static constexpr int BootExitWaitMs = 500;
    static constexpr int UsbEndWaitMs = 500;
    static constexpr int ConnectWaitMs = 200;
    static constexpr int SupervisionMs = 6000;
    static constexpr int DeleteSupervisionMs = 30000;
    // A service function the device acknowledged is answered within this time, as the control
    // timer waits for an answer; the service session's status records do not extend it.
    static constexpr int AnswerSupervisionMs = 60000;
    // WM_PORTEND's result when the relay server ended the relay connection.
    static constexpr int RelayEndedResult = 97;

    Cfg_Daten_Fkt(SessionOwner& owner, SessionHost& host, SessionClock& clock, Timers timers,
                  const Arguments& arguments);
    ~Cfg_Daten_Fkt() override;
    Cfg_Daten_Fkt(const Cfg_Daten_Fkt&) = delete;
    Cfg_Daten_Fkt& operator=(const Cfg_Daten_Fkt&) = delete;

    // Connect sequence: 200 ms later the protocol or identification request.
    void OnConnected();
    void SendProtocolRequest();
    // Codes the command with `length` bytes of the payload buffer and sends it.
    void SendCommand(std::uint8_t group, std::uint8_t command, std::size_t length, int flag = 0);
    void WritePort(std::span<const std::uint8_t> bytes);
    // One byte outside any frame. A hidden byte (a password typed into the device's terminal) is
    // traced as "**", at every trace level and on every way.
    enum class RawByteTrace { Shown, Hidden };
    void SendRawByte(std::uint8_t byte, RawByteTrace trace = RawByteTrace::Shown);
    void SendKeepAlive();
    void SendLogout();
    void Disconnect();
    bool CheckPendingError();
    void HandleBannerText(std::uint8_t byte, int blockSize);
    // The owner's CfgData timer fired.
    CfgDataTickResult CfgDataTick();
    // The owner's CfgData and Ctrl handling is skipped now.
    bool TimersExempt() const;
    // The owner's resend of the last frame on any way: while resends are left and the link is
    // alive, one is used and the frame written again; false otherwise.
    bool ResendLastFrame();

    // Bytes from the transport; while a wait of the connect sequence runs they are held and passed
    // on in order afterwards. Device text goes to the owner.
    void Receive(const QByteArray& bytes);
    bool ReceiveByte(std::uint8_t byte) { return frameLayer_.ReceiveByte(byte); }

    // Takes the fields of an identification record; then the identification check: 1 the job
    // may go on, 0 it was refused (and reported).
    void StoreIdentification(std::span<const std::uint8_t> record);
    int CheckDeviceIdentity();

    // CfgFrameLayer::Owner
    void HandleBootFrame(std::uint8_t command, std::span<const std::uint8_t> payload) override;
    void HandleControlFrame(std::span<const std::uint8_t> commandAndPayload) override;
    void HandleDataFrame(std::uint8_t command, std::span<const std::uint8_t> payload) override;
    void HandleAckNak(std::uint8_t byte) override;
    void RestartControlTimer() override;
    void WriteControlByte(std::uint8_t byte) override;

    // Service requests '2' 'Q' (type, two arguments, up to four texts) and the help call '2' 'O'.
    // A text that must be a number and is none shows the conversion error; nothing is sent.
    void SendHelpdeskRequest(int type, int first, int second, const QStringList& texts = {});
    void SendHelpCall(int first, int second, const QString& text);
    // Sends a ready request.
    void SendFrame(const Geraetebefehle::Frame& frame);

    // Session facts.
    int Way() const { return way_; }
    const QString& Address() const { return address_; }
    int JobKind() const { return jobKind_; }
    void SetJobKind(int jobKind) { jobKind_ = jobKind; }
    int StateCode() const { return state_; }
    void SetStateCode(int state) { state_ = state; }
    int Repetitions() const { return repetitions_; }
    int Outstanding() const { return outstanding_; }
    bool LinkAlive() const { return linkAlive_; }
    void SetLinkAlive(bool alive) { linkAlive_ = alive; }
    bool Closing() const { return closing_; }
    int ServiceMarker() const { return serviceMarker_; }
    void SetServiceMarker(int marker) { serviceMarker_ = marker; }
    int FirmwareCounter() const { return firmwareCounter_; }
    void SetFirmwareCounter(int counter) { firmwareCounter_ = counter; }
    bool ProtocolKnown() const { return protocolKnown_; }
    // The session refused a relay message: the relay connection is of no further use.
    bool RelayRefused() const { return relayRefused_; }
    const DeviceIdentification& Identity() const { return identity_; }
    // The device name a call-back must come from.
    void ExpectCallBackFrom(const QByteArray& name) { expectedName_ = name; }
    QString CurrentText() const { return currentText_; }
    LinkTransport* Transport() const { return transport_.get(); }
    // The USB way's transport, or null.
    TFormUSB* UsbTransport() const;
    std::array<std::uint8_t, PayloadBufferSize>& Payload() { return payload_; }

    // The history request the session dispatcher prepares: kind, sub-code and the answers counted.
    struct HistoryRequest {
        int Kind = 0;
        int SubCode = 0;
        int Counter = 0;
    };
    void SetHistoryRequest(const HistoryRequest& request) { history_ = request; }
    // The history kind a history job asks for (low byte used).
    void SetHistorySelector(int selector) { historySelector_ = selector; }
    const HistoryRequest& History() const { return history_; }
    // The file a transfer reads or writes; closed when the device stops answering.
    bool TransferFileOpen() const { return transferFile_ != nullptr; }
    void CloseTransferFile();
    // The firmware or upload file.
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& path) { fileName_ = path; }
    // The ZAJ addressing values of a programme upload.
    // The ZAJ board's version record: four values, a version when the first is 16.
    void SetZajVersion(const std::array<std::uint32_t, 4>& record) { zajVersion_ = record; }
    // The end of a terminal session: the supervision stops, a serial or USB transport is released.
    void ReleaseLink();

    // The relay protocol of way 5. SendVxrFrame builds and sends the message of the main window's
    // relay message kind; a data message carries the first `length` bytes of the send buffer, a
    // secret one blanked in the trace.
    void SendVxrFrame(std::size_t length, bool secretPayload = false);
    // One byte of the relay stream; false when the frame was refused or the byte is ignored.
    bool ReceiveVxrByte(std::uint8_t byte);
    // The six login response words into the first 24 bytes of the payload.
    void ComputeVxrLoginResponse(std::span<std::uint8_t> payload) const;
    // The sequence number, the increment and the server's increment start again (before MODI).
    void ClearVxrSequence();
    std::uint32_t VxrSequence() const { return vxrSequence_; }
    std::uint32_t VxrIncrement() const { return vxrIncrement_; }
    // The device id of VXRB_KT_CONN, and the password of the device connected next.
    void SetDeviceId(const QString& id) { deviceId_ = id.toLatin1(); }
    void SetPassword(const QByteArray& password) { password_ = password; }
    // A new device connection through the relay starts with the state of a new session.
    void ResetConnectionState();

    // A text of section "CfgDatenFkt", or of the board names ("NoBg", "QXI", ... "VQX").
    QString Text(const QString& key) const;

    // The 16-bit sum of buffer[2..length) against the expected value; false for a length below 2.
    static bool CheckBlockSum(std::span<const std::uint8_t> buffer, std::size_t length, std::uint16_t expected);
    // The image buffer; a service session's configuration data stand at its start.
    std::span<const std::uint8_t> ImageBuffer() const { return image_; }
    // Firmware loading: the bytes still to send (1 before boot mode, -1 after CMD_EXIT_BM).
    std::int64_t FirmwareRemaining() const { return firmwareRemaining_; }

private:
    // Requests of the jobs.
    void SendDataFunction(std::uint8_t dataType, std::uint8_t subCode, std::uint32_t value = 0,
                          std::uint32_t length = 0);
    void SendKeyRequest(std::uint8_t function, std::uint8_t keyForm);
    void SendIdentificationRequest();
    void SendLogin();
    void SendPlain(std::uint8_t group, std::uint8_t command);
    // Sends the command now when no frame is outstanding, else holds it for after the ACK of the
    // outstanding one; true when it was sent.
    bool SendOrHold(const Geraetebefehle::Command& command, int state, const char* name);

    // Service replies 'q', 's', 't', 'u'.
    void HandleHelpdeskReply(std::span<const std::uint8_t> payload);
    void HandleSystemInfo(const ServiceReplies::SystemInfoRecord& record);
    void HandleTextReply(const ServiceReplies::TextRecord& record);
    // A service reply record decoded; one trace line at level 2 when it came short.
    template <typename Record> Record DecodeReply(std::span<const std::uint8_t> payload) {
        Record record = Record::Decode(payload);
        NoteRecordLength(Record::RecordName, record.Length, Record::Size);
        return record;
    }
    void NoteRecordLength(const char* name, const ServiceReplies::RecordLength& length, std::size_t size);
    void StartServiceStatus();
    void HandleHelpdeskEnd();
    void HandleKeyResult(std::span<const std::uint8_t> payload);
    void HandleProviderList(std::span<const std::uint8_t> payload);
    bool BuildPasswordFunction(int group, int subCode, const QStringList& texts);
    void BuildFlexibleEvent();

    // Control group, by answer.
    void HandleIdentification(std::span<const std::uint8_t> record);
    void HandleStatusAck();
    void HandleStatusNak();
    void HandleStatusNakPassword();
    void HandleRefusal(bool password);
    void ReturnFromUpload();
    // The job's continuation after a link ACK.
    void ContinueAfterAck();
    // Config and announcement jobs' identification steps.
    bool CheckFormatAndSerial();
    void StartLogin();
    void AwaitCallBack();

    // Data replies: SIZE, READ and CFGRES of BMLD_DATA_ACCESS.
    void HandleDataAccess(std::span<const std::uint8_t> payload);
    void HandleDataSize(std::uint32_t totalSize);
    void HandleDataRead(std::uint32_t offset, std::span<const std::uint8_t> data);
    void HandleConfigResult(bool accepted);
    void ReceiveImagePiece(std::uint32_t offset, std::span<const std::uint8_t> data);
    void StoreReceivedImage();
    void ReadServiceParameters(std::span<const std::uint8_t> data);
    void StartZajUpload();
    // The announcement directory walk, comparison, upload and download.
    std::uint32_t HeaderSize() const;
    void StartDirectoryWalk();
    bool RecordDirectoryHeader(std::span<const std::uint8_t> header);
    void DecideAnnouncementUpload();
    void ContinueAnnouncementDownload(std::uint32_t offset, std::span<const std::uint8_t> data);
    bool StoreAnnouncementPiece(std::uint32_t offset, std::span<const std::uint8_t> data);
    void FetchNextAnnouncement();
    bool CompareAnnouncements();
    void WriteAnnouncementHeader(std::size_t index);
    void WriteAnnouncementMarker(std::size_t index);
    QString AnnouncementPath(const std::string& name, const char* extension) const;
    // A size, offset or count from the device that does not fit: MsgKonfError ends the job.
    void RefuseDeviceData(const QString& what);
    // 1428, the text in a box, 1425 with 0.
    void EndWithBox(const QString& text);

    // Firmware loading in boot mode.
    void SendFirmwareBlock();
    void FinishFirmware();
    void HandleFirmwareAbort(std::span<const std::uint8_t> payload);
    void HandleWindowRequest();

    // Named steps whose bodies belong to the transfers, boot mode, service requests and relay.
    bool TransferFile(const QString& path, const QString& errorKey, const QString& infoText);
    void EnterBootMode();
    void SendSoftwareRequest();
    void ContinueBootAfterAck();
    void ContinueAnnouncementWrite();
    void SendPendingHistoryRequest();
    void SendRelayDisconnect();
    // The service view's message window with the text, or the connection panes without the view.
    void ShowServiceViewText(const QString& text);
    void ServiceViewRefused(int state, const QString& text, bool passwordRefused);
    void SuperviseAnswer();
    void AnswerArrived();

    // Ends: 1428, the text in the panes and a box, 1425 with the result.
    void EndWith(const QString& text, int result = 0);
    // A box with the text; unattended, the text goes to the connection info instead.
    void Box(const QString& text);
    void Finish(int result = 0);
    void Refuse(const QString& text, bool toPanes);
    void Post(int code, int wParam, const QByteArray& data = {});
    // Writes with the given bytes blanked in the trace.
    void WriteTraced(std::span<const std::uint8_t> bytes, std::optional<CfgFrameLayer::Range> secret);
    // Relay steps.
    void SendVxrData(std::span<const std::uint8_t> bytes, bool secretPayload = false);
    std::size_t BuildVxrBody(int kind, std::size_t length);
    bool SendVxrEnciphered(std::size_t bodyLength, std::optional<CfgFrameLayer::Range> secret);
    void StartVxrCipher();
    void DumpVxr(const char* label, std::span<const std::uint8_t> bytes, std::optional<CfgFrameLayer::Range> secret);
    bool HandleVxrFrame();
    bool HandleVxrCommand(std::uint8_t command, std::span<const std::uint8_t> payload);
    void HandleVxrData(std::span<const std::uint8_t> payload);
    void DeliverVxrData(std::span<const std::uint8_t> payload);
    bool RefuseVxr(const QString& text);
    bool RelayEnciphered() const { return !relayKey_.isEmpty(); }
    std::array<std::uint8_t, VXRAESFkt::KeySize> VxrKeyConstant() const;
    // Trace levels as bits: the relay's frames are dumped at 2, 7 and 9, its ciphered bodies at 5, 7 and 9.
    static constexpr unsigned RelayDataLevels = 1U << 2 | 1U << 7 | 1U << 9;
    static constexpr unsigned RelayCipherLevels = 1U << 5 | 1U << 7 | 1U << 9;
    bool TraceAt(unsigned levels) const;
    void Show(const QString& text);
    void LogLine(const QString& text);
    void LogLine(const char* text); // UTF-8, as the source's literals are
    void OpenTransport();
    void ReleaseHeldBytes();
    void DeliverBytes(const QByteArray& bytes);
    int VersionFromText() const;
    bool CheckFirmwareFile();
    QString CompatibilityMessage();
    QString VersionText(int version) const;
    QString FamilyName(std::uint8_t hardwareId) const;
    QString TypeText(int type) const;

    SessionOwner& owner_;
    SessionHost& host_;
    SessionClock& clock_;
    Timers timers_;
    int way_;
    QString address_;
    QString fileName_;
    int jobKind_;
    QByteArray password_;
    int historySelector_;
    HistoryRequest history_;
    std::array<std::uint32_t, 4> zajVersion_{};
    QString relayKey_;
    bool unattended_;
    QHash<QString, QString> texts_;
    QString currentText_;
    // Shown when the device acknowledges the password function just sent.
    QString acceptedText_;
    // Counts the service functions sent and answered: a supervision sees its own still waiting.
    int answerRequest_ = 0;

    CfgFrameLayer frameLayer_;
    int state_ = StateNone;
    std::array<std::uint8_t, PayloadBufferSize> payload_{};
    std::array<std::uint8_t, CfgFrameLayer::SendBufferSize> sendBuffer_{};
    QByteArray lastFrame_;
    int repetitions_ = 3;
    int outstanding_ = 0;
    std::uint8_t storedGroup_ = 0;
    std::uint8_t storedCommand_ = 0;
    int storedState_ = 0;
    bool linkAlive_ = false;
    bool closing_ = false;
    int serviceMarker_ = 0;
    int firmwareCounter_ = 0;
    int textCounter_ = 0;
    bool bootFlag_ = false;
    bool protocolKnown_ = false;
    bool relayRefused_ = false;
    bool numberedFrames_ = false;
    bool largeChunks_ = false;
    DeviceIdentification identity_;
    QByteArray expectedName_;

    std::array<std::uint8_t, 256> banner_{};
    int bannerPosition_ = 0;
    int bannerCount_ = 0;
    bool bannerOpen_ = false;

    std::unique_ptr<QIODevice> transferFile_;
    std::int64_t bytesToSend_ = 0;
    std::uint32_t offset_ = 0;

    std::vector<std::uint8_t> image_ = std::vector<std::uint8_t>(ImageBufferSize);
    std::int64_t bytesExpected_ = 0;
    // The announcement directory walk and the entry (directory slot or local entry) in work.
    bool walkRunning_ = false;
    bool lastMarkerComplete_ = false;
    std::size_t slot_ = 0;
    // Per local entry: the format word, header-complete and data-pending flags of an upload.
    struct UploadFlags {
        bool HeaderComplete = false;
        bool DataPending = false;
    };
    std::vector<UploadFlags> uploadFlags_;

    std::int64_t firmwareRemaining_ = 1;
    std::size_t windowOffset_ = 0;
    bool windowBusy_ = false;

    // The relay: sequence numbers, the server's challenge, the receive assembler and the cipher.
    QByteArray deviceId_;
    std::uint32_t vxrSequence_ = 0;
    std::uint32_t vxrIncrement_ = 0;
    std::uint32_t vxrServerIncrement_ = 0;
    std::array<std::uint32_t, VxrProtocol::LoginWords> vxrChallenge_{};
    std::array<std::uint8_t, VxrProtocol::ReceiveBufferSize> vxrReceive_{};
    std::size_t vxrIndex_ = 0;
    std::optional<std::size_t> vxrBodyLength_;
    bool ackByteWrite_ = false;
    std::vector<std::uint8_t> vxrSend_;
    std::unique_ptr<VXRAESFkt> cipher_;

    std::unique_ptr<LinkTransport> transport_;
    TFormUrdoPort* urdoPort_ = nullptr; // the transport of the ways through the server
    bool holding_ = false;
    QByteArray held_;
    // Deferred steps run only while the session lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
