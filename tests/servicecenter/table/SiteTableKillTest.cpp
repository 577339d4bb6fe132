// A process posting rows is killed at random moments, each between two of its system calls; the
// table must then read with every row it had committed, through python3-dbfread and through our
// reader.
#include "servicecenter/table/SiteTable.h"
#include "tests/servicecenter/table/PythonOracle.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

// These two variables tell the child which table to open and which operation to start with;
// without the first one the child's test skips itself in an ordinary run.
constexpr const char* TableVariable = "KORVEL_KILL_TABLE";
constexpr const char* FirstOpVariable = "KORVEL_KILL_FIRST_OP";
constexpr int ReportFd = 3;

// One record as the test expects it. A deleted row stays in the list, because operations address
// rows by record number and a removal would shift those behind it.
struct ModelRow {
    std::string site;
    bool deleted = false;
    bool operator==(const ModelRow&) const = default;
};

// Operation n on a table of the given rows: mostly appends, every fourth a changed row, every
// ninth a deleted one.
struct Operation {
    enum Kind { Append, Update, Delete } kind;
    std::size_t record;
    std::string site;
};
// The result depends on nothing but the number and the row count, so the parent can work out what
// the child did from the last number reported. With 6 rows, operation 8 updates record 8 * 7919 %
// 6 = 4 to "U8", and operation 9 deletes record 9 * 31 % 6 = 3. A number divisible by both 4 and 9
// is an update, as that is tested first.
Operation OperationOf(int n, std::size_t rows) {
    if (rows >= 2 && n % 4 == 0) {
        return {Operation::Update, static_cast<std::size_t>(n) * 7919 % rows, "U" + std::to_string(n)};
    }
    if (rows >= 2 && n % 9 == 0) {
        return {Operation::Delete, static_cast<std::size_t>(n) * 31 % rows, {}};
    }
    return {Operation::Append, rows, "A" + std::to_string(n)};
}

// Does to the model what the child's post does to the table. The operation must have been made for
// the present row count, or its record may lie outside the list. An update of a deleted row leaves
// it deleted.
void Apply(std::vector<ModelRow>& rows, const Operation& op) {
    switch (op.kind) {
    case Operation::Append:
        rows.push_back({op.site, false});
        break;
    case Operation::Update:
        rows[op.record].site = op.site;
        break;
    case Operation::Delete:
        rows[op.record].deleted = true;
        break;
    }
}

SiteValues SiteNamed(const std::string& name) {
    SiteValues values;
    values[ColStandort] = name;
    return values;
}

std::vector<ModelRow> OurReading(const std::filesystem::path& path, std::string& error) {
    SiteTable table;
    std::vector<ModelRow> rows;
    if (!table.Open(path, &error)) {
        return rows;
    }
    for (std::size_t record = 0; record < table.RecordCount(); ++record) {
        rows.push_back({table.RowAt(record).Values[ColStandort], table.RowAt(record).Deleted});
    }
    return rows;
}

// The table as python3-dbfread reads it: its record count, live and deleted rows in file order.
std::map<std::string, std::string> OutsideReading(const TempDir& dir, const std::filesystem::path& path) {
    return RunPython(dir, R"(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict', load=True)
print('count=%d' % t.header.numrecords)
for k, r in enumerate(t.records):
    print('L%d=%s' % (k, r['Standort']))
for k, r in enumerate(t.deleted):
    print('D%d=%s' % (k, r['Standort']))
print('done=1')
)",
                     path.string());
}

// Live and deleted rows are numbered apart, as the script prints them: live A1, deleted U4, live
// A3 give L0=A1, D0=U4, L1=A3. The header's count is left out, since it is compared on its own.
std::map<std::string, std::string> Expected(const std::vector<ModelRow>& rows) {
    std::map<std::string, std::string> values{{"done", "1"}};
    int live = 0;
    int dead = 0;
    for (const ModelRow& row : rows) {
        values[(row.deleted ? "D" + std::to_string(dead++) : "L" + std::to_string(live++))] = row.site;
    }
    return values;
}

// The child: posts operations from the given number on and reports each one it committed.
TEST(SiteTableKillChild, PostsUntilKilled) {
    const char* path = std::getenv(TableVariable);
    if (!path) {
        GTEST_SKIP() << "runs as the child of SiteTableKillTest";
    }
    SiteTable table;
    ASSERT_TRUE(table.Open(path));
    // No end condition: the loop runs until the process is killed or an assertion fails. The row
    // count includes deleted rows, as the parent's model does.
    for (int n = std::atoi(std::getenv(FirstOpVariable));; ++n) {
        const Operation op = OperationOf(n, table.RecordCount());
        const bool posted = op.kind == Operation::Append   ? table.Append(SiteNamed(op.site))
                            : op.kind == Operation::Update ? table.Update(op.record, SiteNamed(op.site))
                                                           : table.MarkDeleted(op.record);
        ASSERT_TRUE(posted) << table.LastError();
        const std::string report = std::to_string(n) + "\n";
        // Reported only after the post has returned, so the parent never counts an operation that
        // was not committed. A kill between the two leaves one operation in the file that nobody
        // reported. The number goes straight into the pipe, without a buffer that would die with
        // the process.
        ASSERT_EQ(::write(ReportFd, report.data(), report.size()), static_cast<ssize_t>(report.size()));
    }
}

