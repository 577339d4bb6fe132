#pragma once

#include "server/Layer2.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

// A simulated alarm transmission device: it speaks the device's side of the frame protocol
// (numbered frames, shift mode) on a connected socket or a serial line (the far end of a
// pseudo-terminal) and answers the server's requests from the answer tables (DeviceAnswers.h).
namespace devsim {

struct ReceivedFrame {
    std::uint8_t Group = 0;
    std::uint8_t Command = 0;
    std::vector<std::uint8_t> Payload;
};

// What the device's identification record says.
struct DeviceIdentity {
    std::string Serial = "12345678";                           // bytes 0-7
    std::uint16_t Word8 = 0;                                    // bytes 8-9 big-endian
    std::int8_t SubType = 0;                                    // byte 10
    std::uint8_t RadioClass = 0;                                // byte 11
    std::array<std::uint8_t, 2> Bytes12{};                      // bytes 12-13
    std::uint8_t VersionMajor = 5;                              // byte 14
    std::uint8_t VersionMinor = 54;                             // byte 15
    std::uint8_t StructureOverride = 0;                         // byte 16, replaces byte 36 when set
    std::uint8_t NoConfigFlag = 0;                              // byte 17
    std::uint16_t FormatVersion = 0;                            // bytes 18-19
    std::uint16_t Variant = 0;                                  // bytes 20-21
    std::uint16_t Features = 0;                                 // bytes 22-23, bit 0 F-RAM
    std::uint32_t TypeId = 0x0000E600;                          // bytes 32-35 big-endian, byte 34 the board
    std::uint8_t Structure = 0;                                 // byte 36
    std::uint8_t CallType = 0x35;                               // byte 38
    std::array<std::uint8_t, 3> CallData{};                     // bytes 39-41, byte 40 the status
    std::string VersionText = "QX V5.54";                       // bytes 42-61, at most 19 characters
    int Length = 80;                                            // payload bytes of the record
    std::uint8_t LevelCheck = 5;                                // byte 72
    std::array<std::uint8_t, 12> LoginWords{};                  // bytes 60-71
    std::uint8_t DirectoryByte = 0;                             // byte 73
    std::uint16_t DirectoryWord = 0;                            // bytes 74-75
    std::uint32_t DirectoryLong = 0;                            // bytes 76-79
};

struct DeviceOptions {
    DeviceIdentity Identity;
    // The device a forwarding with reason 0 reaches; it answers the next identification.
    std::optional<DeviceIdentity> ForwardedTo;
    std::uint16_t ForwardingReason = 0;
    std::uint8_t Capability = 0x40; // the answer to '0' '%'; 0x40 and above: numbered frames
    bool ShiftMode = false;         // announces SO and codes its frames shifted
    int Level = 2;                  // the login form the device checks
    std::string Password;           // empty: every login is taken
    bool BigEndian = false;
    int IdentifyRequestsIgnored = 0; // -1: '1' 'A' is never answered
    bool Acknowledges = true;        // false: a dead line, no frame is acknowledged
    // Gives a connection up when nothing came within this time (0: waits for ever), as a device
    // does whose call was never taken.
    std::chrono::milliseconds FirstByteWait{0};
    std::string ServiceEndAnswer{"\x01\x02\x03\x04", 4}; // the payload of '1' 'j' (bytes)
    std::vector<std::string> HistoryLines; // the '2' 'g' answers to '2' 'H', before the empty one
    // Direct mode: the peer is the configuration program, whose requests are answered first from
    // their own table ('1' 'B' holds the password as is, '1' 'i' asks to be identified).
    bool Direct = false;
    std::uint8_t LoginAnswer = 'b';  // direct: 'b' BSTAT_ACK, 'c' BSTAT_NAK, 'd' BSTAT_NAK_PWD
    bool AsksIdentification = false; // direct: '1' 'i' follows the answer to '0' '%'
    bool EchoesText = false;         // device text it receives goes straight back, as typed keys do
    bool Mute = false;               // neither acknowledges nor answers
    bool NakAll = false;             // every frame is refused with NAK and not answered
    int CloseAfterFrames = 0;        // closes the line after this many frames (0: never)
    int MuteAfterFrames = 0;         // answers this many frames, then is mute (0: never)
    bool MuteAcknowledges = false;   // mute, it still acknowledges the frames it does not answer
    // From the n-th frame it receives on (0: never) it neither acknowledges nor answers; the line
    // stays open.
    int SilentFromFrame = 0;
    // Faults of the frames it sends once it has received n frames (0: never).
    int BreakOffAfterFrames = 0;     // the frame breaks off in the middle and the line closes
    int CorruptCheckAfterFrames = 0; // the frames carry a wrong check byte
    int DuplicateAfterFrames = 0;    // every frame goes twice
    // Direct: the service replies. '2' 'Q' type 3 gets the system information record (flags
    // byte 1), type 4 the asked table's texts, this many per reply (0: a reply with no texts).
    std::uint8_t SystemInfoFlags = 1;
    int TextsPerReply = 40;
    bool EndsServiceOnStatus = false; // '2' 'u' after the status start
    std::uint8_t PasswordFunctionAnswer = 0; // '2' 'Q' type 2: 'b', 'c' or 'd' in answer (0: none)
    std::uint8_t KeyResult = 1;       // the '2' 's' answer to a key check; a key store gets '1' 'b'
    std::vector<std::uint8_t> ProviderAnswer = std::vector<std::uint8_t>(179, 0); // the '2' 't' payload
    // Further '2' 't' payloads, one for each later request in turn (the last one then repeats).
    std::vector<std::vector<std::uint8_t>> LaterProviderAnswers;
    // '2' 'Q' type 12 (a ZAJ measurement) gets BSTAT_ACK, then this '2' 'q' payload when not empty.
    std::vector<std::uint8_t> ZajMeasurementAnswer;
    // Modules, files and answers of the block and file transfers (TransferStore.h); none: the
    // transfer requests are only acknowledged.
    std::shared_ptr<struct TransferStore> Transfers;
    // Direct: the areas the data functions serve and store (DirectStore.h); none: '2' 'D' gets no
    // answer.
    std::shared_ptr<struct DirectStore> Data;
    // Answers read from a service script (ServiceScript.h), searched before the built-in ones.
    std::shared_ptr<const class ServiceScript> Script;
    // Not empty: every frame received is appended to this file as one line "2Q 05 01 01".
    std::string RequestLog;
};

class SimulatedDevice {
public:
    explicit SimulatedDevice(DeviceOptions options);
    SimulatedDevice(const SimulatedDevice&) = delete;
    SimulatedDevice& operator=(const SimulatedDevice&) = delete;

