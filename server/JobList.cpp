/*
 * Reads a device's job list, a text file whose lines hold a due time and a job letter, and turns
 * the lines that apply into task bits and settings on the device's record. LoadJobList copies the
 * lines it acts on to a second file, the taken list. MarkJobDone later compares the job list with
 * that copy and turns the matching lines of one letter into stamped comments, which later loads
 * skip. A rewrite holds the list by renaming it to a lock name: a mutex orders the threads of this
 * process, and the rename keeps out other processes.
 */
#include "server/JobList.h"

#include "common/AtomicFile.h"
#include "server/ConfiguratorList.h"
#include "server/DeviceTypeRecord.h"
#include "server/EngineClock.h"
#include "server/JobOptions.h"
#include "server/ServerLog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <stdio.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t JobLineChunk = 128; // at most 127 characters a read
constexpr std::size_t FirmwareLineMin = 16;
constexpr auto ListLockWait = std::chrono::seconds(5); // rewrites sync to disk: a few may be queued
constexpr auto ListLockRetry = std::chrono::milliseconds(2);

struct JobLetter {
    char Letter;
    std::uint32_t Tasks;
    bool EndsList; // the lines after it are not read
};

// F is not in this table because LoadJobList handles it before the due check. A letter that is not
// found here is logged and its line is not taken.
constexpr JobLetter JobLetters[] = {
    {'P', TaskFirmware, true},
    {'H', TaskStatistics | TaskHistory, false},
    {'J', TaskCommandJ, false},
    {'T', TaskPhoneHistory, false},
    {'K', TaskConfigToDevice | TaskConfigXml, false},
    {'k', TaskConfigFromDevice, false},
    {'D', TaskFilesToDevice, false},
    {'U', TaskDeviceClock, false},
    {'L', 0, true},
};

std::string InFolder(const std::string& folder, const char* name) {
    return folder + "/" + name;
}

bool IsCommentLine(std::string_view line) {
    return line.empty() || line[0] == '#' || line[0] == '\r' || line[0] == '\n';
}

// A line too short to hold a letter gives a zero character, which matches no entry of JobLetters.
char LetterOf(std::string_view line) {
    return line.size() > JobLetterColumn ? line[JobLetterColumn] : '\0';
}

std::string_view WithoutLineEnd(std::string_view line) {
    return line.substr(0, line.find_first_of("\r\n"));
}

// The reads of at most 127 characters the file gives; false when it cannot be read.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return false;
    }
    char buffer[JobLineChunk];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        // Entries keep their line ends, so RewriteList can join them back into the same text. A
        // line longer than 127 characters arrives as several entries, cut at the same places as in
        // LoadJobList.
        lines.emplace_back(buffer);
    }
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

// Fields "%02u%02u%04u %02u%02u%02u" read as scanf would; fields not given stay 0.
std::array<unsigned, 6> DueFields(std::string_view line) {
    constexpr std::size_t Widths[] = {2, 2, 4, 2, 2, 2};
    std::array<unsigned, 6> fields{};
    std::size_t position = 0;
    for (std::size_t field = 0; field < fields.size(); ++field) {
        // White space is skipped before each field and the width only limits the digits, so "0102"
        // and "1 2" both give 1 and 2 for the first two fields.
        while (position < line.size() && std::isspace(static_cast<unsigned char>(line[position])) != 0) {
            ++position;
        }
        std::size_t digits = 0;
        while (digits < Widths[field] && position < line.size() && line[position] >= '0' &&
               line[position] <= '9') {
            fields[field] = fields[field] * 10 + static_cast<unsigned>(line[position++] - '0');
            ++digits;
        }
        // The first field without a digit ends the parse. A line with only "05" gives day 5 and
        // zeros for the rest.
        if (digits == 0) {
            break;
        }
    }
    return fields;
}

// Uses the same clock as IsJobDue and the field layout that DueFields reads.
std::string DoneStamp() {
    const std::tm now = EngineLocalTime();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02u%02u%04u %02u%02u%02u", unsigned(now.tm_mday),
                  unsigned(now.tm_mon + 1), unsigned(now.tm_year + 1900), unsigned(now.tm_hour),
                  unsigned(now.tm_min), unsigned(now.tm_sec));
    return stamp;
}

