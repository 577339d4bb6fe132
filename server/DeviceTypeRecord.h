#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Task bits of a connection's Aufgaben word.
inline constexpr std::uint32_t TaskConfigToDevice = 0x1;     // K
inline constexpr std::uint32_t TaskStatistics = 0x2;         // S
inline constexpr std::uint32_t TaskHistory = 0x4;            // H
inline constexpr std::uint32_t TaskPhoneHistory = 0x8;       // T
inline constexpr std::uint32_t TaskDeviceClock = 0x10;       // U
inline constexpr std::uint32_t TaskCommandJ = 0x20;          // J
inline constexpr std::uint32_t TaskFirmware = 0x40;          // P
inline constexpr std::uint32_t TaskHold = 0x80;              // "&s"
inline constexpr std::uint32_t TaskConfigFromDevice = 0x100; // k
inline constexpr std::uint32_t TaskConfigXml = 0x200;        // X
inline constexpr std::uint32_t TaskFilesToDevice = 0x1000;   // D
inline constexpr std::uint32_t TaskFilesOfType = 0x2000;     // d
inline constexpr std::uint32_t TaskNamedFiles = 0x4000;      // E
inline constexpr std::uint32_t TaskFilesByEntry = 0x8000;    // e
inline constexpr std::uint32_t TaskHistoryValue = 0x10000;
inline constexpr std::uint32_t TaskServiceEnd = 0x20000;
inline constexpr std::uint32_t TaskHelpCall = 0x40000;

struct TaskLetter {
    char Letter;
    std::uint32_t Bit;
};

inline constexpr TaskLetter TaskLetters[] = {
    {'K', TaskConfigToDevice}, {'S', TaskStatistics},    {'H', TaskHistory},     {'T', TaskPhoneHistory},
    {'U', TaskDeviceClock},    {'J', TaskCommandJ},      {'P', TaskFirmware},    {'k', TaskConfigFromDevice},
    {'X', TaskConfigXml},      {'D', TaskFilesToDevice}, {'d', TaskFilesOfType}, {'E', TaskNamedFiles},
    {'e', TaskFilesByEntry},
};

inline constexpr int ModuleCountMax = 4;
inline constexpr std::size_t ListEntriesMax = 16;
inline constexpr std::size_t CallTypesMax = 20;
inline constexpr std::size_t StatusEntriesMax = 20;
inline constexpr std::size_t FilePrefixMax = 15;
inline constexpr std::size_t ModuleSuffixMax = 9;
inline constexpr std::size_t CallTypeNameMax = 19;
inline constexpr std::size_t BasePathMax = 249;
inline constexpr std::size_t PathWithBaseMax = 250;
inline constexpr std::size_t DeviceSideNameMax = 121;
inline constexpr std::size_t ExtensionMax = 15;
inline constexpr std::uint16_t NoFileType = 0xFFFE;
inline constexpr std::uint32_t DefaultModuleTasks = 0x317F;
inline constexpr std::uint8_t DefaultBlockGroup = '2';

struct ModuleEntry {
    std::uint32_t ServerTasks = DefaultModuleTasks; // calls the server places
    std::uint32_t DeviceTasks = DefaultModuleTasks; // calls the device places
    std::uint8_t BlockGroup = DefaultBlockGroup;
    std::uint8_t Optional = 0;
    std::string Suffix;
};

// One "Upload" line: a file or a pattern of files sent to the device. Paths use '/'.
struct UploadEntry {
    std::string Path;
    std::string FullSpec;      // the path lower-cased
    std::string ComparisonKey; // the lower-cased path without the file name up to the extension's point
    std::uint16_t FileType = NoFileType;
    std::int32_t Relative = 0;
    std::int32_t RelativeToDevice = 0; // else relative to the base path
    std::int32_t FirstOfKind = 0;
    std::int32_t Named = 0;
    std::int32_t Conversion = 0; // 1 'w', 2 'W'
};

// One "Download" line: where files received from the device go. Paths use '/'.
struct DownloadEntry {
    std::string Folder;
    std::string Extension; // with its point
    std::string DeviceSideName;
    std::uint16_t FileType = NoFileType;
    std::int32_t LengthEstimate = 0;
    std::uint8_t Relative = 0;
    std::uint8_t RelativeToDevice = 0;
    std::uint8_t Conversion = 0;
    std::uint8_t Named = 0;
};

struct CallTypeEntry {
    std::uint8_t Code = 0;
    std::uint8_t UseStatusTable = 0; // G
    std::uint8_t ReadJobList = 0;    // J
    std::uint8_t AddTcpTasks = 0;    // T
    std::uint32_t Tasks = 0;
    std::string Name;
};

struct StatusEntry {
    std::uint8_t Mask = 0;
    std::uint8_t Value = 0;
    std::uint8_t ReadJobList = 0; // J
    std::uint32_t Tasks = 0;
};

inline constexpr std::uint32_t PasswordOnReading = 0x1;  // "Lesen"
inline constexpr std::uint32_t PasswordOnTerminal = 0x2; // "Terminal"

// The description of one device type, read from its control file, shared by every connection
// of that type; kept in the one device-type cache.
struct DeviceTypeRecord {
    std::int32_t Level = 0;
    std::int32_t PathType = 0;
    std::uint32_t DeviceTypeId = 0;
    std::uint8_t BigEndian = 0;
    std::uint32_t PasswordFlags = 0;
    std::array<std::uint8_t, 4> VersionMask{0xFF, 0xFF, 0xFF, 0xFF};
    std::string FilePrefix;
    std::array<ModuleEntry, ModuleCountMax> Modules{};
    std::int32_t ModuleCount = 0;
    std::uint32_t ServiceEndTasks = 0;
    std::uint8_t UnnamedFileGroup = 0;
    std::uint8_t NamedFileGroup = 0;
    std::vector<UploadEntry> SendList;
    std::vector<DownloadEntry> ReceiveList;
    std::string BasePath; // '/' separates folders
    DeviceTypeRecord* Next = nullptr;
    DeviceTypeRecord* Previous = nullptr;
    std::int32_t LineNumber = 0;
    std::vector<CallTypeEntry> CallTypes;
    std::vector<StatusEntry> StatusTable;
    std::uint32_t TcpTasks = 0;
};

// True for the board codes (byte 34 of the identification) that have built-in defaults.
bool HasDefaultDeviceType(std::uint8_t boardCode);
// The built-in record of those boards: level 2, one module, their call types and status table.
void SetDefaultDeviceType(DeviceTypeRecord& record);

struct CallTypeResult {
    std::uint32_t Tasks = 0;
    bool ReadJobList = false;
    bool Found = false;
};

// The jobs a call of this call type brings; returns the call type's name ("RUF_FEHLER" when unknown).
std::string LookupCallType(const DeviceTypeRecord& record, std::uint8_t callType, std::uint8_t status,
                           std::uint32_t lineType, CallTypeResult& result);
