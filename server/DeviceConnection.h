#pragma once

#include "server/Layer2.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct DeviceTypeRecord;

// Connection states of a call (also the states of the line connection table).
enum ConnectionStateValue : std::int32_t {
    Disconnected = 0,
    D_ConnectPending = 1,
    D_Connected = 2,
    B_ConnectPending = 3,
    Connected = 4,
    B_DisconnectPending = 5,
    D_DisconnectPending = 6,
};

// Line types of a call.
enum LineTypeValue : std::uint32_t {
    LineUnknown = 0,
    LineIsdn = 1,
    LineTcp = 2,
    LineComPort = 3,
    LineHayesModem = 4,
    LineTapi = 5,
};

inline constexpr std::int32_t SessionTerminalRelay = 14;
inline constexpr std::size_t DeviceNameLength = 8;
inline constexpr std::size_t TerminalOutSize = 32768;
inline constexpr std::size_t TerminalOutReserve = 64; // room for one "lost" note
inline constexpr int ModuleEntryCount = 32;

// A switching request queued for the device: its block group and the bytes to send.
struct SwitchRequest {
    std::uint8_t BlockGroup = 0;
    std::vector<std::uint8_t> Bytes; // at most 255
};

inline constexpr std::uint32_t FileHeaderOption = 0x4; // FileTransferFlags: "&D?"

// What a line driver keeps for a call it owns (COM line, TAPI call); deleted with the record.
class LineDriverObject {
public:
    virtual ~LineDriverObject() = default;
};

// A transfer's helper object; deleted with the record.
class TransferObject {
public:
    virtual ~TransferObject() = default;
};

// One call the server makes or answers, or one terminal relay. The list it lives in owns it;
// a thread that holds a pointer raises UseCount for the time of each use.
struct DeviceConnection {
    explicit DeviceConnection(int configuratorSocket);
    ~DeviceConnection();
    DeviceConnection(const DeviceConnection&) = delete;
    DeviceConnection& operator=(const DeviceConnection&) = delete;

    void RaiseUseCount() { UseCount.fetch_add(1, std::memory_order_acq_rel); }
    void LowerUseCount() { UseCount.fetch_sub(1, std::memory_order_acq_rel); }

    // The id in the line connection table; an id other than -1 is also kept as LastConnectionId.
    std::int32_t GetConnectionId() const { return ConnectionId.load(std::memory_order_acquire); }
    void SetConnectionId(std::int32_t id);
    // Waits until the id is -1: its release wakes the waiter, which also looks again every period.
    void WaitForIdRelease(std::chrono::milliseconds period);
    std::int32_t GetConnectionState() const { return ConnectionState.load(std::memory_order_acquire); }
    void SetConnectionState(std::int32_t state) { ConnectionState.store(state, std::memory_order_release); }
    bool GetWasConnected() const { return WasConnected.load(std::memory_order_acquire); }
    void SetWasConnected(bool on) { WasConnected.store(on, std::memory_order_release); }
    bool GetDeleteFlag() const { return DeleteFlag.load(std::memory_order_acquire); }
    void SetDeleteFlag(bool on) { DeleteFlag.store(on, std::memory_order_release); }
    // The texts that other threads poll are guarded by one lock of their own.
    std::string GetCommandText() const;
    void SetCommandText(const std::string& text);
    std::string GetNumberTypeText() const;
    void SetNumberTypeText(const std::string& text);
    std::string GetDialString() const;
    void SetDialString(const std::string& text);
    std::string GetDeviceName() const;
    void SetDeviceName(const std::string& name);
    // Job flags "&L" seen, "&D" seen and the F-job request (WasConnected has its own accessors).
    bool GetSeenL() const { return SeenL.load(std::memory_order_acquire); }
    void SetSeenL(bool on) { SeenL.store(on, std::memory_order_release); }
    bool GetSeenD() const { return SeenD.load(std::memory_order_acquire); }
    void SetSeenD(bool on) { SeenD.store(on, std::memory_order_release); }
    bool GetFJobRequest() const { return FJobRequest.load(std::memory_order_acquire); }
    void SetFJobRequest(bool on) { FJobRequest.store(on, std::memory_order_release); }
    // Under bSendInUse.
    std::int32_t GetTxState() const { return Link.TxState; }
    void SetTxState(std::int32_t state) { Link.TxState = state; }

