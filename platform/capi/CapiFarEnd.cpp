/*
 * Client side of a small framed protocol over a loopback TCP connection, by which a simulated
 * party takes part in calls. Commands are packed by EncodeFarEndFrame and written by Send;
 * incoming bytes gather in received_ until TakeFarEndFrame can cut a whole frame from the front.
 * Receive, WaitFor and Relay share that buffer, so bytes read ahead by one are found by the next.
 * Connect must succeed before the other calls have a socket to work on.
 */
#include "platform/capi/CapiFarEnd.h"

#include "common/wav/WavBytes.h"

#include <algorithm>
#include <arpa/inet.h>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char digits[3];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

// -1 for a text that is not a number.
int Number(const std::string& text, int base) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

// Stops at the first pair that is not hexadecimal and keeps the bytes before it: "04zz80" gives
// just 0x04. A single digit left at the end is ignored.
std::vector<std::uint8_t> FromHex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int byte = Number(text.substr(i, 2), 16);
        if (byte < 0) {
            break;
        }
        bytes.push_back(static_cast<std::uint8_t>(byte));
    }
    return bytes;
}

bool SendAll(int socket, const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
        // connection into an error return; without it SIGPIPE would by default end the process.
        const ssize_t count = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

} // namespace

std::uint16_t CapiFarEndFrame::Value() const {
    return Payload.size() >= 2 ? GetLe16(Payload.data()) : 0;
}

