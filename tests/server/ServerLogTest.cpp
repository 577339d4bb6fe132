/*
 * Runs the server's file log, its daily file names, the hex dump, the screen log and the assert
 * exit against fixed inputs. The fixture stops the engine clock on one day and points the log into
 * a temporary directory, so the dated names and file contents can be compared byte for byte. A
 * test sets the path first, since that prepares the dated name the log then writes to. The
 * options, the clock and the screen log are global, so the fixture resets the first two, while
 * tests of the global screen log read just the newest lines or drain it first.
 */
#include "server/ServerLog.h"
#include "server/EngineClock.h"
#include "server/ScreenLog.h"
#include "server/ServerOptions.h"

#include "tests/server/ServerTestSupport.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <ctime>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Noon lies well away from both ends of the day, so the date in a file name does not depend on the
// time zone. tm_isdst = -1 lets mktime work out daylight saving for that date.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

class ServerLogTest : public ::testing::Test {
protected:
    // January 31 is chosen so that one day more changes the month as well: 20240131 becomes
    // 20240201.
    void SetUp() override {
        ResetServerOptions(gServerOptions);
        SetEngineClock([] { return LocalTime(2024, 1, 31); });
    }
    void TearDown() override {
        ResetServerOptions(gServerOptions);
        SetEngineClock([] { return std::chrono::system_clock::now(); });
    }
    // Sets the log path as "/d=" would and prepares the file name.
    bool UseLogPath(const std::string& path) {
        // PrepareLogFile works from LogPath and leaves its results in LogFileName and
        // LogExtension, so the path has to be stored before the call.
        gServerOptions.LogPath = path;
        return PrepareLogFile();
    }
    TempDir dir_;
};

} // namespace

TEST_F(ServerLogTest, DailyFileNames) {
    // The date goes in front of the last dot of the file name: "a.b.LOG" gives "a.b20240131.LOG".
    // A dot in a directory name does not count, and a tail of 32 characters is not taken as an
    // extension, so it stays in the stem and "log" is added.
    struct {
        std::string Path;
        std::string FileName;
        std::string Extension;
    } const cases[] = {
        {"stem.txt", "stem20240131.txt", "txt"},
        {"stem", "stem20240131.log", "log"},
        {"logs.d/stem", "logs.d/stem20240131.log", "log"},
        {"a.b.LOG", "a.b20240131.LOG", "LOG"},
        {"stem." + std::string(32, 'e'), "stem." + std::string(32, 'e') + "20240131.log", "log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        ASSERT_TRUE(UseLogPath((dir_ / c.Path).string()));
        EXPECT_EQ(gServerOptions.LogFileName, (dir_ / c.FileName).string());
        EXPECT_EQ(gServerOptions.LogExtension, c.Extension);
    }
    // The limit is on the path as given, before the date is added: 240 characters pass and 241 are
    // refused.
    EXPECT_FALSE(UseLogPath(std::string(241, 'a')));
    EXPECT_TRUE(UseLogPath(std::string(240, 'a')));
}

TEST_F(ServerLogTest, LinesReachTheFileInWindows1252) {
    ASSERT_TRUE(UseLogPath((dir_ / "urdo.txt").string()));
    ServerLog("Gerät %d\r\n", 7);
    ServerLogFile("nur Datei\n");
    // The UTF-8 "ä" of the source arrives as the single byte E4. The line ends go to the file
    // unchanged.
    EXPECT_EQ(TempDir::ReadFile(dir_ / "urdo20240131.txt"), "Ger\xE4t 7\r\nnur Datei\n");
    const std::vector<std::string> screen = gScreenLog.TakeLines();
    // Index 0 is the newest screen line, so the second text would stand here if it had been shown.
    // CR and LF each became a blank, hence the two at the end.
    EXPECT_EQ(screen[0], "Gerät 7  ") << "ServerLogFile does not reach the screen";
}

TEST_F(ServerLogTest, LostLinesAreWrittenAhead) {
    // One lost line is kept and written before the next one. With two, "log-Fehler" takes the
    // place of both. A kept line is cut to 239 characters, which also drops its line end, so
    // "drei" follows on the same line.
    struct {
        std::vector<std::string> Lost;
        std::string Expected;
    } const cases[] = {
        {{"eins\r\n"}, "eins\r\ndrei\r\n"},
        {{"eins\r\n", "zwei\r\n"}, "log-Fehler\r\ndrei\r\n"},
        {{std::string(300, 'x')}, std::string(239, 'x') + "drei\r\n"},
    };
    for (const auto& c : cases) {
        // The directory "missing" is never created, so the file cannot be opened and the lines are
        // lost.
        ASSERT_TRUE(UseLogPath((dir_ / "missing" / "urdo.txt").string()));
        for (const std::string& line : c.Lost) {
            ServerLog("%s", line.c_str());
        }
        ASSERT_TRUE(UseLogPath((dir_ / "urdo.txt").string()));
        // The rows share one file name, so the text of the row before has to go. In the first row
        // there is nothing to remove, which is no error.
        std::filesystem::remove(dir_ / "urdo20240131.txt");
        ServerLog("drei\r\n");
        EXPECT_EQ(TempDir::ReadFile(dir_ / "urdo20240131.txt"), c.Expected);
    }
}

TEST_F(ServerLogTest, OversizedFileGetsTheNewDatesName) {
    ASSERT_TRUE(UseLogPath((dir_ / "urdo.txt").string()));
    ServerLog("x\n");
    // A new day alone does not change the name: the file must also be over the size limit when it
    // is checked.
    SetEngineClock([] { return LocalTime(2024, 2, 1); });
    CheckLogFileSize();
    EXPECT_EQ(gServerOptions.LogFileName, (dir_ / "urdo20240131.txt").string()) << "below the limit";

    std::filesystem::resize_file(dir_ / "urdo20240131.txt", LogFileSizeLimit + 1);
    CheckLogFileSize();
    EXPECT_EQ(gServerOptions.LogFileName, (dir_ / "urdo20240131.txt").string())
        << "no line written since the check";
    // Writing a line makes the next check look at the size again. This line still goes to the
    // January file, as the name changes only in the check after it.
    ServerLog("y\n");
    CheckLogFileSize();
    EXPECT_EQ(gServerOptions.LogFileName, (dir_ / "urdo20240201.txt").string());
}

TEST(HexDump, Lines) {
    std::uint8_t data[20];
    for (int i = 0; i < 20; ++i) {
        // Steps of 5 from 2E end at 8D, so the data crosses the end of printable ASCII: 7E is
        // shown as "~", and 83, 88 and 8D as dots. The first dot of the dump is a real one, 2E.
        data[i] = static_cast<std::uint8_t>(0x2E + i * 5);
    }
    const std::vector<std::string> expected = {
        "\r\n        0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f \r\n",
        "   0:  2e 33 38 3d 42 47 4c 51 56 5b 60 65 6a 6f 74 79 .38=BGLQV[`ejoty\r\n",
        "  10:  7e 83 88 8d " + std::string(12 * 3, ' ') + "~...\r\n",
    };
    EXPECT_EQ(HexDumpLines(data, sizeof data), expected);
    // The heading line comes even without data.
    EXPECT_EQ(HexDumpLines(data, 0).size(), 1u);
}

TEST(ScreenLog, FiftyLinesNewestOnTopFromAnyThread) {
    ScreenLog log;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 100; ++i) {
                log.Show("t" + std::to_string(t) + " " + std::to_string(i));
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    // Shown after the joins, so it is certainly the newest of 401 lines. The cut at 255 characters
    // falls inside the z's, and the text behind them disappears.
    log.Show(std::string(300, 'z') + "\r\nende\n");
    const std::vector<std::string> lines = log.TakeLines();
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], std::string(255, 'z'));
    log.Show("a\rb\nc");
    EXPECT_EQ(log.TakeLines()[0], "a b c");
    // TakeLines leaves the lines in the log: the long line is still there, moved down one place by
    // the newer one.
    EXPECT_EQ(log.TakeLines()[1], lines[0]);
}