    std::atomic<std::int32_t> UseCount{1};
    std::int16_t B1Protocol = 0;
    std::int16_t B2Protocol = 0;
    std::int16_t B3Protocol = 0;
    std::int32_t BProtocolConfiguration = 0;
    // TxBuffer, RelayBuffer, device text, terminal line, receiver state, message numbers, shift
    // flag, TxState, CapabilityByte and the error counters; its two locks are bSendInUse and
    // bReceiveInUse.
    LinkState Link;
    std::unique_ptr<std::uint8_t[]> TerminalOutBuffer{
        new std::uint8_t[TerminalOutSize + TerminalOutReserve]()};
    std::int32_t TerminalOutLength = 0;
    // Set by the CAPI receive thread's confirmations, read by the main thread before each send.
    std::atomic<std::int16_t> LastConfirmedBlock{-1};
    std::int16_t BlocksSent = 0;
    std::string DeviceDirectory;
    std::uint8_t TimedOut = 0;
    std::uint8_t Incoming = 0;
    std::uint8_t FirmwareSubType = 0; // activation delay of new firmware, 6-minute units ("&P" Z)
    std::array<std::uint8_t, 16> LoginData{};
    std::int32_t PasswordLength = 0;
    int CallbackSocket = -1;
    // 0x01 terminal call-back, 0x02 transparent relay; the poll thread clears it on a refused byte.
    std::atomic<std::uint8_t> RelayMode{0};
    std::atomic<std::int32_t> SessionState{1};
    std::FILE* OpenFile = nullptr;
    std::FILE* SecondFile = nullptr;
    std::int32_t SendWindow = 0;
    std::int32_t FirmwareBudget = 0;
    std::int32_t BlockCount = 0;
    std::int16_t MaxPayload = 250;
    const DeviceTypeRecord* DeviceType = nullptr;
    std::unique_ptr<LineDriverObject> LineObject;
    std::mutex bAufgInUse; // Aufgaben, ConfiguratorSocket and the job fields
    std::atomic<std::uint16_t> LastError{0};
    std::uint8_t ModuleAccepted = 1;
    std::atomic<std::uint32_t> LineType{LineUnknown};
    std::atomic<std::uint32_t> Aufgaben{0}; // changed under bAufgInUse, read anywhere
    std::int32_t ModuleIndex = 0;
    std::uint32_t FirmwareGroup = '0';
    std::uint32_t HistoryValue = 0;
    std::uint32_t HelpCallValue[2] = {0, 0};
    std::uint8_t HelpCallGroup[2] = {0, 0};
    std::int32_t HelpCallPending[2] = {0, 0};
    std::uint8_t ModuleGroup = 0;
    std::uint8_t CurrentBlockGroup = 0;
    std::uint8_t ConnectionKind = 2;
    std::array<std::uint8_t, 28> FJobDigits{};
    int ConfiguratorSocket = -1;
    std::int32_t ModuleLength = 0;
    std::int32_t ModulePosition = 0;
    std::int32_t BytesSent = 0;
    std::int32_t TotalLength = 0;
    std::int32_t ProgressCount = 0;
    std::int32_t ProgressStep = 0;
    std::vector<std::uint8_t> WorkBuffer;
    std::array<std::uint8_t, 80> Identification{};
    std::int32_t RepeatsLeft = 0;
    std::int32_t RepeatInterval = 0; // seconds, 0 = no time-out
    std::int64_t SendTime = 0;       // engine monotonic seconds
    std::array<std::uint8_t, LINK_TX_BUFFER_SIZE> SavedFrame{};
    char ExpectedSerialNumber[12] = {};
    std::uint32_t SavedFrameLength = 0;
    DeviceConnection* Next = nullptr;
    DeviceConnection* Previous = nullptr;
    std::uint8_t DownloadResult = 0;
    std::array<char, 16> Password{};
    std::int32_t LastConnectionId = -1;
    std::uint8_t Idle = 0;
    // Engine monotonic seconds; a length of 0 is off. The line's receive thread restarts the
    // inactivity timer while the session thread reads it.
    std::atomic<std::int64_t> InactivityStart{0};
    std::atomic<std::int32_t> InactivityLength{0};
    std::int64_t StateTimerStart = 0;
    std::int32_t StateTimerLength = 0;
    // Passes of the session engine begun on this call; read by other threads.
    std::atomic<std::uint32_t> SessionPasses{0};
    std::array<std::uint8_t, 43> Forwarding{};
    std::string OpenFilePath;
    std::array<std::array<std::uint8_t, 16>, ModuleEntryCount> ModuleEntries{};
    DIR* FileSearch = nullptr;
    std::int16_t SendListIndex = -1;
    std::uint32_t Flags = 0; // 0x02: the device type is big-endian
    std::unique_ptr<TransferObject> Transfer[2];
    std::string SendFileName;
    std::deque<SwitchRequest> ServiceRequests; // under bAufgInUse
    std::int16_t RequestedFileType = -1;       // "&d", -1 none
    std::uint32_t FileTransferFlags = 0;
    std::int32_t StoredNumber = 0; // "&L"
    std::string RefusalText;

private:
    friend class DeviceConnectionList;

    std::atomic<std::int32_t> ConnectionId{-1};
    std::mutex idReleaseLock_;
    std::condition_variable idReleased_;
    std::atomic<std::int32_t> ConnectionState{D_ConnectPending};
    std::atomic<bool> WasConnected{false};
    std::atomic<bool> DeleteFlag{false};
    std::atomic<bool> SeenL{false};
    std::atomic<bool> SeenD{false};
    std::atomic<bool> FJobRequest{false};
    mutable std::mutex textsInUse_;
    std::string commandText_;
    std::string numberTypeText_;
    std::string dialString_;
    std::string deviceName_;
    bool linked_ = false; // in the list; guarded by the list's lock
};

// Sends the text to the configurator that ordered the call, if any; send errors are ignored.
void SendToConfigurator(const DeviceConnection& record, const std::string& text);

// Sets DeleteFlag: the server thread may remove the record.
inline void MarkForDeletion(DeviceConnection* record) {
    record->SetDeleteFlag(true);
}
