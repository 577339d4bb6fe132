#pragma once

#include "server/DeviceConnection.h"
#include "server/DeviceTypeRecord.h"

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

// What the block transfers share: the modules a job takes, the names of their files in the
// device directory, and the blocks that carry module data.

inline constexpr std::int32_t OldLevelMax = 2;           // levels up to 2 use 16-bit offsets
inline constexpr std::size_t OldLevelBlockSize = 246;     // data bytes of an old-level block
inline constexpr std::size_t NewLevelBlockReserve = 6;    // of the maximum payload
inline constexpr std::uint32_t OldLevelModuleLimit = 65536; // 16-bit offsets reach no further
inline constexpr std::size_t ModuleHeadSize = 4;          // the 'A' payload
inline constexpr std::uint8_t OldLevelFileMark[2] = {0x02, 0xA0};
inline constexpr std::size_t KeptTextMax = 63;
inline constexpr int StatisticsRequests = 40;
inline constexpr std::uint32_t ConfigToDeviceTasks = TaskConfigToDevice | TaskConfigXml;

bool IsOldLevel(const DeviceConnection& record);

// The module's task word for the call's direction.
std::uint32_t ModuleTasks(const DeviceConnection& record, int index);
// The module selection rule: the task word has one of the bits, and the module is in the
// explicit group, or there is none and the module is not optional.
bool ModuleTakesPart(const DeviceConnection& record, int index, std::uint32_t bits);
// The first module from `from` on that takes part; -1 when none.
int NextModule(const DeviceConnection& record, int from, std::uint32_t bits);

// "xml" when either task word has X, else "bin".
std::string ModuleExtension(const ModuleEntry& module);
// "Konfig<suffix>.bin" (to the device) and "KonfigL<suffix>.bin" (from the device).
std::string ModuleFileToDevice(const DeviceTypeRecord& type, int index);
std::string ModuleFileFromDevice(const DeviceTypeRecord& type, int index);
std::string StatDumpFileName(const ModuleEntry& module);
// "Tel_YYYYMMDD_hhmm.txt" of the local time.
std::string PhoneHistoryFileName(const std::tm& local);
inline constexpr const char* HistoryDumpFileName = "HistDump.dat";

// True when the first 4 module bytes agree with the device-type id bytes wherever the mask has
// a bit set.
bool VersionMatches(std::span<const std::uint8_t> head, std::span<const std::uint8_t> deviceType,
                    const std::array<std::uint8_t, 4>& mask);

// Data bytes of the next block at `position`.
std::size_t ConfigBlockSize(std::size_t moduleLength, std::size_t position, int maxPayload, bool oldLevel);
// The 'B' payload: the offset (u16 on the old level, u32 on the new) and `size` data bytes.
std::vector<std::uint8_t> BuildConfigBlock(std::span<const std::uint8_t> data, std::size_t position, std::size_t size,
                                           bool oldLevel, bool bigEndian);

// The byte of old-level statistics request n (0x21, 0x23, 0x25, then n + 45).
std::uint8_t StatisticsRequestByte(int n);

// At most 63 bytes of device text, with CR, LF, NUL and apostrophes turned into '.', so the
// text cannot break the report line it is quoted in.
std::string KeptDeviceText(std::span<const std::uint8_t> payload);

// Adds bytes to the progress count and sends "BLOCK_DATA" each time it reaches the step.
void CountProgress(DeviceConnection& record, std::int32_t bytes);

// "DD.MM.YYYY hh:mm:ss" of the engine's local time, as the call log writes it.
std::string CallLogTime();
// Appends a line to the call log "Logfile.txt" of the device directory.
void AppendCallLog(const DeviceConnection& record, const std::string& line);