TEST(ScreenLog, OneRepaintRequestUntilTheLinesAreTaken) {
    ScreenLog log;
    int requests = 0;
    log.SetRepaintRequest([&requests] { ++requests; });
    log.Show("a");
    log.Show("b");
    EXPECT_EQ(requests, 1);
    // Taking the lines allows the next request. Without it "c" would stay as silent as "b".
    log.TakeLines();
    log.Show("c");
    EXPECT_EQ(requests, 2);
}

// Lines shown by another thread while a test takes the log are each taken once, in order: none
// is lost between the copy and the clearing.
TEST(ScreenLog, TakingTheNewLinesLosesNoneShownMeanwhile) {
    constexpr int Lines = 40; // fewer than the log holds: every one can be taken
    for (int round = 0; round < 50; ++round) {
        // The global log may still hold new lines from an earlier test or round, which would spoil
        // the comparison.
        TakeLogLines();
        std::atomic<bool> done{false};
        std::thread writer([&] {
            for (int i = 0; i < Lines; ++i) {
                gScreenLog.Show(std::to_string(i));
                std::this_thread::yield();
            }
            done = true;
        });
        std::vector<std::string> taken;
        while (!done) {
            const std::vector<std::string> more = TakeLogLines();
            taken.insert(taken.end(), more.begin(), more.end());
        }
        writer.join();
        // The writer may show its last lines between the final take in the loop and setting the
        // flag, so one more take after the join collects them.
        const std::vector<std::string> rest = TakeLogLines();
        taken.insert(taken.end(), rest.begin(), rest.end());
        std::vector<std::string> expected;
        for (int i = 0; i < Lines; ++i) {
            expected.push_back(std::to_string(i));
        }
        ASSERT_EQ(taken, expected) << "round " << round;
    }
}

TEST(AssertCondition, EndsWithTheCodeWithoutWaiting) {
    AssertCondition(true, 5);
    // The exit happens in a child process of the test framework, which compares the exit code and
    // searches the error output for the text.
    EXPECT_EXIT(AssertCondition(false, 43), ::testing::ExitedWithCode(43), "assert '43'");
}
