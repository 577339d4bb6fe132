/*
 * Runs a line on a non-blocking descriptor with poll, where the reads also watch an eventfd that
 * Stop writes and nobody reads, so a stop holds until Close. Open locks the device, Adopt makes
 * the eventfd and resets the state, and ApplySettings sets up the terminal. A read goes from
 * ReadWithin to WaitForInput for the first byte and on to Gather for the rest of the block. Modem
 * lines come from a registered ModemLineSource, or else from the driver if it answers TIOCMGET;
 * with neither, the status is 0.
 */
#include "platform/serial/CommPort.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Breaks and the driver's modem bits wake no poll here, so they are asked for again at this
// interval.
constexpr int StatusPollMs = 10;

// Stays at 0 or above because poll takes a negative time as no limit. It rounds down, so 0 can
// come just before the deadline; the callers compare the clock themselves.
int MillisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

speed_t Speed(int baudRate) {
    return baudRate == 57600 ? B57600 : B19200;
}

std::uint32_t StatusBits(int lines) {
    std::uint32_t bits = 0;
    bits |= (lines & TIOCM_CTS) != 0 ? ModemCtsOn : 0;
    bits |= (lines & TIOCM_DSR) != 0 ? ModemDsrOn : 0;
    bits |= (lines & TIOCM_RNG) != 0 ? ModemRingOn : 0;
    bits |= (lines & TIOCM_CAR) != 0 ? ModemCdOn : 0;
    return bits;
}

} // namespace

CommPort::~CommPort() {
    Close();
}

CommPort::OpenResult CommPort::Open(const std::string& path, const CommSettings& settings) {
    if (IsOpen()) {
        return OpenResult::NotOpened;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return OpenResult::NotOpened;
    }
    // No sharing: the lock holds against every other opener of the device.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !Adopt(fd)) {
        ::close(fd);
        return OpenResult::NotOpened;
    }
    // A registered source goes before the driver's lines. If there is none and TIOCMGET fails, the
    // port simply has no modem lines.
    lines_ = FindModemLines(path);
    int lines = 0;
    realLines_ = lines_ == nullptr && ::ioctl(fd_, TIOCMGET, &lines) == 0;
    if (!ApplySettings(settings)) {
        Close();
        return OpenResult::SettingsRefused;
    }
    // Uses up a break from before the opening, so that it does not abort the first read.
    TakeBreak();
    return OpenResult::Opened;
}

// After false the caller still owns `fd`; after true the port does, and Close closes it. The
// settings return to their defaults, so Open applies its own afterwards.
bool CommPort::Adopt(int fd) {
    if (IsOpen()) {
        return false;
    }
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) {
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    struct stat kind {};
    // A socket differs in two ways: a read of 0 means its peer has closed, and writes go through
    // send.
    socket_ = ::fstat(fd, &kind) == 0 && S_ISSOCK(kind.st_mode);
    fd_ = fd;
    settings_ = {};
    hungUp_ = false;
    return true;
}

bool CommPort::ApplySettings(const CommSettings& settings) {
    termios mode{};
    if (::tcgetattr(fd_, &mode) != 0) {
        return false;
    }
    ::cfmakeraw(&mode);
    mode.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    mode.c_cflag |= CS8 | CREAD | CLOCAL | (settings.CtsFlow ? CRTSCTS : 0);
    mode.c_iflag &= ~(IXON | IXOFF | IXANY | IGNBRK | BRKINT);
    mode.c_iflag |= (settings.XonXoffOutput ? IXON : 0) | (settings.XonXoffInput ? IXOFF : 0);
    // With both at 0 a read returns at once with what is there, so poll does all the timing.
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    if (::cfsetispeed(&mode, Speed(settings.BaudRate)) != 0 ||
        ::cfsetospeed(&mode, Speed(settings.BaudRate)) != 0 || ::tcsetattr(fd_, TCSANOW, &mode) != 0) {
        return false;
    }
    settings_ = settings;
    SetDtr(true);
    SetRts(true);
    return true;
}

bool CommPort::IsOpen() const {
    return fd_ >= 0;
}