void TakeFirmwareJob(DeviceConnection& record, std::string_view line) {
    const std::string name = record.GetDeviceName();
    const std::string_view text = WithoutLineEnd(line);
    char message[512];
    // The space must come after the job letter. Finding it also proves that the line reaches past
    // the letter column, so the substr below cannot throw.
    if (text.size() < FirmwareLineMin || text.find(' ', JobLetterColumn + 1) == std::string_view::npos) {
        std::snprintf(message, sizeof message, "FILE_ERROR '%s' ??\r\n", name.c_str());
        gConfiguratorList.BroadcastToConfigurators(message);
        ServerLog("%s", message);
        return;
    }
    // From the letter on, "P1 /fw/a.bin" becomes "&P1 /fw/a.bin", and the path is what follows the
    // first space, "/fw/a.bin". Further spaces stay part of the path.
    const std::string jobString = "&" + std::string(text.substr(JobLetterColumn));
    const std::string path = jobString.substr(jobString.find(' ') + 1);
    if (!OpenFirmwareFile(record, path)) {
        std::snprintf(message, sizeof message, "FILE_ERROR '%s' '%s'\r\n", name.c_str(), path.c_str());
        gConfiguratorList.BroadcastToConfigurators(message);
        return;
    }
    // The task bit is set only once the file is open, so a malformed line or a failed open adds no
    // firmware task.
    record.Aufgaben.fetch_or(TaskFirmware, std::memory_order_acq_rel);
    ParseFirmwareOptions(record, jobString);
}

// Takes one due job; true when the lines after it are not to be read.
bool TakeJob(DeviceConnection& record, const JobLetter& job, std::string_view line) {
    switch (job.Letter) {
    case 'P':
        TakeFirmwareJob(record, line);
        break;
    case 'L':
        record.SetSeenL(true);
        break;
    default:
        // The bits are added to those already set, so several due lines add up. H sets two bits at
        // once.
        record.Aufgaben.fetch_or(job.Tasks, std::memory_order_acq_rel);
        break;
    }
    // P ends the list even when TakeFirmwareJob refused the line.
    return job.EndsList;
}

// Renames without replacing an existing target: a second rewrite must not take the first one's "lock".
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // These two errors mean that the file system or the kernel does not know the flag. Others,
    // such as an existing target or a missing source, are a plain failure that the caller may
    // retry.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // link fails when the target exists, which gives the same no-replace rule. For a moment the
    // file has both names, until unlink removes the old one.
    return ::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0;
}

bool WasTaken(const std::vector<std::string>& taken, std::string_view line) {
    const std::string_view text = WithoutLineEnd(line);
    // Line ends are left out of the comparison, so a last line taken without a newline still
    // matches after another line was appended to the file.
    return std::ranges::any_of(taken, [&](const std::string& t) { return WithoutLineEnd(t) == text; });
}

std::string RewriteList(const std::vector<std::string>& lines, const std::vector<std::string>& taken,
                        char letter) {
    const std::string stamp = DoneStamp();
    std::string list;
    for (const std::string& line : lines) {
        // Only lines that the last load took are marked. A line with the same letter added since
        // then stays open unless its text equals a taken one.
        if (!IsCommentLine(line) && LetterOf(line) == letter && WasTaken(taken, line)) {
            list += "#";
            // The original line stays readable behind the stamp, and the leading # makes
            // IsCommentLine skip it from now on.
            list += stamp;
            list += " ";
        }
        list += line;
    }
    return list;
}

} // namespace

bool IsJobDue(std::string_view line) {
    const std::array<unsigned, 6> due = DueFields(line);
    const std::tm now = EngineLocalTime();
    // Tuples compare from left to right, so the fields are put in the order year, month, day,
    // hour, minute, second. A job is due from its exact second on, and a line without leading
    // digits counts as year 0 and is due at once.
    const auto dueTime = std::make_tuple(due[2], due[1], due[0], due[3], due[4], due[5]);
    const auto nowTime =
        std::make_tuple(unsigned(now.tm_year + 1900), unsigned(now.tm_mon + 1), unsigned(now.tm_mday),
                        unsigned(now.tm_hour), unsigned(now.tm_min), unsigned(now.tm_sec));
    return dueTime <= nowTime;
}

