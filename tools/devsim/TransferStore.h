#pragma once

#include "tools/devsim/SimulatedDevice.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// What the simulated device holds for the block and file transfers: its configuration modules,
// statistics, history, firmware and files, how it answers, and what it received. Tests fill it
// before the call and read it afterwards (under Lock).
namespace devsim {

struct ModuleAnswer {
    std::uint8_t Command = 'b'; // 'b' accepted, 'c' refused, 'd' configuration error
    std::string Text;
};

struct SentFile {
    std::uint8_t Group = 0;
    std::uint8_t Command = 0; // 'K' or 'L'
    std::vector<std::uint8_t> Header;
    std::vector<std::uint8_t> Data;
    std::uint32_t Sum = 0;  // the byte sum of the end frame
    bool Ended = false;
};

// A file the device sends when the server asks for files.
struct SourceFile {
    std::uint16_t Type = 0;
    std::string Name;
    std::vector<std::uint8_t> Data;
    std::uint8_t Channel = 0;
};

struct TransferStore {
    std::mutex Lock;

    // Configuration modules by block group: what 'C' sends back and where 'A' and 'B' store.
    std::map<std::uint8_t, std::vector<std::uint8_t>> Modules;
    // Old level: a module is complete at this many bytes (by group); else at a short block.
    std::map<std::uint8_t, std::size_t> OldLevelModuleLength;
    std::vector<ModuleAnswer> ModuleAnswers; // one per module, in turn; 'b' when used up
    std::uint8_t StartAnswer = 'a';          // the answer to 'A'
    bool RefuseSize = false;                 // '2' 'd' on the first block
    std::size_t ModuleBlock = 240;           // data bytes of the device's 'e' blocks
    int ModulesReceived = 0;

    std::map<std::uint8_t, std::vector<std::vector<std::uint8_t>>> Statistics; // 'f' frames by group
    std::vector<std::string> HistoryLines;
    std::vector<std::vector<std::uint8_t>> HistoryDump;
    std::vector<ReceivedFrame> Helpdesk; // sent once, before the first transfer answer
    bool HelpdeskSent = false;

    std::uint8_t FirmwareAnswer = 'b';
    std::optional<std::vector<std::uint8_t>> AbortCode; // '$' once this many bytes came
    std::size_t AbortAfter = 0;
    std::vector<std::uint8_t> Firmware;
    int FirmwareRequests = 0; // '!' sent
    std::size_t WindowBytes = 0;
    bool FirmwareEnded = false;

    std::vector<std::uint8_t> HeaderAnswers; // status per announced file, in turn; 0 when used up
    std::vector<SentFile> Received;
    std::size_t SinceWindowStep = 0;

    std::vector<SourceFile> Files;
    bool LeaveGap = false; // the second data frame of each file skips a byte
};

} // namespace devsim
