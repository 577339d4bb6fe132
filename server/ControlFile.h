#pragma once

#include "server/DeviceTypeRecord.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

// Reading a device type's control file "K%08x.Kmd" into its record.

// Error codes of ParseControlFile.
enum ControlFileError : int {
    ControlFileOk = 0,
    ErrorLevel = 1,          // "Kmd" missing, unreadable or above 5
    ErrorNoLevel = 2,        // level 0 at the end of the file
    ErrorEndianPassword = 3, // "Endian" or "Passwort" malformed
    ErrorSyntax = 4,         // '=' missing, unreadable code or numbers, unterminated name
    ErrorLetters = 5,        // invalid letters or flags in "R", "G" or "Tcp"
    ErrorValue = 6,          // bad "Konfig", module name or group, "Pfad" too long or outside the tree
    ErrorMissing = 7,        // "Konfig" without '=', module without group or name
    ErrorTooMany = 8,        // too many lines of a kind, "Konfig" twice
    ErrorPathAfterUpload = 9,
    ErrorVersionMask = 10,
    ErrorModuleServerLetters = 15,
    ErrorModuleDeviceLetters = 25,
    ErrorServerTasks = 35, // "FwEnde" letters, or a letter not allowed in a later module
    ErrorDeviceTasks = 45,
};

// Task letters of later modules: K S T P k X D d E e.
inline constexpr std::uint32_t LaterModuleTasks = 0xF34B;

// Reads the file line by line into the record; 0 or an error code, the line number in the record.
int ParseControlFile(DeviceTypeRecord& record, std::FILE* file);

enum TaskLetterMode : int {
    LettersAndFlags = 0,   // letters, then after '+' the flags G, J and T
    ServerPlacedCalls = 1, // "X-" leaves a letter out, "X+" and "X" take it
    DevicePlacedCalls = 2, // "X+" leaves a letter out, "X-" and "X" take it
};

// ORs the bits of the task letters into `tasks`; false on an invalid letter or flag.
bool ParseTaskLetters(std::string_view text, std::uint32_t& tasks, bool& g, bool& j, bool& t, int mode);

// An "Upload" value (the text after '='); true when the entry is valid.
bool ParseUploadEntry(const DeviceTypeRecord& record, std::string_view text, UploadEntry& entry);
// A "Download" value (the text after '='); true when the entry is valid.
bool ParseDownloadEntry(const DeviceTypeRecord& record, std::string_view text, DownloadEntry& entry);
