/*
 * Formats log text and sends it to the screen log and the log file, or to the file alone. The file
 * is opened, appended to and closed for each line, after conversion from UTF-8 to Windows-1252.
 * gLogLock is not recursive, so FormLogFileName leaves the locking to its callers. PrepareLogFile
 * splits the configured path and sets the first name; CheckLogFileSize may form a new one later. A
 * failed assertion is logged through the same path before the program ends.
 */
#include "server/ServerLog.h"

#include "common/Cp1252.h"
#include "server/EngineClock.h"
#include "server/ScreenLog.h"
#include "server/ServerOptions.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace {

std::mutex gLogLock;      // the log file, its name, the pending text and the written flag
std::string gPendingText; // Windows-1252 bytes of a line that could not be written
bool gLineWritten = false;

std::string FormatLine(const char* format, va_list args) {
    char line[LogLineMax];
    // Longer text is cut to LogLineMax - 1 bytes.
    std::vsnprintf(line, sizeof line, format, args);
    return line;
}

void Write(std::FILE* file, const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
}

void AppendToLogFile(const std::string& line) {
    std::lock_guard guard(gLogLock);
    if (gServerOptions.LogFileName.empty()) {
        return;
    }
    const std::string bytes = Utf8ToCp1252(line);
    std::FILE* file = std::fopen(gServerOptions.LogFileName.c_str(), "ab");
    if (file == nullptr) {
        // The first line that fails is kept; from the second on, one notice stands in for them
        // all, so the pending text cannot grow.
        gPendingText = gPendingText.empty() ? bytes.substr(0, PendingTextMax) : "log-Fehler\r\n";
        return;
    }
    if (!gPendingText.empty()) {
        Write(file, gPendingText);
        gPendingText.clear();
    }
    Write(file, bytes);
    std::fflush(file);
    std::fclose(file);
    gLineWritten = true;
}

// Needs gLogLock held. The date follows LogPath without a separator: "logs/srv" with extension
// "log" gives "logs/srv", eight digits and ".log".
std::string FormLogFileName() {
    const std::time_t now = EngineSeconds();
    std::tm local{};
    localtime_r(&now, &local);
    char name[LogPathMax + LogExtensionMax + 16];
    std::snprintf(name, sizeof name, "%s%04d%02d%02d.%s", gServerOptions.LogPath.c_str(),
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, gServerOptions.LogExtension.c_str());
    return name;
}

} // namespace

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatLine(format, args);
    va_end(args);
    return text;
}

void ServerLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = FormatLine(format, args);
    va_end(args);
    ShowLogLine(line);
    AppendToLogFile(line);
}

void ServerLogFile(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = FormatLine(format, args);
    va_end(args);
    AppendToLogFile(line);
}

bool PrepareLogFile() {
    std::string& path = gServerOptions.LogPath;
    if (path.empty()) {
        return true;
    }
    if (path.size() > LogPathUsable) {
        return false;
    }
    // Only a dot in the file name starts the extension, not one in a folder name.
    const std::size_t nameStart =
        path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
    // "logs/srv.txt" becomes base "logs/srv" with extension "txt"; "a.b/srv" stays whole and gets
    // "log".
    const std::size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && dot >= nameStart && path.size() - dot - 1 <= LogExtensionMax) {
        gServerOptions.LogExtension = path.substr(dot + 1);
        path.erase(dot);
    } else {
        gServerOptions.LogExtension = "log";
    }
    BuildLogFileName();
    return true;
}

void BuildLogFileName() {
    std::lock_guard guard(gLogLock);
    gServerOptions.LogFileName = FormLogFileName();
}

void CheckLogFileSize() {
    std::lock_guard guard(gLogLock);
    // Without a new line since the last check the size cannot have grown through this log, so the
    // file is not looked at.
    if (!gLineWritten || gServerOptions.LogFileName.empty()) {
        return;
    }
    gLineWritten = false;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(gServerOptions.LogFileName, ec);
    if (!ec && size > LogFileSizeLimit) {
        // The new name carries the current date, so within the same day it comes out unchanged and
        // the file grows on.
        gServerOptions.LogFileName = FormLogFileName();
    }
}

std::vector<std::string> HexDumpLines(const std::uint8_t* data, std::size_t length) {
    char cell[32];
    // Seven blanks match the width of the offset column in the rows below.
    std::string header = "\r\n       ";
    for (int column = 0; column < 16; ++column) {
        std::snprintf(cell, sizeof cell, "%2x ", column);
        header += cell;
    }
    std::vector<std::string> lines{header + "\r\n"};
    for (std::size_t offset = 0; offset < length; offset += 16) {
        std::snprintf(cell, sizeof cell, "%4zx:  ", offset);
        std::string line = cell;
        std::string printable;
        for (std::size_t i = offset; i < offset + 16; ++i) {
            if (i >= length) {
                // Blank cells keep the text column aligned: 20 bytes give two rows, the second
                // with 4 values and 12 blank cells.
                line += "   ";
                continue;
            }
            std::snprintf(cell, sizeof cell, "%02x ", data[i]);
            line += cell;
            printable += data[i] >= 32 && data[i] <= 126 ? static_cast<char>(data[i]) : '.';
        }
        lines.push_back(line + printable + "\r\n");
    }
    return lines;
}

void HexDump(const std::uint8_t* data, std::size_t length) {
    for (const std::string& line : HexDumpLines(data, length)) {
        // Passed as an argument because the printable column may contain percent signs.
        ServerLog("%s", line.c_str());
    }
}

void AssertCondition(bool condition, int code) {
    if (!condition) {
        AssertFailed(code);
    }
}

void AssertFailed(int code) {
    // ServerLog takes gLogLock, so an assertion must not fail while that lock is held.
    ServerLog("assert '%d'\n", code);
    std::fprintf(stderr, "assert '%d'\n", code);
    std::exit(code);
}
