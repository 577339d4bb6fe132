#pragma once

#include "platform/serial/ModemLines.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// How the server sets up a port (8 data bits, no parity, 1 stop bit, binary, DTR and RTS on).
struct CommSettings {
    int BaudRate = 19200; // 19,200 or 57,600
    bool CtsFlow = false; // output waits for CTS
    // Bytes that arrive while DSR is off are dropped.
    bool DsrSensitive = false;
    bool XonXoffOutput = false;
    bool XonXoffInput = false;
    // A line break ends the read in progress with ReadAborted.
    bool AbortOnError = false;
};

// A serial port of the server's line drivers, over termios: reads that wait for the first byte
// and end 5 ms after the last one, a stop that ends every waiting read, writes in pieces within
// 5 s each, DTR and RTS control and the modem status lines. A port without modem lines (a
// pseudo-terminal) takes them from the ModemLineSource registered for its path.
class CommPort {
public:
    enum class OpenResult { Opened, NotOpened, SettingsRefused };
    static constexpr int ReadStopped = -1;
    static constexpr int ReadAborted = -2;
    static constexpr std::chrono::milliseconds ReadInterval{5};
    static constexpr std::chrono::milliseconds WriteLimit{5000};

    CommPort() = default;
    CommPort(const CommPort&) = delete;
    CommPort& operator=(const CommPort&) = delete;
    ~CommPort();

    OpenResult Open(const std::string& path, const CommSettings& settings);
    // Takes an open descriptor (a socket or a tty) as the port, as it is.
    bool Adopt(int fd);
    bool IsOpen() const;
    // The open descriptor, -1 when closed.
    int Descriptor() const { return fd_; }
    // Every read in progress and every later one ends with ReadStopped; the port stays open.
    void Stop();
    // The far end hung up (a closed pseudo-terminal master or socket peer, an unplugged
    // adapter): every later read ends with ReadStopped.
    bool HungUp() const { return hungUp_; }
    void Close();

    void SetDtr(bool on);
    void SetRts(bool on);
    // ModemCtsOn, ModemDsrOn, ModemRingOn, ModemCdOn.
    std::uint32_t ModemStatus();

    // Waits without limit for the first byte; the count read, or ReadStopped.
    int Read(std::uint8_t* buffer, int size);
    // Waits at most `milliseconds` for the first byte: 0 when none came, ReadStopped, or
    // ReadAborted after a break when AbortOnError is set. A stop or a hang-up while bytes come
    // ends the read with the bytes that came; the next read gives ReadStopped.
    int ReadWithin(std::uint8_t* buffer, int size, int milliseconds);
    // Waits until a status bit of `mask` changed; false when stopped.
    bool WaitForStatusChange(std::uint32_t mask);
    // Writes in pieces of at most `piece` bytes, each within WriteLimit: 0, or the errno of the
    // failure (ETIMEDOUT when a piece did not go in time).
    int Write(const std::uint8_t* data, std::size_t length, std::size_t piece);

private:
    bool ApplySettings(const CommSettings& settings);
    // Waits for input or the stop: 1 input, 0 time-out, ReadStopped, ReadAborted.
    int WaitForInput(int milliseconds);
    // Reads until ReadInterval passes without a byte or the buffer is full; false when the
    // port was stopped or hung up meanwhile.
    bool Gather(std::uint8_t* buffer, int size, int& count);
    bool TakeBreak();
    bool Stopped() const;

    int fd_ = -1;
    int stopFd_ = -1;
    CommSettings settings_;
    std::shared_ptr<ModemLineSource> lines_;
    bool realLines_ = false;
    bool socket_ = false;
    std::atomic<bool> hungUp_{false};
    std::uint32_t breaksSeen_ = 0;
    std::mutex writeLock_;
};
