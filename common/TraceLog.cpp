/*
 * Appends stamped text lines, hex dumps of single bytes and terminal text to two log files that
 * are opened on demand. Lines and dumps share one descriptor and one line buffer: the text is
 * built there, passed through the text mode writer and written with the lock held. A failed open
 * travels back as a flag, so that the error reporter is called only after the lock is released.
 * Text lines also check the size afterwards and move a log that is too large to the backup name.
 */
#include "common/TraceLog.h"

#include "common/Cp1252.h"
#include "common/WriteAll.h"

#include <cstdio>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr char HexDigits[] = "0123456789abcdef";
constexpr char DumpSeparator = ' ';
// A dumped byte takes three characters, so a data line is written at 30 bytes and a relay line at
// 32, which fills the 96 characters of DumpLine exactly.
constexpr int DataDumpStop = 90;
constexpr int RelayDumpStop = 96;

std::uint64_t SteadyMilliseconds() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

int OpenForAppend(const fs::path& path) {
    // O_APPEND puts each write at the current end of the file, and O_CLOEXEC keeps the descriptor
    // from programs started later.
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}

void CloseFile(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        // The -1 marks the file as closed, so a second call does nothing and the next write opens
        // it again.
        fd = -1;
    }
}

} // namespace

TraceLog::TraceLog(fs::path directory)
    : logPath_(directory / LogFileName), backupPath_(directory / BackupFileName),
      terminalPath_(directory / TerminalFileName), wallClock_([] { return std::chrono::system_clock::now(); }),
      tickClock_(SteadyMilliseconds) {}

TraceLog::~TraceLog() { Close(); }

void TraceLog::SetLevel(int level) { level_.store(level, std::memory_order_relaxed); }

int TraceLog::Level() const { return level_.load(std::memory_order_relaxed); }

void TraceLog::SetWriteDirect(bool on) {
    const std::lock_guard guard(lock_);
    writeDirect_ = on;
    // From now on LogLine closes the file after each line; a file still open from before is closed
    // here.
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
    // Forces the next line to format its date and time from the new clock.
    stampText_.clear();
}

const fs::path& TraceLog::LogPath() const { return logPath_; }
const fs::path& TraceLog::BackupPath() const { return backupPath_; }
const fs::path& TraceLog::TerminalPath() const { return terminalPath_; }

// Not final: the next text to be logged opens its file again.
void TraceLog::Close() {
    const std::lock_guard guard(lock_);
    CloseTraceFile();
    CloseFile(terminalLogFile_);
}

void TraceLog::DeleteIfOversized() {
    const std::lock_guard guard(lock_);
    std::error_code ec;
    // file_size returns the largest possible number on an error, so the size alone would make a
    // missing file look oversized.
    if (fs::file_size(LogPath(), ec) > SizeLimit && !ec) {
        CloseTraceFile();
        fs::remove(LogPath(), ec);
    }
}

void TraceLog::CloseTraceFile() { CloseFile(traceLogFile_); }

bool TraceLog::OpenTraceFile(bool& reportFailure) {
    if (traceLogFile_ >= 0) {
        return true;
    }
    traceLogFile_ = OpenForAppend(LogPath());
    if (traceLogFile_ < 0) {
        // Only the first failure in a row is to be reported; a successful open ends the row and
        // arms the report again.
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
        // The reporter is copied under the lock and called without it, so it may itself use this
        // log without a deadlock.
        const std::lock_guard guard(lock_);
        reporter = reporter_;
    }
    if (reporter) {
        reporter(OpenErrorText);
    }
}

// Writes as a file opened in text mode does: a line feed ends the line with CR LF. One write a call.
void TraceLog::WriteTextMode(int fd, std::string_view text) {
    writeBuffer_.clear();
    char previous = '\0';
    for (auto lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n')) {
        writeBuffer_.append(text.substr(0, lf));
        // A line feed that already follows a CR gets no second one: "a\nb\r\n" becomes
        // "a\r\nb\r\n". At the start of the remaining text the character before it is already cut
        // off, so `previous` stands in for it.
        if ((lf == 0 ? previous : text[lf - 1]) != '\r') {
            writeBuffer_ += '\r';
        }
        writeBuffer_ += '\n';
        previous = '\n';
        text.remove_prefix(lf + 1);
    }
    writeBuffer_.append(text);
    WriteAll(fd, writeBuffer_);
}