std::vector<std::uint8_t> FarEndValue(std::uint16_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

std::vector<std::uint8_t> EncodeFarEndFrame(std::uint8_t kind, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> frame{kind, static_cast<std::uint8_t>(payload.size()),
                                    static_cast<std::uint8_t>(payload.size() >> 8)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// Leaves the buffer untouched until a whole frame is there, so the caller can append bytes and
// call again. With 48 02 00 90 one byte is still missing; once 34 arrives the five are removed and
// what follows stays as the start of the next frame.
bool TakeFarEndFrame(std::vector<std::uint8_t>& buffer, CapiFarEndFrame& frame, bool& broken) {
    broken = false;
    if (buffer.size() < 3) {
        return false;
    }
    const std::size_t length = GetLe16(buffer.data() + 1);
    // Checked before waiting for the payload, so an oversized length is reported at once and not
    // collected first. The header stays in the buffer, so a further call reports broken again.
    if (length > FarEndPayloadMax) {
        broken = true;
        return false;
    }
    if (buffer.size() < 3 + length) {
        return false;
    }
    frame.Kind = buffer[0];
    frame.Payload.assign(buffer.begin() + 3, buffer.begin() + 3 + static_cast<std::ptrdiff_t>(length));
    buffer.erase(buffer.begin(), buffer.begin() + 3 + static_cast<std::ptrdiff_t>(length));
    return true;
}

// Leaves out what is not set (a negative Presentation or B1, an empty byte string), so that
// ParseCallDetails keeps its defaults for it. B1 decides for all three B protocols.
std::vector<std::uint8_t> FormatCallDetails(const CapiCallDetails& d) {
    std::ostringstream text;
    // The cast prints CallingType as a number and not as a character; std::dec follows because
    // std::hex stays in force for later numbers.
    text << "called=" << d.Called << "\ncalling=" << d.Calling << "\ncip=" << d.Cip << "\ncallingtype=" << std::hex
         << int(d.CallingType) << std::dec << "\n";
    if (d.Presentation >= 0) {
        text << "presentation=" << std::hex << d.Presentation << std::dec << "\n";
    }
    const std::pair<const char*, const std::vector<std::uint8_t>*> elements[] = {
        {"bc", &d.Bc}, {"llc", &d.Llc}, {"hlc", &d.Hlc}, {"calledsub", &d.CalledSubaddress},
        {"callingsub", &d.CallingSubaddress}, {"b2config", &d.B2Configuration}};
    for (const auto& [key, bytes] : elements) {
        if (!bytes->empty()) {
            text << key << "=" << Hex(*bytes) << "\n";
        }
    }
    if (d.B1 >= 0) {
        text << "b1=" << d.B1 << "\nb2=" << d.B2 << "\nb3=" << d.B3 << "\n";
    }
    const std::string lines = text.str();
    return std::vector<std::uint8_t>(lines.begin(), lines.end());
}

// Accepts the lines in any order; unknown keys are skipped and a repeated key takes the last
// value. The split is at the first '=', so a later one belongs to the value. The number bases must
// match FormatCallDetails: hexadecimal for callingtype and presentation, decimal for cip, b1, b2
// and b3.
CapiCallDetails ParseCallDetails(const std::vector<std::uint8_t>& payload) {
    CapiCallDetails d;
    std::istringstream lines(std::string(payload.begin(), payload.end()));
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "called") {
            d.Called = value;
        } else if (key == "calling") {
            d.Calling = value;
        } else if (key == "cip") {
            d.Cip = static_cast<std::uint16_t>(Number(value, 10));
        } else if (key == "callingtype") {
            d.CallingType = static_cast<std::uint8_t>(Number(value, 16));
        } else if (key == "presentation") {
            d.Presentation = Number(value, 16);
        } else if (key == "bc") {
            d.Bc = FromHex(value);
        } else if (key == "llc") {
            d.Llc = FromHex(value);
        } else if (key == "hlc") {
            d.Hlc = FromHex(value);
        } else if (key == "calledsub") {
            d.CalledSubaddress = FromHex(value);
        } else if (key == "callingsub") {
            d.CallingSubaddress = FromHex(value);
        } else if (key == "b2config") {
            d.B2Configuration = FromHex(value);
        } else if (key == "b1") {
            d.B1 = Number(value, 10);
        } else if (key == "b2") {
            d.B2 = Number(value, 10);
        } else if (key == "b3") {
            d.B3 = Number(value, 10);
        }
    }
    return d;
}

CapiFarEnd::~CapiFarEnd() {
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

bool CapiFarEnd::Connect(std::uint16_t port) {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connect closes the descriptor and goes back to -1, so the destructor does not close
    // it a second time.
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        ::close(socket_);
        socket_ = -1;
        return false;
    }
    return true;
}

void CapiFarEnd::Send(std::uint8_t kind, const std::vector<std::uint8_t>& payload) {
    SendAll(socket_, EncodeFarEndFrame(kind, payload));
}

void CapiFarEnd::Listen(const std::string& number) {
    Send(FarListen, std::vector<std::uint8_t>(number.begin(), number.end()));
}

void CapiFarEnd::PlaceCall(const CapiCallDetails& details) {
    Send(FarCall, FormatCallDetails(details));
}

void CapiFarEnd::Answer() {
    Send(FarAnswer, {});
}

void CapiFarEnd::Reject(std::uint16_t cause) {
    Send(FarReject, FarEndValue(cause));
}

void CapiFarEnd::HangUp(std::uint16_t reason) {
    Send(FarHangUp, FarEndValue(reason));
}

void CapiFarEnd::SendData(const std::vector<std::uint8_t>& bytes) {
    Send(FarData, bytes);
}

// Three payload bytes, the info low byte first: command 0x02 with 0x1104 gives 02 04 11.
void CapiFarEnd::SetNextInfo(std::uint8_t command, std::uint16_t info) {
    std::vector<std::uint8_t> payload{command};
    const std::vector<std::uint8_t> value = FarEndValue(info);
    payload.insert(payload.end(), value.begin(), value.end());
    Send(FarNextInfo, payload);
}

void CapiFarEnd::HoldData(bool on) {
    Send(FarHoldData, {static_cast<std::uint8_t>(on ? 1 : 0)});
}

// A closed connection also makes poll report the socket as readable; recv then returns 0 and the
// result is false, as for a time-out.
bool CapiFarEnd::ReadAvailable(int timeoutMs) {
    pollfd ready{socket_, POLLIN, 0};
    if (::poll(&ready, 1, timeoutMs) <= 0) {
        return false;
    }
    std::uint8_t buffer[4096];
    const ssize_t count = ::recv(socket_, buffer, sizeof buffer, 0);
    if (count <= 0) {
        return false;
    }
    received_.insert(received_.end(), buffer, buffer + count);
    return true;
}

// Looks into the buffer before the socket, because one read may have brought several frames. The
// deadline is fixed at the start, so a frame arriving in pieces does not extend the wait.
bool CapiFarEnd::Receive(CapiFarEndFrame& frame, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        bool broken = false;
        if (TakeFarEndFrame(received_, frame, broken)) {
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Clamped to 0 because poll takes a negative time as no limit. Past the deadline it still
        // picks up bytes that are already there, so a time-out of 0 works as a plain check.
        if (broken || !ReadAvailable(static_cast<int>(std::max<long long>(left.count(), 0)))) {
            return false;
        }
    }
}

std::uint16_t CapiFarEnd::Relay(int socket) {
    constexpr std::size_t BlockMax = 2048; // the B data length of the registration
    for (;;) {
        CapiFarEndFrame frame;
        // Drains whole frames before poll, since frames already in received_ would not make the
        // socket readable.
        while (Receive(frame, 0)) {
            if (frame.Kind == FarHangUp) {
                return frame.Value();
            }
            if (frame.Kind == FarData && !SendAll(socket, frame.Payload)) {
                HangUp(0x3490);
                return 0;
            }
        }
        pollfd ready[2] = {{socket_, POLLIN, 0}, {socket, POLLIN, 0}};
        if (::poll(ready, 2, 100) < 0) {
            return 0;
        }
        if ((ready[0].revents & POLLIN) != 0 && !ReadAvailable(0)) {
            return 0; // the exchange went away
        }
        // A hang-up or error is read as well, so that recv reports it and the call is cleared;
        // otherwise poll would keep returning at once.
        if ((ready[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            std::uint8_t buffer[BlockMax];
            const ssize_t count = ::recv(socket, buffer, sizeof buffer, 0);
            if (count <= 0) {
                HangUp(0x3490);
                return 0;
            }
            SendData(std::vector<std::uint8_t>(buffer, buffer + count));
        }
    }
}

// The Receive calls share one deadline, so unrelated frames do not prolong the wait. When kind is
// FarData, the block is returned in frame and not added to data. A time-out of 0 gives false
// without looking at the buffer, unlike Receive.
bool CapiFarEnd::WaitFor(std::uint8_t kind, CapiFarEndFrame& frame, int timeoutMs, std::vector<std::uint8_t>* data) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !Receive(frame, static_cast<int>(left.count()))) {
            return false;
        }
        if (frame.Kind == kind) {
            return true;
        }
        if (frame.Kind == FarData && data != nullptr) {
            data->insert(data->end(), frame.Payload.begin(), frame.Payload.end());
        }
    }
}
