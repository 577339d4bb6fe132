#include "common/TraceLog.h"

#include "common/Cp1252.h"

#include <ctime>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char HexDigits[] = "0123456789abcdef";
constexpr char DumpSeparator = ' ';
constexpr int DataDumpStop = 90;
constexpr int RelayDumpStop = 96;

std::uint64_t SteadyMilliseconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

} // namespace

TraceLog::TraceLog(fs::path directory)
    : directory_(std::move(directory)), wallClock_([] { return std::chrono::system_clock::now(); }),
      tickClock_(SteadyMilliseconds) {}

TraceLog::~TraceLog() { Close(); }

void TraceLog::SetLevel(int level) {
    const std::lock_guard guard(lock_);
    level_ = level;
}

int TraceLog::Level() const {
    const std::lock_guard guard(lock_);
    return level_;
}

void TraceLog::SetWriteDirect(bool on) {
    const std::lock_guard guard(lock_);
    writeDirect_ = on;
    if (on) {
        CloseTraceFile();
    }
}

void TraceLog::SetErrorReporter(ErrorReporter reporter) {
    const std::lock_guard guard(lock_);
    reporter_ = std::move(reporter);
}

void TraceLog::SetClocks(WallClock wall, TickClock ticks) {
    const std::lock_guard guard(lock_);
    wallClock_ = std::move(wall);
    tickClock_ = std::move(ticks);
}

fs::path TraceLog::LogPath() const { return directory_ / LogFileName; }
fs::path TraceLog::BackupPath() const { return directory_ / BackupFileName; }
fs::path TraceLog::TerminalPath() const { return directory_ / TerminalFileName; }

void TraceLog::Close() {
    const std::lock_guard guard(lock_);
    CloseTraceFile();
    if (terminalLogFile_) {
        std::fclose(terminalLogFile_);
        terminalLogFile_ = nullptr;
    }
}

void TraceLog::DeleteIfOversized() {
    const std::lock_guard guard(lock_);
    std::error_code ec;
    if (fs::file_size(LogPath(), ec) > SizeLimit && !ec) {
        CloseTraceFile();
        fs::remove(LogPath(), ec);
    }
}

void TraceLog::CloseTraceFile() {
    if (traceLogFile_) {
        std::fclose(traceLogFile_);
        traceLogFile_ = nullptr;
    }
}

bool TraceLog::OpenTraceFile(bool& reportFailure) {
    if (traceLogFile_) {
        return true;
    }
    traceLogFile_ = std::fopen(LogPath().c_str(), "ab");
    if (!traceLogFile_) {
        reportFailure = !openFailing_;
        openFailing_ = true;
        return false;
    }
    openFailing_ = false;
    return true;
}

void TraceLog::Report(bool reportFailure) {
    if (!reportFailure) {
        return;
    }
    ErrorReporter reporter;
    {
        const std::lock_guard guard(lock_);
        reporter = reporter_;
    }
    if (reporter) {
        reporter(OpenErrorText);
    }
}

// Writes as a file opened in text mode does: a line feed ends the line with CR LF.
void TraceLog::WriteTextMode(std::FILE* file, std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    char previous = '\0';
    for (char c : text) {
        if (c == '\n' && previous != '\r') {
            out += '\r';
        }
        out += c;
        previous = c;
    }
    std::fwrite(out.data(), 1, out.size(), file);
    std::fflush(file);
}

std::string TraceLog::LinePrefix() const {
    const std::time_t now = std::chrono::system_clock::to_time_t(wallClock_());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%d.%m.%Y | %H:%M:%S", &local);
    std::string ticks = std::to_string(tickClock_());
    if (ticks.size() > 3) {
        ticks.erase(0, ticks.size() - 3);
    }
    return std::string(stamp) + " tTicks:" + ticks + "     ";
}

void TraceLog::RotateIfOversized() {
    std::error_code ec;
    if (fs::file_size(LogPath(), ec) <= SizeLimit || ec) {
        return;
    }
    CloseTraceFile();
    fs::remove(BackupPath(), ec);
    fs::rename(LogPath(), BackupPath(), ec);
}

void TraceLog::LogLine(std::string_view text) {
    bool reportFailure = false;
    {
        const std::lock_guard guard(lock_);
        if (level_ == 0) {
            return;
        }
        auto cut = text.find('\r');
        if (cut == std::string_view::npos) {
            cut = text.find('\n');
        }
        text = text.substr(0, cut);
        if (OpenTraceFile(reportFailure)) {
            WriteTextMode(traceLogFile_, LinePrefix() + Utf8ToCp1252(text) + "\n");
            RotateIfOversized();
            if (writeDirect_) {
                CloseTraceFile();
            }
        }
    }
    Report(reportFailure);
}

void TraceLog::AppendDump(DumpLine& line, std::uint8_t byte) {
    if (line.count + 3 > static_cast<int>(sizeof line.text)) {
        return;
    }
    line.text[line.count] = HexDigits[byte >> 4];
    line.text[line.count + 1] = HexDigits[byte & 0x0F];
    line.text[line.count + 2] = DumpSeparator;
    line.count += 3;
}

bool TraceLog::WriteDump(DumpLine& line, std::string_view prefix, const char* defaultPrefix) {
    bool reportFailure = false;
    if (OpenTraceFile(reportFailure)) {
        std::string out = prefix.empty() ? std::string(defaultPrefix) : Utf8ToCp1252(prefix) + ":";
        out.append(line.text, static_cast<std::size_t>(line.count));
        out += '\n';
        WriteTextMode(traceLogFile_, out);
        CloseTraceFile();
    }
    line.count = 0;
    return reportFailure;
}

void TraceLog::LogDataByte(std::uint8_t byte, int flush, std::string_view prefix) {
    bool reportFailure = false;
    {
        const std::lock_guard guard(lock_);
        if (level_ != 2 && level_ != 9) {
            return;
        }
        AppendDump(dataDumpLine_, byte);
        if (dataDumpLine_.count >= DataDumpStop || flush != 0) {
            reportFailure = WriteDump(dataDumpLine_, prefix, "<-- Data:");
        }
    }
    Report(reportFailure);
}

void TraceLog::LogVxrByte(std::uint8_t byte, int mode, std::string_view prefix) {
    bool reportFailure = false;
    {
        const std::lock_guard guard(lock_);
        if (level_ == 0) {
            return;
        }
        if (mode < 2) {
            AppendDump(relayDumpLine_, byte);
        }
        if (relayDumpLine_.count >= RelayDumpStop || mode != 0) {
            reportFailure = WriteDump(relayDumpLine_, prefix, "VRX:");
        }
    }
    Report(reportFailure);
}

void TraceLog::LogTerminalText(std::string_view text) {
    const std::lock_guard guard(lock_);
    if (!terminalLogFile_) {
        terminalLogFile_ = std::fopen(TerminalPath().c_str(), "ab");
        if (!terminalLogFile_) {
            return;
        }
    }
    if (text.empty()) {
        return;
    }
    const std::string bytes = Utf8ToCp1252(text);
    std::string_view rest = bytes;
    for (auto cr = rest.find('\r'); cr != std::string_view::npos; cr = rest.find('\r')) {
        const auto length = std::min(cr + 2, rest.size());
        WriteTextMode(terminalLogFile_, rest.substr(0, length));
        rest.remove_prefix(length);
    }
    if (!rest.empty() && rest != std::string_view("\0", 1)) {
        WriteTextMode(terminalLogFile_, rest);
    }
    std::fclose(terminalLogFile_);
    terminalLogFile_ = nullptr;
}
