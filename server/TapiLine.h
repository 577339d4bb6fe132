#pragma once

#include "platform/serial/CommPort.h"
#include "platform/tapi/TapiLines.h"
#include "server/DeviceConnection.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Line type 5: one data-modem line of the telephony service, chosen by its name ("/TAPI").
// A message thread takes the service's replies and call states; each call reads and writes the
// call's byte stream.

inline constexpr std::size_t TapiCallParamsSize = 304;
inline constexpr std::size_t TapiCallParamsFixed = 176;
inline constexpr std::uint16_t TapiParamsTooLong = 0x150;

// The call parameters of a call request: the 176-byte fixed part and the addresses after it.
// Empty when they do not fit into 304 bytes.
std::vector<std::uint8_t> BuildTapiCallParams(const std::string& ownNumber, const std::string& prefix,
                                              const std::string& number, int connectionId);

class TapiCall : public LineDriverObject {
public:
    static constexpr std::size_t BufferSize = 512;

    // Opens the line and places the call; `error` is 0 or the error (the core deletes the object).
    TapiCall(int connectionId, const std::string& dialText, std::uint16_t& error);
    // Closes the call and the line.
    ~TapiCall() override;
    TapiCall(const TapiCall&) = delete;
    TapiCall& operator=(const TapiCall&) = delete;

    // The core's hang-up.
    void Drop();
    // 0 or the errno of the failed write; while disconnecting only single bytes go.
    int Write(const std::uint8_t* data, int length);

    // For the message thread, under the TAPI lock.
    void HandleCallState(std::uint32_t state);
    HCALL CallHandle = 0;
    std::int32_t RequestId = -1;

private:
    void ReadThread();
    void StartReading(int handle);
    void CloseComm();

    int connectionId_;
    HLINE lineHandle_ = 0;
    bool callMade_ = false;
    // IDLE gave the connection id back; later states and a drop report nothing. Under the TAPI lock.
    bool idFreed_ = false;
    std::atomic<bool> disconnecting_{false};
    std::mutex commLock_; // the comm handle and the read thread
    CommPort comm_;
    std::thread reader_;
    std::uint8_t readBuffer_[BufferSize] = {};
};

// TAPI start-up with the configured line name; logs why TAPI stays off.
void ExtVers(const std::string& lineName);
// Whether ExtVers found the line.
bool TapiPresent();
// Creates the record's TapiCall as its LineObject; 0 or the error.
int TapiDial(DeviceConnection& record);
// Ends the line's message thread and releases TAPI when it was started.
void TapiShutdown();