class PostingChild {
public:
    PostingChild(const std::filesystem::path& table, int firstOp) {
        int fds[2];
        // Both ends close on exec, so the child keeps only the copy made under ReportFd.
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        read_ = fds[0];
        const std::string filter = "--gtest_filter=SiteTableKillChild.PostsUntilKilled";
        const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
        // Placed ahead of the inherited environment, so that getenv finds these values first even
        // if the variables are already set.
        std::vector<std::string> environment{std::string(TableVariable) + "=" + table.string(),
                                             std::string(FirstOpVariable) + "=" + std::to_string(firstOp)};
        for (char** entry = environ; *entry; ++entry) {
            environment.emplace_back(*entry);
        }
        // The pointers are taken once the list of strings is complete, since its growth would move
        // the strings and leave the pointers dangling.
        std::vector<char*> envp;
        for (std::string& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::vector<char*> argv{const_cast<char*>(exe.c_str()), const_cast<char*>(filter.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], ReportFd);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        EXPECT_EQ(::posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
    }
    ~PostingChild() {
        Kill();
        ::close(read_);
    }
    // Waits until the child has reported the given number of operations; the last one reported.
    int WaitForReports(int count) {
        while (reported_ < count) {
            pollfd poll{read_, POLLIN, 0};
            // Ends early when 30 seconds pass without a report or the pipe is closed, so fewer
            // reports than asked for may have come.
            if (::poll(&poll, 1, 30'000) != 1 || !ReadReports()) {
                break;
            }
        }
        return last_;
    }
    // Lets the child run on for the given number of its system call entries and exits, then kills it.
    int KillAfterSystemCalls(int calls) {
        if (::ptrace(PTRACE_SEIZE, pid_, nullptr, nullptr) != 0 ||
            ::ptrace(PTRACE_INTERRUPT, pid_, nullptr, nullptr) != 0) {
            ADD_FAILURE() << "cannot trace the child";
            return Kill();
        }
        int status = 0;
        // The first stop is the one PTRACE_INTERRUPT causes, and each further one is a system
        // call's entry or exit. With calls = 3 the loop waits four times and resumes three times,
        // leaving the child stopped for the kill; with 0 it dies at the first stop.
        for (int stop = 0; stop <= calls; ++stop) {
            if (::waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) {
                ADD_FAILURE() << "the child ended";
                break;
            }
            if (stop < calls) {
                ::ptrace(PTRACE_SYSCALL, pid_, nullptr, nullptr);
            }
        }
        return Kill();
    }
    // Kills the child and returns the last operation it reported.
    int Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            // Marks the child as gone, so that the destructor's call after an explicit kill does
            // nothing but return.
            pid_ = -1;
            // Reports written before the kill are still in the pipe. The reading ends at
            // end-of-file, because the parent closed its copy of the write end and the child's
            // went with the process.
            while (ReadReports()) {
            }
        }
        return last_;
    }

private:
    bool ReadReports() {
        char buffer[4096];
        const ssize_t got = ::read(read_, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        // A read may stop in the middle of a number: of "12\n13" the 12 is counted, and "13" waits
        // in line_ for its line end.
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n') {
                last_ = std::stoi(line_);
                ++reported_;
                line_.clear();
            } else {
                line_ += buffer[i];
            }
        }
        return true;
    }
    pid_t pid_ = -1;
    int read_ = -1;
    int reported_ = 0;
    int last_ = 0;
    std::string line_;
};

TEST(SiteTableKillTest, KilledPostsLeaveEveryCommittedRowReadable) {
    TempDir dir;
    const std::filesystem::path path = dir / "ConvCfg.dbf";
    {
        SiteTable created;
        ASSERT_TRUE(created.Open(path));
    }
    // A new seed for each run tries other moments; the trace shows it when a check fails.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<ModelRow> rows;
    int nextOp = 1;
    for (int kill = 0; kill < 20; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill + 1));
        int last = nextOp - 1;
        {
            PostingChild child(path, nextOp);
            child.WaitForReports(1 + static_cast<int>(random() % 20));
            last = child.KillAfterSystemCalls(static_cast<int>(random() % 80));
        }
        ASSERT_GE(last, nextOp) << "the child posted nothing";
        for (; nextOp <= last; ++nextOp) {
            Apply(rows, OperationOf(nextOp, rows.size()));
        }
        // The post under way at the kill may have reached the file or not.
        std::vector<ModelRow> withNext = rows;
        // If 12 was the last number reported, rows holds operations 1 to 12 and withNext also 13.
        // The file may match either, but nothing older or newer.
        Apply(withNext, OperationOf(nextOp, withNext.size()));

        std::string error;
        const std::vector<ModelRow> ours = OurReading(path, error);
        ASSERT_TRUE(ours == rows || ours == withNext) << error << " rows read " << ours.size() << " committed "
                                                      << rows.size();
        // python3-dbfread reads up to the end-of-file mark, not by the header's count: it sees the
        // appended row whose count did not reach the file, as we do.
        auto outside = OutsideReading(dir, path);
        const std::string count = outside["count"];
        outside.erase("count");
        EXPECT_TRUE(outside == Expected(ours))
            << "python3-dbfread read " << outside.size() << " lines, done " << outside.count("done");
        EXPECT_TRUE(count == std::to_string(rows.size()) || count == std::to_string(withNext.size()))
            << count;
        // An unreported post that reached the file is now part of the model, and the next child
        // starts behind it. Otherwise the next child makes the same operation again, for the same
        // row count.
        if (ours == withNext) {
            rows = withNext;
            ++nextOp;
        }
    }
}

} // namespace