// Two wake-ups are needed: the eventfd ends a poll, while WaitForStatusChange on a source sleeps
// on a condition variable that only Wake reaches.
void CommPort::Stop() {
    if (stopFd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t put = ::write(stopFd_, &one, sizeof one);
    }
    if (lines_ != nullptr) {
        lines_->Wake();
    }
}

// Looks at the eventfd without reading it, so the stop stays set for later calls. A closed port
// counts as stopped.
bool CommPort::Stopped() const {
    pollfd entry{stopFd_, POLLIN, 0};
    return stopFd_ < 0 || ::poll(&entry, 1, 0) > 0;
}

void CommPort::Close() {
    // Waits for a Write in progress. Reads do not take this lock, so they must have ended before
    // the call.
    std::lock_guard guard(writeLock_);
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (stopFd_ >= 0) {
        ::close(stopFd_);
        stopFd_ = -1;
    }
    lines_.reset();
    realLines_ = false;
}

void CommPort::SetDtr(bool on) {
    if (lines_ != nullptr) {
        lines_->SetDtr(on);
    } else if (realLines_) {
        int bit = TIOCM_DTR;
        ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);
    }
}

void CommPort::SetRts(bool on) {
    if (lines_ != nullptr) {
        lines_->SetRts(on);
    } else if (realLines_) {
        int bit = TIOCM_RTS;
        ::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit);
    }
}

std::uint32_t CommPort::ModemStatus() {
    if (lines_ != nullptr) {
        return lines_->Inputs();
    }
    int lines = 0;
    return realLines_ && ::ioctl(fd_, TIOCMGET, &lines) == 0 ? StatusBits(lines) : 0;
}

bool CommPort::TakeBreak() {
    if (lines_ != nullptr) {
        return lines_->TakeBreak();
    }
    serial_icounter_struct counts{};
    if (!realLines_ || ::ioctl(fd_, TIOCGICOUNT, &counts) != 0) {
        return false;
    }
    // The driver counts breaks, so any difference is news: with 3 seen and 5 now, one call gives
    // true for both breaks and the next gives false.
    const bool newBreak = static_cast<std::uint32_t>(counts.brk) != breaksSeen_;
    breaksSeen_ = static_cast<std::uint32_t>(counts.brk);
    return newBreak;
}

int CommPort::WaitForInput(int milliseconds) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    // A break is looked for between short polls; a port without breaks polls once.
    const bool breaks = settings_.AbortOnError && (lines_ != nullptr || realLines_);
    for (;;) {
        if (breaks && TakeBreak()) {
            return ReadAborted;
        }
        // With breaks watched, 25 ms are spent in polls of about 10, 10 and 5 ms; otherwise one
        // poll takes it all.
        int wait = milliseconds < 0 ? -1 : MillisecondsUntil(deadline);
        if (breaks && (wait < 0 || wait > StatusPollMs)) {
            wait = StatusPollMs;
        }
        pollfd entries[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        const int ready = ::poll(entries, 2, wait);
        if (ready < 0 && errno != EINTR) {
            return ReadStopped;
        }
        // The stop is tested before the input, so it wins even when bytes are waiting.
        if ((entries[1].revents & POLLIN) != 0) {
            return ReadStopped;
        }
        if ((entries[0].revents & (POLLERR | POLLNVAL)) != 0) {
            hungUp_ = true;
            return ReadStopped;
        }
        // A plain hang-up also counts as input: Gather then reads what the driver still holds
        // before it reports the end.
        if ((entries[0].revents & (POLLIN | POLLHUP)) != 0) {
            return 1;
        }
        if (milliseconds >= 0 && Clock::now() >= deadline) {
            return 0;
        }
    }
}

int CommPort::Read(std::uint8_t* buffer, int size) {
    return ReadWithin(buffer, size, -1);
}

