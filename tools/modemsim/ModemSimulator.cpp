/*
 * Plays a modem on the master end of a pseudo-terminal. One worker thread does the serial work: it
 * collects command lines, echoes them, answers a due dial and, during a call, carries bytes
 * between the line and a simulated device on a socket pair. The device runs on a second thread,
 * started and joined once per call. The mutex guards the script, the recorded commands and the
 * device pointer that other threads ask for, while the bridge socket and the partial command line
 * belong to the worker until it is joined.
 */
#include "tools/modemsim/ModemSimulator.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace modemsim {

namespace {

// Longest wait of one loop pass, so a stop, a dropped DTR or a due answer is noticed within about
// 5 ms on a quiet line.
constexpr int PollMs = 5;

std::string Upper(std::string text) {
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

ModemSimulator::ModemSimulator(ModemScript script) : script_(std::move(script)) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        if (master_ >= 0) {
            ::close(master_);
        }
        master_ = -1;
        return;
    }
    // Stays empty when the terminal could not be set up, which tells the destructor that there is
    // nothing to unregister.
    path_ = ::ptsname(master_);
    // The master end stays raw: no echo or line editing of its own.
    termios mode{};
    ::tcgetattr(master_, &mode);
    ::cfmakeraw(&mode);
    ::tcsetattr(master_, TCSANOW, &mode);
    // The inputs are set before registration, so whoever looks the port up finds CTS and DSR
    // already on. The thread starts last because it uses all of this.
    lines_->SetInputs(ModemCtsOn | ModemDsrOn);
    RegisterModemLines(path_, lines_);
    thread_ = std::thread([this] { Run(); });
}

ModemSimulator::~ModemSimulator() {
    HangUp();
    if (!path_.empty()) {
        UnregisterModemLines(path_);
    }
}

// Can be called again, as the destructor does: each step checks whether its work is already done.
// It must not run on the worker thread, which it joins.
void ModemSimulator::HangUp() {
    stop_ = true;
    if (thread_.joinable()) {
        // The worker polls the master and owns the call, so it has to be gone before the
        // descriptor closes and EndCall runs here.
        thread_.join();
    }
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
    EndCall();
}

void ModemSimulator::SetScript(const ModemScript& script) {
    std::lock_guard guard(lock_);
    script_ = script;
}

std::vector<std::string> ModemSimulator::Commands() const {
    std::lock_guard guard(lock_);
    return commands_;
}

std::vector<std::string> ModemSimulator::Dialled() const {
    std::lock_guard guard(lock_);
    return dialled_;
}

std::shared_ptr<devsim::SimulatedDevice> ModemSimulator::Device() const {
    std::lock_guard guard(lock_);
    return device_;
}

void ModemSimulator::Ring(bool on) {
    lines_->ChangeInputs(on ? ModemRingOn : 0, on ? 0 : ModemRingOn);
}

void ModemSimulator::SetDsr(bool on) {
    lines_->ChangeInputs(on ? ModemDsrOn : 0, on ? 0 : ModemDsrOn);
}

void ModemSimulator::DropCarrier() {
    lines_->ChangeInputs(0, ModemCdOn);
}

void ModemSimulator::Write(const std::string& text) {
    Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Takes no lock, so HandleCommand may call it while holding the mutex. A short write is continued
// from where it stopped; on an error the rest is dropped.
void ModemSimulator::Write(const std::uint8_t* data, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t put = ::write(master_, data + done, length - done);
        if (put <= 0) {
            return;
        }
        done += static_cast<std::size_t>(put);
    }
}

// With the port closed, poll reports POLLHUP at once instead of waiting, so the sleep keeps the
// loop from spinning.
void ModemSimulator::Run() {
    while (!stop_) {
        pollfd entries[2] = {{master_, POLLIN, 0}, {bridge_, POLLIN, 0}};
        ::poll(entries, bridge_ >= 0 ? 2 : 1, PollMs);
        std::uint8_t buffer[4096];
        if ((entries[0].revents & POLLIN) != 0) {
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got > 0) {
                HandleLineBytes(buffer, static_cast<std::size_t>(got));
            }
        } else if ((entries[0].revents & POLLHUP) != 0) {
            // Nobody has the port open.
            ::usleep(PollMs * 1000);
        }
        if (bridge_ >= 0 && (entries[1].revents & (POLLIN | POLLHUP)) != 0) {
            const ssize_t got = ::recv(bridge_, buffer, sizeof buffer, 0);
            if (got > 0) {
                Write(buffer, static_cast<std::size_t>(got));
            }
        }
        // Checked after the line's bytes were passed on, so data read in this pass still reaches
        // the device before the call ends.
        if (inCall_ && !lines_->Dtr()) {
            EndCall();
        }
        Answer();
    }
}