// The date and time are formatted once a second.
void TraceLog::AppendLinePrefix(std::string& out) {
    const std::time_t now = std::chrono::system_clock::to_time_t(wallClock_());
    if (stampText_.empty() || now != stampTime_) {
        std::tm local{};
        localtime_r(&now, &local);
        char stamp[32];
        stampText_.assign(stamp, std::strftime(stamp, sizeof stamp, "%d.%m.%Y | %H:%M:%S", &local));
        stampTime_ = now;
    }
    out += stampText_;
    char ticks[32];
    const std::uint64_t count = tickClock_();
    // Below 1000 the count is printed without padding, above that as its last three digits: 7
    // gives "7", 12007 gives "007".
    const int length = count < 1000 ? std::snprintf(ticks, sizeof ticks, " tTicks:%u     ", static_cast<unsigned>(count))
                                    : std::snprintf(ticks, sizeof ticks, " tTicks:%03u     ", static_cast<unsigned>(count % 1000));
    out.append(ticks, static_cast<std::size_t>(length));
}

// The size as the file system reports it after the write (the file is flushed).
void TraceLog::RotateIfOversized() {
    struct stat status {};
    if (::fstat(traceLogFile_, &status) != 0 || static_cast<std::uintmax_t>(status.st_size) <= SizeLimit) {
        return;
    }
    // An open descriptor would follow the renamed file and later lines would land in the backup.
    // Once it is closed, the next open creates a new log.
    CloseTraceFile();
    std::error_code ec;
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
        // One call makes one line: the text ends at its first CR or, when it has none, at its
        // first line feed.
        auto cut = text.find('\r');
        if (cut == std::string_view::npos) {
            cut = text.find('\n');
        }
        text = text.substr(0, cut);
        if (OpenTraceFile(reportFailure)) {
            lineBuffer_.clear();
            AppendLinePrefix(lineBuffer_);
            AppendUtf8ToCp1252(lineBuffer_, text);
            lineBuffer_ += '\n';
            WriteTextMode(traceLogFile_, lineBuffer_);
            RotateIfOversized();
            if (writeDirect_) {
                CloseTraceFile();
            }
        }
    }
    Report(reportFailure);
}

void TraceLog::AppendDump(DumpLine& line, std::uint8_t byte) {
    // A byte that no longer fits as a whole is dropped, so the buffer is never overrun.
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
        lineBuffer_.clear();
        if (prefix.empty()) {
            lineBuffer_ += defaultPrefix;
        } else {
            AppendUtf8ToCp1252(lineBuffer_, prefix);
            lineBuffer_ += ':';
        }
        lineBuffer_.append(line.text, static_cast<std::size_t>(line.count));
        lineBuffer_ += '\n';
        WriteTextMode(traceLogFile_, lineBuffer_);
        // Dumps close the file each time, whatever writeDirect_ says.
        CloseTraceFile();
    }
    // Emptied even when the open failed, so that the next dump starts at the beginning of the
    // buffer.
    line.count = 0;
    return reportFailure;
}

void TraceLog::LogDataByte(std::uint8_t byte, int flush, std::string_view prefix) {
    bool reportFailure = false;
    {
        const std::lock_guard guard(lock_);
        const int level = Level();
        if (level != 2 && level != 9) {
            return;
        }
        AppendDump(dataDumpLine_, byte);
        // A nonzero flush ends the line early. The prefix comes from the call that completes the
        // line; those of earlier calls are not kept.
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
        // Mode 0 collects the byte, mode 1 collects it and writes the line, and from 2 on the line
        // is written without the byte.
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
    if (terminalLogFile_ < 0) {
        terminalLogFile_ = OpenForAppend(TerminalPath());
        if (terminalLogFile_ < 0) {
            return;
        }
    }
    if (text.empty()) {
        return;
    }
    const std::string bytes = Utf8ToCp1252(text);
    std::string_view rest = bytes;
    for (auto cr = rest.find('\r'); cr != std::string_view::npos; cr = rest.find('\r')) {
        // Takes the character after the CR along, so that CR LF stays in one piece; a line feed at
        // the start of the next piece would get another CR. The minimum covers a CR at the very
        // end.
        const auto length = std::min(cr + 2, rest.size());
        WriteTextMode(terminalLogFile_, rest.substr(0, length));
        rest.remove_prefix(length);
    }
    // A remainder of one NUL character is not written.
    if (!rest.empty() && rest != std::string_view("\0", 1)) {
        WriteTextMode(terminalLogFile_, rest);
    }
    CloseFile(terminalLogFile_);
}
