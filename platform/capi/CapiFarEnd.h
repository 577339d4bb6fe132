#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The far end of the simulated exchange (CapiSimulator): a party on a local TCP socket that
// answers the server's calls, places calls to it and carries the bytes of its B channel (HDLC
// blocks, or A-law samples on a transparent channel). Frames both ways: a kind byte, a 16-bit
// little-endian payload length, the payload.

enum CapiFarEndKind : std::uint8_t {
    FarListen = 'L',   // -> exchange: the number this party answers (empty: every number)
    FarCall = 'C',     // -> exchange: call the server (CapiCallDetails)
    FarOffered = 'O',  // <- exchange: the server calls this party (CapiCallDetails)
    FarAnswer = 'A',   // -> exchange: take the offered call; <- exchange: the data channel is up
                       //    (CapiCallDetails with the B protocols)
    FarReject = 'R',   // -> exchange: refuse the offered call; <- exchange: the server refused (16-bit value)
    FarHangUp = 'H',   // both ways: the call is cleared (16-bit reason)
    FarData = 'D',     // both ways: one block of the B channel
    FarNextInfo = 'I', // -> exchange: the info of the next confirmation of a command (command, 16-bit info)
    FarHoldData = 'P', // -> exchange: 1 holds back the data confirmations of this party's call, 0 sends them
};

inline constexpr std::size_t FarEndPayloadMax = 4096;

struct CapiFarEndFrame {
    std::uint8_t Kind = 0;
    std::vector<std::uint8_t> Payload;

    // The 16-bit value of a reject, hang-up or info frame.
    std::uint16_t Value() const;
};

std::vector<std::uint8_t> EncodeFarEndFrame(std::uint8_t kind, const std::vector<std::uint8_t>& payload);
// Takes one whole frame from the front of `buffer`; false while it is incomplete. A payload
// above FarEndPayloadMax sets `broken`.
bool TakeFarEndFrame(std::vector<std::uint8_t>& buffer, CapiFarEndFrame& frame, bool& broken);
std::vector<std::uint8_t> FarEndValue(std::uint16_t value);

// The numbers and elements of a call, as "key=value" lines (byte strings in hexadecimal).
struct CapiCallDetails {
    std::string Called;
    std::string Calling;
    std::uint16_t Cip = 0;
    std::uint8_t CallingType = 0x81;
    int Presentation = -1; // a presentation octet (then CallingType has bit 0x80 clear)
    std::vector<std::uint8_t> Bc;
    std::vector<std::uint8_t> Llc;
    std::vector<std::uint8_t> Hlc;
    std::vector<std::uint8_t> CalledSubaddress;
    std::vector<std::uint8_t> CallingSubaddress;
    int B1 = -1; // the B protocols the server chose
    int B2 = -1;
    int B3 = -1;
    std::vector<std::uint8_t> B2Configuration;
};

std::vector<std::uint8_t> FormatCallDetails(const CapiCallDetails& details);
CapiCallDetails ParseCallDetails(const std::vector<std::uint8_t>& payload);

// A far-end party for tests and the device simulator.
class CapiFarEnd {
public:
    CapiFarEnd() = default;
    ~CapiFarEnd();
    CapiFarEnd(const CapiFarEnd&) = delete;
    CapiFarEnd& operator=(const CapiFarEnd&) = delete;

    // Connects to the exchange on the loopback address.
    bool Connect(std::uint16_t port);
    void Listen(const std::string& number);
    void PlaceCall(const CapiCallDetails& details);
    void Answer();
    void Reject(std::uint16_t cause);
    void HangUp(std::uint16_t reason);
    void SendData(const std::vector<std::uint8_t>& bytes);
    void SetNextInfo(std::uint8_t command, std::uint16_t info);
    void HoldData(bool on);
    // The next frame from the exchange within `timeoutMs`; false when none came or it closed.
    bool Receive(CapiFarEndFrame& frame, int timeoutMs);
    // Frames until one of `kind` came (others are dropped, data kept in `data`); false on time-out.
    bool WaitFor(std::uint8_t kind, CapiFarEndFrame& frame, int timeoutMs, std::vector<std::uint8_t>* data = nullptr);
    // Carries the call's B channel to and from a stream socket (a device that speaks on a
    // socket) until either side ends; the reason the call ended, or 0 when the socket closed
    // first (the call is then hung up). Closes nothing.
    std::uint16_t Relay(int socket);
    int Socket() const { return socket_; }

private:
    void Send(std::uint8_t kind, const std::vector<std::uint8_t>& payload);
    // Reads what the exchange sent within `timeoutMs`; false when nothing came or it closed.
    bool ReadAvailable(int timeoutMs);

    int socket_ = -1;
    std::vector<std::uint8_t> received_;
};
