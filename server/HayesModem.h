#pragma once

#include "platform/serial/CommPort.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Line type 4: one analogue modem on a serial port (57,600 8N1), driven with AT commands by an
// event thread that steps through initialisation (0-8), ringing (9) and a call (10-16).
class HayesModem {
public:
    static constexpr std::uint32_t FlagDsrIgnored = 0x20;
    static constexpr std::uint32_t FlagCdAlwaysOn = 0x80;
    static constexpr std::size_t BufferSize = 1024;
    static constexpr std::size_t NumberMax = 23;

    // Reason codes of the modem.
    enum Reason : std::uint16_t {
        NotIdle = 0x110,
        BadNumber = 0x111,
        DsrDropped = 0x112,
        LineBreak = 0x113,
        NoOk = 0x114,
        NoAnswer = 0x115,
        NoCarrier = 0x116,
        TooMuchText = 0x117,
        CarrierLost = 0x118,
        AnsweredNoCarrier = 0x119,
        Busy = 0x120,
        NotConnected = 0x2007,
    };

    // Opens the port and starts the event thread; `error` is 0 or the open error.
    HayesModem(const std::string& devicePath, int comPort, std::uint16_t& error, std::uint32_t typeFlags);
    ~HayesModem();
    HayesModem(const HayesModem&) = delete;
    HayesModem& operator=(const HayesModem&) = delete;

    // 0, NotIdle or BadNumber.
    std::uint16_t Dial(int connectionId, const std::string& dialText);
    void HangUp(std::uint32_t reason);
    // 0, NotConnected, or the errno of the failed write.
    int ModemTx(const std::uint8_t* data, int length, bool fromCore);

    int Step() const { return step_; }
    std::uint32_t TypeFlags() const;

private:
    struct Delivery;

    void EventThread();
    void HandleAbort();
    void OnTimeout();
    void OnText(const std::uint8_t* data, int length, Delivery& delivery);
    void OnHangUp();
    void LeaveCall();
    void Send(const std::string& text);
    void HangUpLocked(std::uint32_t reason);
    void Clear(int waitTime);
    void CheckCarrierDetect();
    bool Cd() const;
    std::uint32_t ReadStatus();
    void LogReceived(const std::uint8_t* data, int length);

    CommPort port_;
    std::thread thread_;
    mutable std::recursive_mutex lock_; // step, number, flags and counters
    std::atomic<int> step_{0};
    std::atomic<bool> hangUpRequested_{false};
    int counter_ = 0;
    int waitTime_ = 100;
    int ringCount_ = 0;
    std::uint32_t modemStatus_ = 0;
    std::uint32_t typeFlags_ = 0;
    std::string number_;
    int receivedCount_ = 0;
    int connectionId_ = -1;
    std::uint8_t receiveBuffer_[BufferSize] = {};
};

// The server's modem, created at the start when "/COM<n>" is set.
extern std::unique_ptr<HayesModem> gHayesModem;
// Creates gHayesModem for the "/COM" port (none when it cannot be opened).
void StartHayesModem();
void StopHayesModem();
// Whether the modem runs (any thread).
bool HayesModemPresent();