void ModemSimulator::HandleLineBytes(const std::uint8_t* data, std::size_t length) {
    // During a call everything is data for the device: even "ATH" is neither recorded nor
    // answered.
    if (inCall_) {
        if (bridge_ >= 0) {
            ::send(bridge_, data, length, MSG_NOSIGNAL);
        }
        return;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            continue;
        }
        if (c != '\r') {
            // An unfinished command stays here across reads, so "AT" and "DT5" arriving separately
            // still form one line.
            line_.push_back(c);
            continue;
        }
        const std::string command = line_;
        line_.clear();
        HandleCommand(command);
    }
}

void ModemSimulator::HandleCommand(const std::string& command) {
    // Upper case serves only for matching; the command is recorded and echoed as it was typed.
    const std::string upper = Upper(command);
    {
        std::lock_guard guard(lock_);
        commands_.push_back(command);
    }
    if (!upper.starts_with("AT")) {
        return;
    }
    if (upper.starts_with("ATDT") || upper.starts_with("ATD")) {
        std::lock_guard guard(lock_);
        // "ATDT5551" and "ATD5551" both record "5551".
        dialled_.push_back(command.substr(upper.starts_with("ATDT") ? 4 : 3));
        answerDue_ = true;
        // The delay is fixed when dialling, but the kind of answer is read when it falls due. A
        // second dial before then replaces the pending one.
        answerAt_ = std::chrono::steady_clock::now() + script_.AnswerDelay;
        Write(command + "\r");
        return;
    }
    // "AT" gives the echo "AT\r" followed by "\r\nOK\r\n".
    Write(command + "\r\r\nOK\r\n");
}

void ModemSimulator::Answer() {
    ModemScript script;
    {
        std::lock_guard guard(lock_);
        if (!answerDue_ || std::chrono::steady_clock::now() < answerAt_) {
            return;
        }
        answerDue_ = false;
        // Copied so that the lock is free again before StartCall, which takes it itself.
        script = script_;
    }
    switch (script.Answer) {
    case DialAnswer::Connect:
        if (script.RaiseCarrier) {
            // Carrier rises before the text, so a program that reads CONNECT and then looks at CD
            // finds it on.
            lines_->ChangeInputs(ModemCdOn, 0);
        }
        // Sent before the bridge exists, so no output of the device can precede it on the line.
        Write("\r\nCONNECT 9600\r\n");
        StartCall();
        break;
    case DialAnswer::Busy:
        Write("\r\nBUSY\r\n");
        break;
    case DialAnswer::NoCarrier:
        Write("\r\nNO CARRIER\r\n");
        break;
    case DialAnswer::Silent:
        break;
    }
}

void ModemSimulator::StartCall() {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return;
    }
    auto device = std::make_shared<devsim::SimulatedDevice>(script_.Device);
    {
        std::lock_guard guard(lock_);
        device_ = device;
    }
    bridge_ = ends[0];
    // The thread variable is free here: no dial is parsed during a call, and EndCall joins the
    // thread before the next one.
    deviceThread_ = std::thread([device, end = ends[1]] { device->Run(end); });
    inCall_ = true;
}

// Also runs when no call is up; the descriptor and thread checks then skip their steps. The order
// matters: the shutdown wakes a device waiting on its socket, Stop and the join end its thread,
// and only then is the bridge closed. The device object is kept for later inspection.
void ModemSimulator::EndCall() {
    inCall_ = false;
    lines_->ChangeInputs(0, ModemCdOn);
    if (bridge_ >= 0) {
        ::shutdown(bridge_, SHUT_RDWR);
    }
    std::shared_ptr<devsim::SimulatedDevice> device = Device();
    if (device != nullptr) {
        device->Stop();
    }
    if (deviceThread_.joinable()) {
        deviceThread_.join();
    }
    if (bridge_ >= 0) {
        ::close(bridge_);
        bridge_ = -1;
    }
}

} // namespace modemsim