    // Speaks on the connected socket or line until the peer closes it or Stop is called; closes
    // it. On a serial line (a terminal) a closed far end is a pulled cable: the device waits for
    // it to open again and only Stop ends it.
    void Run(int socket);
    void Stop() { stop_ = true; }

    // For the answers (the Run thread only).
    void Send(std::uint8_t group, std::uint8_t command, std::span<const std::uint8_t> payload);
    // Sends and waits until the server acknowledged the frame (a NAK sends it again), as a
    // device does between the frames of a stream; frames that arrive meanwhile wait for Run.
    void SendAcknowledged(std::uint8_t group, std::uint8_t command, std::span<const std::uint8_t> payload);
    DeviceOptions& Options() { return options_; }
    // From now on the device's frames carry message numbers.
    void NumberFrames(std::uint8_t capability);
    // The next '1' 'A' requests not to answer; counted down by the identification answer.
    int& IdentifyRequestsIgnored() { return options_.IdentifyRequestsIgnored; }
    void NoteLogin(bool accepted);

    // For the tests, from any thread.
    std::vector<ReceivedFrame> Received() const;
    int Count(std::uint8_t group, std::uint8_t command) const;
    // Every byte the device received, as it came over the line, recorded once the frames in it
    // are handled.
    std::string Raw() const;
    // Device text outside any frame, sent by the Run thread in one write.
    void SendTextBurst(std::string text);
    // From the next frame on it neither acknowledges nor answers; the line stays open.
    void FallSilent() { silenced_ = true; }
    int LoginsAccepted() const { return loginsAccepted_; }
    // Frames the device sent (repetitions not counted).
    int SentFrames() const { return sentFrames_; }
    int LoginsRefused() const { return loginsRefused_; }
    bool Ended() const { return ended_; }

private:
    ssize_t ReadLine(std::uint8_t* block, std::size_t size);
    void WriteLine(const std::uint8_t* data, std::size_t length);
    void Receive(const std::uint8_t* block, int count);
    void FlushAcknowledgements();
    void SendTextBursts();
    void Answer(const ReceivedFrame& frame);
    void LogRequest(const ReceivedFrame& frame) const;
    void DrainFrames();
    std::vector<std::uint8_t> Encode(std::uint8_t group, std::uint8_t command, std::span<const std::uint8_t> payload);
    // Writes a coded frame with the faults that are due.
    void WriteFrame(std::vector<std::uint8_t> coded);
    bool FaultDue(int afterFrames) const;
    bool WaitForAcknowledgement();

    DeviceOptions options_;
    std::unique_ptr<LinkState> link_ = std::make_unique<LinkState>();
    int socket_ = -1;
    bool isSocket_ = true;
    bool serialLine_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> silenced_{false};
    std::atomic<int> loginsAccepted_{0};
    std::atomic<int> loginsRefused_{0};
    std::atomic<int> sentFrames_{0};
    mutable std::mutex receivedLock_;
    std::vector<ReceivedFrame> received_;
    std::string raw_;
    std::vector<std::string> textBursts_;
};

// Connects to the server's device port; -1 on failure.
int ConnectToServer(const std::string& host, std::uint16_t port);

} // namespace devsim
