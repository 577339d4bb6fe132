/*
 * Writes trace lines, byte dumps and terminal text and compares the files byte for byte. The
 * fixture replaces both clocks and fixes the time zone, so that stamps can be predicted. Log lines
 * and dumps go to one file, which is moved to a backup once it grows past a limit, while terminal
 * text has a file of its own. The later tests cover failing opens and writing from several threads
 * at once.
 */
#include "common/TraceLog.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace {

class TraceLogTest : public ::testing::Test {
protected:
    // The stamp is in local time, so the zone has to be set before the first line is written.
    // Level 1 is enough for log lines and relay bytes but not for received data.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        log.SetClocks([] { return std::chrono::system_clock::from_time_t(1781649000); }, // 16.06.2026 22:30:00
                      [this] { return ticks.load(); });
        log.SetLevel(1);
    }
    // Closes the log first, so that nothing still buffered is missing from the text read back.
    std::string Log() {
        log.Close();
        return TempDir::ReadFile(log.LogPath());
    }

    TempDir dir;
    TraceLog log{dir.Path()};
    // Atomic because the thread test has eight threads read it through the tick clock.
    std::atomic<std::uint64_t> ticks{1234567};
};

constexpr const char* Stamp = "16.06.2026 | 22:30:00 tTicks:";

} // namespace

TEST_F(TraceLogTest, LevelZeroWritesNothing) {
    log.SetLevel(0);
    log.LogLine("x");
    log.LogVxrByte(1, 1, "");
    log.LogDataByte(1, 1, "");
    EXPECT_FALSE(std::filesystem::exists(log.LogPath()));
}

TEST_F(TraceLogTest, LineFormatAndCut) {
    struct Case {
        const char* text;
        const char* written;
    };
    // A CR takes precedence as the place to cut, even if a line feed comes earlier; only without a
    // CR is the text cut at the line feed. A kept line feed is written as CR LF.
    const Case cases[] = {
        {"--> Login", "--> Login"},
        {"eins\r\nzwei", "eins"},
        {"eins\nzwei\rdrei", "eins\r\nzwei"}, // cut at the CR; the line feed stays in the line
        {"eins\nzwei", "eins"},
        {"", ""},
        {"Gerät", "Ger\xe4t"},
    };
    std::string expected;
    for (const auto& c : cases) {
        log.LogLine(c.text);
        // Only the last three digits of the ticks are written, 567 of 1234567. Shorter numbers are
        // not padded: 42 stays 42, while 1005 becomes 005.
        expected += std::string(Stamp) + "567     " + c.written + "\r\n";
    }
    ticks = 42;
    log.LogLine("kurz");
    expected += std::string(Stamp) + "42     kurz\r\n";
    ticks = 1005;
    log.LogLine("null");
    expected += std::string(Stamp) + "005     null\r\n";
    EXPECT_EQ(Log(), expected);
}

TEST_F(TraceLogTest, EachLineHasTheTimeOfItsWrite) {
    std::time_t now = 1781649000;
    log.SetClocks([&now] { return std::chrono::system_clock::from_time_t(now); }, [] { return 7; });
    for (int i = 0; i < 2; ++i) {
        log.LogLine("eins");
    }
    // One second and then one day further: a stamp kept from the line before would show up here.
    now += 1;
    log.LogLine("zwei");
    now += 86400;
    log.LogLine("drei");
    EXPECT_EQ(Log(), "16.06.2026 | 22:30:00 tTicks:7     eins\r\n"
                     "16.06.2026 | 22:30:00 tTicks:7     eins\r\n"
                     "16.06.2026 | 22:30:01 tTicks:7     zwei\r\n"
                     "17.06.2026 | 22:30:01 tTicks:7     drei\r\n");
}

TEST_F(TraceLogTest, DataDumpLines) {
    log.SetLevel(1);
    log.LogDataByte(0xAB, 1, "");
    EXPECT_FALSE(std::filesystem::exists(log.LogPath())) << "received data is dumped at levels 2 and 9 only";
    log.SetLevel(2);
    std::string thirty;
    // The line is written by itself once thirty bytes are collected, without an end flag. The 31st
    // byte is 30 * 9 = 270, of which 0e remains in eight bits, and it waits for the next line.
    for (int i = 0; i < 31; ++i) {
        log.LogDataByte(static_cast<std::uint8_t>(i * 9), 0, "");
        if (i < 30) {
            const char hex[] = "0123456789abcdef";
            thirty += hex[(i * 9 & 0xFF) >> 4];
            thirty += hex[i * 9 & 0x0F];
            thirty += ' ';
        }
    }
    log.SetLevel(9);
    // The flag 1 ends the line, and the label comes from the call that ends it. The waiting 0e was
    // passed without a label and still appears behind USB.
    log.LogDataByte(0xFF, 1, "USB");
    EXPECT_EQ(Log(), "<-- Data:" + thirty + "\r\nUSB:0e ff \r\n");
}

TEST_F(TraceLogTest, RelayDumpLines) {
    std::string expected;
    for (int i = 0; i < 32; ++i) {
        log.LogVxrByte(0x5A, 0, "");
        expected += "5a ";
    }
    // The 0x00 passed with 2 is not dumped itself; it leaves a line that holds just the label.
    log.LogVxrByte(0x00, 2, "");
    log.LogVxrByte(0x01, 0, "");
    log.LogVxrByte(0x02, 1, "TX");
    EXPECT_EQ(Log(), "VRX:" + expected + "\r\nVRX:\r\nTX:01 02 \r\n");
}

