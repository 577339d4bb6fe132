/*
 * Moves bytes over a tty with timed polls on a non-blocking descriptor. Open locks and sets up the
 * device, then StartReader runs ReadLoop on a thread that passes each block from ReadBlock to the
 * handler. Writes hold one mutex and follow their tickets. Close ends the reader first, then takes
 * that mutex, so no descriptor is closed under a running read or write.
 */
#include "platform/serial/SerialPort.h"

#include "common/SerialPortNames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A passed deadline gives 0, so that poll returns at once; a negative time would make it wait
// without limit.
int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

SerialPort::~SerialPort() {
    Close();
}

std::string SerialPort::DevicePath(std::string_view portName) {
    std::string device = ComPortDevice(portName);
    return device.empty() ? std::string(portName) : device;
}

SerialPort::OpenResult SerialPort::Open(std::string_view portName) {
    if (IsOpen()) {
        return OpenResult::NotOpened;
    }
    const std::string path = DevicePath(portName);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return OpenResult::NotOpened;
    }
    // TIOCEXCL does not hold against privileged processes; the lock does.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return OpenResult::NotOpened;
    }
    Fd = fd;
    if (!ApplyLineSettings()) {
        ::close(Fd);
        Fd = -1;
        return OpenResult::SettingsRefused;
    }
    std::memset(Buffer, 0, sizeof Buffer);
    return OpenResult::Opened;
}

bool SerialPort::ApplyLineSettings() {
    termios settings{};
    if (::tcgetattr(Fd, &settings) != 0) {
        return false;
    }
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    // Reads return at once with what is there; ReadBlock keeps the time-outs itself.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, B19200) != 0 || ::cfsetospeed(&settings, B19200) != 0 ||
        ::tcsetattr(Fd, TCSANOW, &settings) != 0) {
        return false;
    }
    if (::ioctl(Fd, TIOCEXCL) != 0) {
        return false;
    }
    // A pseudo-terminal has no modem lines; there the request fails and changes nothing.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(Fd, TIOCMBIS, &lines);
    return true;
}

bool SerialPort::StartReader(BlockHandler handler, HangUpHandler hungUp) {
    // The thread stays joinable after a hang-up has ended it, so a new reader can start only after
    // Close and another Open.
    if (!IsOpen() || Reader.joinable()) {
        return false;
    }
    // Set before the thread starts, which then reads them without a lock.
    Handler = std::move(handler);
    HungUp = std::move(hungUp);
    StopReading = false;
    Reader = std::thread([this] { ReadLoop(); });
    return true;
}

void SerialPort::ReadLoop() {
    bool hungUp = false;
    while (!StopReading && !hungUp) {
        const std::size_t count = ReadBlock(hungUp);
        // A quiet read of 25 ms calls no handler, and a block that ends after Close has begun is
        // dropped.
        if (count > 0 && !StopReading) {
            Handler(Buffer, count);
        }
    }
    if (hungUp && !StopReading && HungUp) {
        HungUp();
    }
}

std::size_t SerialPort::ReadBlock(bool& hungUp) {
    const auto started = Clock::now();
    auto deadline = started + ReadTotalTimeout;
    std::size_t count = 0;
    while (count < ReadBufferSize) {
        pollfd entry{Fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        const ssize_t got = ::read(Fd, Buffer + count, ReadBufferSize - count);
        if (got <= 0) {
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
            // Ready with nothing to read: the line hung up (a tty reads 0, or fails with EIO).
            hungUp = got < 0 || (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
            // A read of 0 without a hang-up flag waits out the rest of the time, so that ReadLoop
            // does not spin.
            if (!hungUp) {
                ::poll(nullptr, 0, MillisecondsUntil(deadline));
            }
            break;
        }
        count += static_cast<std::size_t>(got);
        // The gap limit moves with each read but cannot pass the total: bytes at 0 and 10 ms put
        // the deadline at 20 and then 25 ms, not 30.
        deadline = std::min(started + ReadTotalTimeout, Clock::now() + ReadIntervalTimeout);
    }
    return count;
}

std::size_t SerialPort::Write(const std::uint8_t* data, std::size_t count) {
    if (data == nullptr || count == 0) {
        return 0;
    }
    std::unique_lock lock(WriteMutex);
    const std::uint64_t ticket = NextTicket++;
    WriteTurn.wait(lock, [&] { return ServingTicket == ticket; });
    std::size_t written = 0;
    if (IsOpen()) {
        // One deadline covers the whole write and grows with its length: 50 bytes get 100 + 50 =
        // 150 ms.
        const auto deadline = Clock::now() + WriteTimeoutConstant + WriteTimeoutPerByte * count;
        while (written < count) {
            const ssize_t put = ::write(Fd, data + written, count - written);
            if (put > 0) {
                written += static_cast<std::size_t>(put);
                continue;
            }
            if (put < 0 && errno != EAGAIN && errno != EINTR) {
                break;
            }
            pollfd entry{Fd, POLLOUT, 0};
            if (::poll(&entry, 1, MillisecondsUntil(deadline)) <= 0 && Clock::now() >= deadline) {
                break;
            }
        }
    }
    // The turn passes on after a failure or on a closed port too; otherwise every later ticket
    // would wait forever.
    ++ServingTicket;
    WriteTurn.notify_all();
    // A partial write also gives 0, although some of its bytes may have gone out.
    return written == count ? count : 0;
}

void SerialPort::Close() {
    // The flag must be set before the join, which then lasts for the current read and handler
    // call. Neither handler may call Close, because the reader thread would be joining itself.
    StopReading = true;
    if (Reader.joinable()) {
        Reader.join();
    }
    std::lock_guard lock(WriteMutex);
    if (Fd >= 0) {
        ::close(Fd);
        Fd = -1;
    }
    std::memset(Buffer, 0, sizeof Buffer);
}
