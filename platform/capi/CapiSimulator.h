#pragma once

#include "platform/capi/CapiFarEnd.h"
#include "platform/capi/CapiLibrary.h"
#include "platform/capi/CapiMessage.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A simulated ISDN controller behind the CAPI calls (WINURDO_CAPI=sim): an in-process exchange
// that connects the server's B channels to far-end parties on a loopback TCP port (CapiFarEnd).
// Counts and port come from Configure or from WINURDO_CAPI_CONTROLLERS, WINURDO_CAPI_CHANNELS
// and WINURDO_CAPI_PORT (default 1 controller of 2 B channels on port 7025). Transparent
// channels (B1 protocol 1) confirm data at the line's 8,000 bytes a second.
class CapiSimulator {
public:
    static constexpr const char* Manufacturer = "WinUrdo simulated exchange";
    static constexpr const char* SerialNumber = "0000001";
    static constexpr CapiVersion Version{2, 0, 1, 0};
    static constexpr std::uint16_t DefaultPort = 7025;

    struct Settings {
        int Controllers = 1;
        int BChannels = 2;
        std::uint16_t Port = DefaultPort; // 0 takes a free one
    };

    ~CapiSimulator();

    // Takes effect at the next registration.
    void Configure(const Settings& settings);
    // The far-end port while registered, else 0.
    std::uint16_t FarEndPort() const;
    // What tests wait for: controllers with a listen request in force, and the far-end frames
    // handled so far (a party's frames are handled in the order it sent them).
    int ListeningControllers() const;
    std::uint64_t FarEndFramesHandled() const;
    // Data blocks of all calls whose confirmations their parties hold back.
    std::size_t HeldDataBlocks() const;

    std::uint16_t Register(std::uint32_t messageBufferSize, std::uint16_t& applId);
    std::uint16_t Release(std::uint16_t applId);
    std::uint16_t PutMessage(std::uint16_t applId, const std::vector<std::uint8_t>& message);
    std::uint16_t GetMessage(std::uint16_t applId, const std::uint8_t*& message);
    std::uint16_t WaitForMessage(std::uint16_t applId, int milliseconds);
    std::uint16_t GetProfile(std::uint32_t controller, CapiProfile& profile);

private:
    using Clock = std::chrono::steady_clock;

    enum class Stage { Ringing, Dialling, Connected, DataUp };

    struct Call {
        std::uint32_t Plci = 0;
        int Controller = 0;
        int Party = -1; // socket of the far end, -1 none
        bool FromServer = false;
        Stage State = Stage::Ringing;
        CapiBProtocol Protocols;
        bool Held = false; // data confirmations held back
        std::vector<std::uint16_t> HeldHandles;
        Clock::time_point LineFree{};
        std::map<std::uint16_t, std::vector<std::uint8_t>> Delivered; // DATA_B3_IND data until the response
        std::uint16_t NextHandle = 0;
    };

    struct Party {
        std::string Number;
        bool Listening = false;
        std::vector<std::uint8_t> Received;
    };

    struct PendingConfirmation {
        std::uint32_t Ncci;
        std::uint16_t Handle;
        std::uint16_t Info;
    };

    void Run();
    void ServiceParties();
    void AcceptParty();
    void ReadParty(int socket);
    void DropParty(int socket);
    void HandleFrame(int socket, const CapiFarEndFrame& frame);
    void PlaceCallFromParty(int socket, const CapiCallDetails& details);
    void HandleRequest(const CapiMessage& message);
    void QueueIndication(std::uint8_t command, std::uint32_t address);
    void DataChannelUp(Call& call);
    void RefuseUnknown(const CapiMessage& message);
    void Wake();
    static constexpr int MessageKey(std::uint8_t command, std::uint8_t subcommand) { return command << 8 | subcommand; }
    void Dial(const CapiMessage& message);
    void Accept(Call& call, const CapiMessage& message);
    void SendData(Call& call, const CapiMessage& message);
    void ClearCall(std::uint32_t plci, std::uint16_t reason, bool b3Up);
    void FlushConfirmations();
    int NextWaitMs() const;

    void Queue(CapiMessage message);
    void Confirm(const CapiMessage& request, std::uint32_t address);
    std::uint16_t TakeInfo(std::uint8_t command);
    void SendToParty(int socket, std::uint8_t kind, const std::vector<std::uint8_t>& payload);
    Call* FindCall(std::uint32_t address);
    int CallsOn(int controller) const;
    int PartyForNumber(const std::string& digits) const;
    static std::uint32_t NcciOf(std::uint32_t plci) { return plci | 0x10000; }

    mutable std::mutex lock_;
    std::condition_variable queued_;
    Settings settings_;
    Settings active_;
    std::uint16_t applId_ = 0;
    std::uint16_t nextApplId_ = 1;
    std::uint16_t port_ = 0;
    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    bool stop_ = false;
    std::thread thread_;
    std::deque<std::vector<std::uint8_t>> queue_;
    std::vector<std::uint8_t> current_;
    std::uint16_t nextNumber_ = 1;
    std::uint32_t nextPlci_ = 1;
    std::map<int, std::uint32_t> listenMasks_;
    std::map<std::uint8_t, std::uint16_t> nextInfo_;
    std::map<std::uint32_t, Call> calls_;
    std::map<int, Party> parties_;
    std::uint64_t framesHandled_ = 0;
    std::multimap<Clock::time_point, PendingConfirmation> pending_;
};

extern CapiSimulator gCapiSimulator;
