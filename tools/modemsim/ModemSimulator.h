#pragma once

#include "platform/serial/ModemLines.h"
#include "tools/devsim/SimulatedDevice.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A Hayes modem on a pseudo-terminal, run in-process: the code under test opens PortPath() and
// sees the modem's status lines through the ModemLineSource registered for it. Commands are
// echoed and answered "OK"; a dial is answered as scripted, and a connected call bridges the
// line to a simulated device. Dropping DTR ends a call.
namespace modemsim {

enum class DialAnswer { Connect, Busy, NoCarrier, Silent };

struct ModemScript {
    DialAnswer Answer = DialAnswer::Connect;
    bool RaiseCarrier = true; // CD comes up with CONNECT
    std::chrono::milliseconds AnswerDelay{50};
    devsim::DeviceOptions Device;
};

class ModemSimulator {
public:
    explicit ModemSimulator(ModemScript script = {});
    ~ModemSimulator();
    ModemSimulator(const ModemSimulator&) = delete;
    ModemSimulator& operator=(const ModemSimulator&) = delete;

    bool Valid() const { return master_ >= 0; }
    const std::string& PortPath() const { return path_; }
    ModemLineSource& Lines() { return *lines_; }
    void SetScript(const ModemScript& script);

    // Every command line received, without its CR.
    std::vector<std::string> Commands() const;
    // The numbers of the dial commands.
    std::vector<std::string> Dialled() const;
    bool InCall() const { return inCall_; }
    // The device of the current or last call; null before the first.
    std::shared_ptr<devsim::SimulatedDevice> Device() const;

    void Ring(bool on);
    void SetDsr(bool on);
    // CD goes off; the call's bridge stays until DTR drops.
    void DropCarrier();
    // The modem goes away under the port (its cable pulled, its adapter unplugged): the call
    // ends and the pseudo-terminal's master closes for good.
    void HangUp();

private:
    void Run();
    void HandleLineBytes(const std::uint8_t* data, std::size_t length);
    void HandleCommand(const std::string& command);
    void Answer();
    void StartCall();
    void EndCall();
    void Write(const std::string& text);
    void Write(const std::uint8_t* data, std::size_t length);

    int master_ = -1;
    std::string path_;
    std::shared_ptr<ModemLineSource> lines_ = std::make_shared<ModemLineSource>();
    mutable std::mutex lock_;
    ModemScript script_;
    std::vector<std::string> commands_;
    std::vector<std::string> dialled_;
    std::string line_;
    std::atomic<bool> inCall_{false};
    std::atomic<bool> stop_{false};
    std::chrono::steady_clock::time_point answerAt_{};
    bool answerDue_ = false;
    int bridge_ = -1;
    std::shared_ptr<devsim::SimulatedDevice> device_;
    std::thread deviceThread_;
    std::thread thread_;
};

} // namespace modemsim
