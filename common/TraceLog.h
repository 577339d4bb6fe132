#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

// The configuration program's trace log ("QX2Konf.log") and terminal log
// ("AutoTerminal.log"). One instance per program; every operation takes the
// one lock of that instance, so it is safe from any thread.
class TraceLog {
public:
    static constexpr std::uintmax_t SizeLimit = 3'000'000;
    static constexpr const char* LogFileName = "QX2Konf.log";
    static constexpr const char* BackupFileName = "QX2Konf.bak";
    static constexpr const char* TerminalFileName = "AutoTerminal.log";
    static constexpr const char* OpenErrorText = "Kann Datei (.log) nicht öffnen";

    // Called without the lock held, once per spell of failed opens.
    using ErrorReporter = std::function<void(const std::string& text)>;
    using WallClock = std::function<std::chrono::system_clock::time_point()>;
    using TickClock = std::function<std::uint64_t()>;

    explicit TraceLog(std::filesystem::path directory);
    ~TraceLog();
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    void SetLevel(int level);
    int Level() const;
    void SetWriteDirect(bool on);
    void SetErrorReporter(ErrorReporter reporter);
    void SetClocks(WallClock wall, TickClock ticks);

    // Texts are UTF-8; the files are written in Windows-1252.
    void LogLine(std::string_view text);
    void LogDataByte(std::uint8_t byte, int flush, std::string_view prefix);
    void LogVxrByte(std::uint8_t byte, int mode, std::string_view prefix);
    void LogTerminalText(std::string_view text);

    // Closes both files (for example before the folder is moved away).
    void Close();
    // At program start: a log above the limit is deleted.
    void DeleteIfOversized();

    const std::filesystem::path& LogPath() const;
    const std::filesystem::path& BackupPath() const;
    const std::filesystem::path& TerminalPath() const;

private:
    struct DumpLine {
        char text[96];
        int count = 0;
    };

    bool OpenTraceFile(bool& reportFailure);
    void WriteTextMode(int fd, std::string_view text);
    void AppendDump(DumpLine& line, std::uint8_t byte);
    bool WriteDump(DumpLine& line, std::string_view prefix, const char* defaultPrefix);
    void RotateIfOversized();
    void AppendLinePrefix(std::string& out);
    void CloseTraceFile();
    void Report(bool reportFailure);

    const std::filesystem::path logPath_;
    const std::filesystem::path backupPath_;
    const std::filesystem::path terminalPath_;
    mutable std::mutex lock_;
    std::atomic<int> level_{0}; // read without the lock, also from other threads
    bool writeDirect_ = false;
    bool openFailing_ = false;
    int traceLogFile_ = -1;
    int terminalLogFile_ = -1;
    // Kept between lines: a line costs no allocation.
    std::string lineBuffer_;
    std::string writeBuffer_;
    std::string stampText_;
    std::time_t stampTime_ = 0;
    DumpLine dataDumpLine_;
    DumpLine relayDumpLine_;
    ErrorReporter reporter_;
    WallClock wallClock_;
    TickClock tickClock_;
};
