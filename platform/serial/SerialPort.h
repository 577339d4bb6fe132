#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// A serial line over termios: opened exclusively, raw 19,200 baud 8N1 without flow control,
// DTR and RTS raised. A reader thread hands every block it reads to a callback; writes run one
// at a time in the order they were asked for.
class SerialPort {
public:
    enum class OpenResult { Opened, NotOpened, SettingsRefused };
    // Called on the reader thread with the bytes of one read; the buffer is reused after it returns.
    using BlockHandler = std::function<void(const std::uint8_t* data, std::size_t count)>;
    // Called once on the reader thread when the line hung up (the far end closed, the adapter
    // was unplugged); the reader has ended then, the port is still open.
    using HangUpHandler = std::function<void()>;

    static constexpr std::size_t ReadBufferSize = 8192;
    static constexpr std::chrono::milliseconds ReadIntervalTimeout{20};
    static constexpr std::chrono::milliseconds ReadTotalTimeout{25};
    static constexpr std::chrono::milliseconds WriteTimeoutPerByte{1};
    static constexpr std::chrono::milliseconds WriteTimeoutConstant{100};

    SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort();

    // "COM<n>" is opened through its tty device; any other name is taken as a device path.
    static std::string DevicePath(std::string_view portName);

    OpenResult Open(std::string_view portName);
    bool IsOpen() const { return Fd >= 0; }
    // Starts the reader thread; false when the port is closed or a reader already runs.
    bool StartReader(BlockHandler handler, HangUpHandler hungUp = {});
    bool ReaderRunning() const { return Reader.joinable(); }
    // Writes all bytes within the write time-outs; the count written when all went, else 0.
    std::size_t Write(const std::uint8_t* data, std::size_t count);
    // Stops the reader after its current read and hand-over, then closes the device.
    void Close();

private:
    // One read: returns 20 ms after the last byte, 25 ms after it started, or with a full buffer;
    // `hungUp` tells a line that hung up.
    std::size_t ReadBlock(bool& hungUp);
    void ReadLoop();
    bool ApplyLineSettings();

    int Fd = -1;
    std::uint8_t Buffer[ReadBufferSize] = {};
    BlockHandler Handler;
    HangUpHandler HungUp;
    std::thread Reader;
    std::atomic<bool> StopReading{false};

    // Writers take tickets and write in ticket order.
    std::mutex WriteMutex;
    std::condition_variable WriteTurn;
    std::uint64_t NextTicket = 0;
    std::uint64_t ServingTicket = 0;
};