int CommPort::ReadWithin(std::uint8_t* buffer, int size, int milliseconds) {
    if (!IsOpen() || hungUp_ || Stopped()) {
        return ReadStopped;
    }
    const auto start = Clock::now();
    for (;;) {
        int left = milliseconds;
        if (milliseconds >= 0) {
            // Counted from the start of the call, so dropped bytes do not renew the time: of 100
            // ms, 60 are left after a block dropped at 40.
            left = MillisecondsUntil(start + std::chrono::milliseconds(milliseconds));
        }
        const int ready = WaitForInput(left);
        if (ready <= 0) {
            return ready;
        }
        int count = 0;
        const bool ended = !Gather(buffer, size, count);
        // DSR is looked at once per block, after it came in; if it is off then, the whole block
        // goes and the wait continues.
        if (settings_.DsrSensitive && (ModemStatus() & ModemDsrOn) == 0) {
            count = 0; // dropped
        }
        if (ended) {
            return count > 0 ? count : ReadStopped;
        }
        if (count > 0) {
            return count;
        }
    }
}

bool CommPort::Gather(std::uint8_t* buffer, int size, int& count) {
    // A hung-up terminal reads 0 and polls ready at once: the hang-up flags tell it from a gap.
    bool hangUpSeen = false;
    while (count < size) {
        const ssize_t got = ::read(fd_, buffer + count, static_cast<std::size_t>(size - count));
        if (got > 0) {
            count += static_cast<int>(got);
            continue;
        }
        // A terminal reads 0 when nothing waits; a socket when its peer has closed.
        const bool nothingYet = got == 0 ? !socket_ : errno == EAGAIN || errno == EINTR;
        // After a hang-up flag the loop reads once more, as last bytes may still wait. With 3 of
        // them the reads give 3 and then nothing, so the result is false with a count of 3.
        if (!nothingYet || hangUpSeen) {
            hungUp_ = true;
            return false;
        }
        pollfd entries[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        const int ready = ::poll(entries, 2, static_cast<int>(ReadInterval.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0 || (entries[1].revents & POLLIN) != 0) {
            return false;
        }
        if (ready == 0) {
            break;
        }
        hangUpSeen = (entries[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }
    return true;
}

bool CommPort::WaitForStatusChange(std::uint32_t mask) {
    const std::uint32_t before = ModemStatus() & mask;
    while (!Stopped()) {
        if (lines_ != nullptr) {
            // The count is taken before the inputs are looked at. A change in between makes it
            // differ from `seen`, so the wait below returns at once instead of missing it.
            const std::uint64_t seen = lines_->Changes();
            if ((lines_->Inputs() & mask) != before) {
                return true;
            }
            lines_->WaitForChange(seen, -1);
            continue;
        }
        if ((ModemStatus() & mask) != before) {
            return true;
        }
        pollfd entry{stopFd_, POLLIN, 0};
        ::poll(&entry, 1, StatusPollMs);
    }
    return false;
}

// `piece` must be above 0, or the loop would not advance. 10 bytes with a piece of 4 go as 4, 4
// and 2, each with its own WriteLimit; a failure may leave earlier bytes already sent.
int CommPort::Write(const std::uint8_t* data, std::size_t length, std::size_t piece) {
    std::lock_guard guard(writeLock_);
    std::size_t written = 0;
    while (written < length && fd_ >= 0) {
        const std::size_t end = written + std::min(piece, length - written);
        const auto deadline = Clock::now() + WriteLimit;
        while (written < end) {
            // MSG_NOSIGNAL makes a closed peer show as EPIPE; the signal would by default end the
            // process.
            const ssize_t put = socket_ ? ::send(fd_, data + written, end - written, MSG_NOSIGNAL)
                                        : ::write(fd_, data + written, end - written);
            if (put > 0) {
                written += static_cast<std::size_t>(put);
                continue;
            }
            if (put < 0 && errno != EAGAIN && errno != EINTR) {
                return errno;
            }
            pollfd entry{fd_, POLLOUT, 0};
            // A poll can end early through a signal, so only a passed deadline gives up.
            if (::poll(&entry, 1, MillisecondsUntil(deadline)) <= 0 && Clock::now() >= deadline) {
                return ETIMEDOUT;
            }
        }
    }
    return fd_ >= 0 ? 0 : EBADF;
}