TEST_F(TraceLogTest, RotationReplacesAnOldBackup) {
    // Ten bytes short of the limit, so a single stamped line takes the file over it.
    TempDir::WriteFile(log.LogPath(), std::string(TraceLog::SizeLimit - 10, 'x'));
    TempDir::WriteFile(log.BackupPath(), "alt");
    log.LogLine("voll");
    // The file is moved directly after the write that exceeds the limit, so the backup holds that
    // line and no log exists until the next one.
    EXPECT_FALSE(std::filesystem::exists(log.LogPath()));
    EXPECT_GT(std::filesystem::file_size(log.BackupPath()), TraceLog::SizeLimit);
    log.LogLine("neu");
    EXPECT_EQ(Log(), std::string(Stamp) + "567     neu\r\n");
}

TEST_F(TraceLogTest, OversizedLogIsDeletedAtStart) {
    TempDir::WriteFile(log.LogPath(), std::string(TraceLog::SizeLimit, 'x'));
    log.DeleteIfOversized();
    EXPECT_TRUE(std::filesystem::exists(log.LogPath())) << "a log of exactly the limit stays";
    TempDir::WriteFile(log.LogPath(), std::string(TraceLog::SizeLimit + 1, 'x'));
    log.DeleteIfOversized();
    EXPECT_FALSE(std::filesystem::exists(log.LogPath()));
}

TEST_F(TraceLogTest, OpenFailureIsReportedOncePerSpell) {
    const auto sub = dir / "sub";
    std::filesystem::create_directory(sub);
    TraceLog failing(sub);
    failing.SetLevel(1);
    std::vector<std::string> reports;
    std::thread::id reporterThread;
    failing.SetErrorReporter([&](const std::string& text) {
        reports.push_back(text);
        reporterThread = std::this_thread::get_id();
        // Would block for good if the log called the reporter with its lock held. The line fails
        // as well and must not cause another report.
        failing.LogLine("from the reporter"); // the lock is not held here
    });
    std::filesystem::remove(sub);
    failing.LogLine("a");
    failing.LogLine("b");
    failing.LogDataByte(1, 1, "");
    EXPECT_EQ(reports, std::vector<std::string>{TraceLog::OpenErrorText});
    std::filesystem::create_directory(sub);
    // A successful open ends the spell, so the next failure is reported again.
    failing.LogLine("c");
    // With the file still open the next line would need no new open, and there would be no failure
    // to report.
    failing.Close();
    std::filesystem::remove_all(sub);
    failing.LogLine("d");
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(TraceLogTest, EightThreadsWriteWholeLines) {
    // Direct writing is off here, so lines of different threads meet in the buffer.
    log.SetWriteDirect(false);
    constexpr int Threads = 8;
    constexpr int Lines = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < Lines; ++i) {
                log.LogLine("thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                            std::string(static_cast<std::size_t>(i % 50), '#'));
                if (i % 7 == 0) {
                    // Each call is a complete dump of one byte with the thread's own label, so a
                    // byte that strayed into another thread's dump would not match its label.
                    log.LogVxrByte(static_cast<std::uint8_t>(t), 1, "T" + std::to_string(t));
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::istringstream in(Log());
    std::set<std::string> seen;
    int dumps = 0;
    for (std::string line; std::getline(in, line);) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        // Log lines start with the digits of the date, so a leading T marks a dump.
        if (line.rfind("T", 0) == 0) {
            const auto t = line.substr(1, line.find(':') - 1);
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", std::stoi(t));
            ASSERT_EQ(line, "T" + t + ":" + hex + " ");
            ++dumps;
            continue;
        }
        ASSERT_EQ(line.rfind(std::string(Stamp) + "567     thread ", 0), 0u) << line;
        // Skips three tick digits and five blanks behind the stamp.
        const auto body = line.substr(std::string(Stamp).size() + 8);
        // For i = 50 there are no hashes. The body then ends with the blank, and the rest is an
        // empty text as expected.
        const auto hashes = body.substr(body.rfind(' ') + 1);
        const int i = std::stoi(body.substr(body.find("line ") + 5));
        ASSERT_EQ(hashes, std::string(static_cast<std::size_t>(i % 50), '#')) << line;
        ASSERT_TRUE(seen.insert(body).second) << "duplicate " << line;
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(Threads * Lines));
    // Dumps come at i = 0, 7 and so on up to 399, which makes 58 per thread; (400 + 6) / 7 rounds
    // up to the same number.
    EXPECT_EQ(dumps, Threads * ((Lines + 6) / 7));
}

TEST_F(TraceLogTest, TerminalText) {
    log.LogTerminalText("");
    EXPECT_TRUE(std::filesystem::exists(log.TerminalPath())) << "opened even for an empty text";
    log.LogTerminalText("ATZ\r\nOK\r\nRest");
    log.LogTerminalText(std::string_view("\0", 1));
    log.LogTerminalText("\rX");
    log.LogTerminalText("Ende\n");
    // Read without closing, so the text has to be on disk after each call. A lone line feed
    // becomes CR LF, an existing CR LF is not doubled, a lone CR stays, and the zero byte is
    // dropped.
    EXPECT_EQ(TempDir::ReadFile(log.TerminalPath()), "ATZ\r\nOK\r\nRest\rXEnde\r\n");
}