bool LoadJobList(DeviceConnection& record) {
    const std::string takenPath = InFolder(record.DeviceDirectory, TakenJobsName);
    // The copy from an earlier load goes first, so that MarkJobDone cannot match its lines if this
    // load fails.
    std::remove(takenPath.c_str());
    std::FILE* list = std::fopen(InFolder(record.DeviceDirectory, JobListName).c_str(), "r");
    std::FILE* taken = std::fopen(takenPath.c_str(), "w");
    if (list == nullptr || taken == nullptr) {
        // Either file may have opened although the other did not, so both are checked before
        // closing.
        for (std::FILE* file : {list, taken}) {
            if (file != nullptr) {
                std::fclose(file);
            }
        }
        return false;
    }
    char buffer[JobLineChunk];
    bool ended = false;
    while (std::fgets(buffer, sizeof buffer, list) != nullptr) {
        const std::string_view line(buffer);
        // After a line that ends the list the loop still reads to the end of the file but acts on
        // nothing more, F lines included.
        if (ended || IsCommentLine(line)) {
            continue;
        }
        const char letter = LetterOf(line);
        // An F line applies whatever its due time, so it is handled before IsJobDue. It is also
        // copied to the taken list, so MarkJobDone can mark it.
        if (letter == 'F') {
            std::fputs(buffer, taken);
            record.SetFJobRequest(true);
            ReadForwardDigits(record, "&" + std::string(line));
            continue;
        }
        if (!IsJobDue(line)) {
            continue;
        }
        const auto job = std::ranges::find(JobLetters, letter, &JobLetter::Letter);
        if (job == std::end(JobLetters)) {
            ServerLog("Unknown job command %c\r\n", letter);
            continue;
        }
        // The line is copied before the job is tried, so a firmware line whose file cannot be
        // opened can still be marked done.
        std::fputs(buffer, taken);
        ended = TakeJob(record, *job, line);
    }
    std::fclose(list);
    std::fclose(taken);
    return true;
}

namespace {

// Renames the list to its lock; while another rewrite holds the lock, tries again within a bound.
// False when the lock stayed taken or the list stayed away. Another rewrite moves the list to the
// lock and back, so a moment with neither is no proof that the list is gone: only the bound is.
// The rewrites of this process, one at a time: while another thread holds the list as its lock,
// the two probes for "no list" can see the list gone first and the lock gone next.
std::mutex& ListRewrite() {
    static std::mutex rewrite;
    return rewrite;
}

bool TakeListLock(const std::string& listPath, const std::string& lockPath) {
    const auto deadline = std::chrono::steady_clock::now() + ListLockWait;
    while (!RenameNoReplace(listPath, lockPath)) {
        // The deadline is checked only after a failed rename, so at least one attempt is made. The
        // steady clock keeps the bound independent of changes to the system time.
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(ListLockRetry);
    }
    return true;
}

void ReportListError(const DeviceConnection& record, const std::string& listPath) {
    char message[600];
    std::snprintf(message, sizeof message, "PATH_ERROR '%s' '%s'\r\n", record.GetDeviceName().c_str(),
                  listPath.c_str());
    SendToConfigurator(record, message);
}

} // namespace

bool MarkJobDone(DeviceConnection& record, char letter) {
    const std::string listPath = InFolder(record.DeviceDirectory, JobListName);
    const std::string lockPath = InFolder(record.DeviceDirectory, JobListLockName);
    // Must be held before the existence checks below, which could otherwise fall between the two
    // renames of another thread.
    const std::lock_guard<std::mutex> rewrite(ListRewrite());
    std::error_code ec;
    if (!std::filesystem::exists(listPath, ec) && !std::filesystem::exists(lockPath, ec)) {
        return true; // no list: nothing to mark
    }
    if (!TakeListLock(listPath, lockPath)) {
        ServerLog("job list %s stays locked, job %c not marked done\r\n", listPath.c_str(), letter);
        ReportListError(record, listPath);
        return false;
    }
    std::vector<std::string> lines;
    std::vector<std::string> taken;
    ReadLines(InFolder(record.DeviceDirectory, TakenJobsName), taken);
    // The list now lives under the lock name, so it is read from there, and the new text is
    // written under the normal name. If either step fails, the old list is renamed back with its
    // jobs unmarked.
    if (!ReadLines(lockPath, lines) || !WriteFileAtomically(listPath, RewriteList(lines, taken, letter))) {
        ReportListError(record, listPath);
        std::rename(lockPath.c_str(), listPath.c_str()); // the old list stays
        return false;
    }
    // The lock goes last: until the new list is in place it is the only copy of the jobs, and its
    // presence holds off rewrites by other processes.
    std::remove(lockPath.c_str());
    return true;
}

// Looks only at due times, not at letters, so a due line with an unknown letter counts too. A list
// that cannot be opened gives no lines and therefore false.
bool HasDueJob(const std::string& folder) {
    std::vector<std::string> lines;
    ReadLines(InFolder(folder, JobListName), lines);
    return std::ranges::any_of(
        lines, [](const std::string& line) { return !IsCommentLine(line) && IsJobDue(line); });
}
