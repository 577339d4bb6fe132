#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// Modem status bits as the server reads them from a port.
inline constexpr std::uint32_t ModemCtsOn = 0x10;
inline constexpr std::uint32_t ModemDsrOn = 0x20;
inline constexpr std::uint32_t ModemRingOn = 0x40;
inline constexpr std::uint32_t ModemCdOn = 0x80;

// The modem lines of a port that has none of its own (a pseudo-terminal): the far end sets the
// inputs DSR, CTS, CD and RING and reads the outputs DTR and RTS; a line break is one event.
class ModemLineSource {
public:
    std::uint32_t Inputs() const;
    void SetInputs(std::uint32_t bits);
    // Sets or clears some input bits, keeping the others.
    void ChangeInputs(std::uint32_t set, std::uint32_t clear);
    bool Dtr() const;
    bool Rts() const;
    void SetDtr(bool on);
    void SetRts(bool on);
    // A break condition on the line; taken once by the port's reader.
    void SignalBreak();
    bool TakeBreak();
    // Counts every change of the inputs, DTR or a break.
    std::uint64_t Changes() const;
    // Waits until Changes() differs from `seen` or `milliseconds` passed (-1: no limit) or Wake.
    void WaitForChange(std::uint64_t seen, int milliseconds) const;
    void Wake();

private:
    void Changed();

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::uint32_t inputs_ = 0;
    bool dtr_ = false;
    bool rts_ = false;
    bool break_ = false;
    std::uint64_t changes_ = 0;
};

// The sources are found by device path; tests register them for the pty ends they serve.
void RegisterModemLines(const std::string& path, std::shared_ptr<ModemLineSource> source);
void UnregisterModemLines(const std::string& path);
std::shared_ptr<ModemLineSource> FindModemLines(const std::string& path);
