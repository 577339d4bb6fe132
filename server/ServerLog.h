#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The server's log: every line goes to the screen log of the window and to the daily log file.
// Safe from any thread. Texts are UTF-8; the file is written in Windows-1252.

inline constexpr std::size_t LogLineMax = 2048;
inline constexpr std::size_t PendingTextMax = 239;
inline constexpr std::uintmax_t LogFileSizeLimit = 5'242'880;

// printf into a string of at most LogLineMax - 1 characters.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats a line, shows it in the screen log and appends it to the log file.
void ServerLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends a line to the log file only.
void ServerLogFile(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Splits the extension off the log path and builds the file name. False when the path is too
// long to use (the program then ends).
bool PrepareLogFile();
// The log file name from the log path, today's date and the extension.
void BuildLogFileName();
// Forms the name anew from the current date when the file has grown above the size limit.
void CheckLogFileSize();

// The lines HexDump writes: a header with the column numbers, then 16 bytes a line.
std::vector<std::string> HexDumpLines(const std::uint8_t* data, std::size_t length);
void HexDump(const std::uint8_t* data, std::size_t length);

// Ends the program with `code` as exit status when `condition` is false.
void AssertCondition(bool condition, int code);
// The failing branch of AssertCondition.
[[noreturn]] void AssertFailed(int code);
