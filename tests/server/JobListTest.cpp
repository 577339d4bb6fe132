/*
 * Tests the job list kept in each device's folder. A line of joblist.dat holds date, time and a
 * job letter; LoadJobList turns the due ones into task bits in the connection record and notes the
 * lines it took in joblist.tmp. MarkJobDone later comments out in joblist.dat those noted lines
 * that carry the finished letter, and a file named lock keeps two rewrites apart. Loading must
 * therefore come before marking, and lines added between the two stay open.
 */
#include "server/JobList.h"
#include "server/DeviceTypeRecord.h"

#include "tests/server/ServerTestSupport.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace {

constexpr const char* Device = "12345678";

class JobListTest : public ::testing::Test {
protected:
    // Unless a test moves the clock, it is 15 March 2024, 10:30:00, and a line is due or not by
    // that time.
    void SetUp() override {
        std::filesystem::create_directory(Device);
        record_.DeviceDirectory = Device;
        record_.SetDeviceName(Device);
        SetLocalClock(2024, 3, 15, 10, 30, 0);
        TakeLogLines();
    }
    void TearDown() override { ResetEngineClock(); }

    static void WriteList(const std::string& text) { WorkingDirectory::Write(Path("joblist.dat"), text); }
    static std::string ReadList() { return WorkingDirectory::Read(Path("joblist.dat")); }
    static std::string Path(const std::string& name) { return std::string(Device) + "/" + name; }

    WorkingDirectory dir_;
    DeviceConnection record_{-1};
};

} // namespace

TEST_F(JobListTest, AJobIsDueFromTheFirstSecondOfItsMinute) {
    // The date is written day first, so it has to be compared by year, month and day. Read as
    // plain numbers, 31122023 would seem later than 15032024 and 01042024 earlier, and both
    // answers would be wrong. A time without seconds counts from second 0.
    const struct {
        const char* Line;
        int Hour;
        int Minute;
        int Second;
        bool Due;
    } cases[] = {
        {"15032024 1030 K\n", 10, 30, 0, true},    {"15032024 1030 K\n", 10, 29, 59, false},
        {"15032024 1031 K\n", 10, 30, 59, false},  {"14032024 2359 K\n", 10, 30, 0, true},
        {"16032024 0000 K\n", 10, 30, 0, false},   {"31122023 2359 K\n", 10, 30, 0, true},
        {"01012025 0000 K\n", 10, 30, 0, false},   {"01042024 0000 K\n", 10, 30, 0, false},
        {"15032024 103010 K\n", 10, 30, 9, false}, {"15032024 103010 K\n", 10, 30, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        SetLocalClock(2024, 3, 15, c.Hour, c.Minute, c.Second);
        EXPECT_EQ(IsJobDue(c.Line), c.Due);
    }
}

TEST_F(JobListTest, DueJobsBecomeTaskBitsAndAreNoted) {
    WriteList("# kommentar\n"
              "\r\n"
              "15032024 1000 H\n"
              "15032024 1000 J\n"
              "15032024 1000 T\n"
              "15032024 1000 K\n"
              "16032024 1000 K\n"
              "15032024 1000 k\n"
              "15032024 1000 D\n"
              "15032024 1000 U\n"
              "15032024 1000 Q\n"
              "20032024 1200 F\n");
    ASSERT_TRUE(LoadJobList(record_));
    // Seven due lines add up to 0x133F. The K line of the 16th, the unknown Q and the F line add
    // no bit.
    EXPECT_EQ(record_.Aufgaben.load(), 0x6u | 0x20 | 0x8 | 0x201 | 0x100 | 0x1000 | 0x10);
    EXPECT_TRUE(LogHas(TakeLogLines(), "Unknown job command Q"));
    // Comments, empty lines, lines not yet due and unknown letters are left out, so MarkJobDone
    // cannot touch them later.
    EXPECT_EQ(WorkingDirectory::Read(Path("joblist.tmp")),
              "15032024 1000 H\n15032024 1000 J\n15032024 1000 T\n15032024 1000 K\n15032024 1000 k\n"
              "15032024 1000 D\n15032024 1000 U\n20032024 1200 F\n");
    EXPECT_TRUE(record_.GetFJobRequest()) << "F lines are taken whether due or not";
    // The digits come from the time 1200 of the F line and are stored as numbers, not as
    // characters.
    EXPECT_EQ(record_.FJobDigits[0], 1);
    EXPECT_EQ(record_.FJobDigits[1], 2);
    EXPECT_EQ(record_.FJobDigits[3], 0);
}

TEST_F(JobListTest, MarkJobDoneCommentsOutOnlyTheTakenLinesOfItsLetter) {
    WriteList("# alt\n"
              "15032024 1000 K\n"
              "15032024 1015 K\n"
              "15032024 1100 K\n"
              "15032024 1000 k\n");
    ASSERT_TRUE(LoadJobList(record_));
    // This line is due as well, but it was added after loading and was never carried out. Marking
    // it would lose the job, so it has to stay open.
    WriteList(ReadList() + "15032024 1016 K\n");
    // The mark carries the time of marking, here 10:31:05, in front of the old line.
    SetLocalClock(2024, 3, 15, 10, 31, 5);
    MarkJobDone(record_, 'K');
    EXPECT_EQ(ReadList(), "# alt\n"
                          "#15032024 103105 15032024 1000 K\n"
                          "#15032024 103105 15032024 1015 K\n"
                          "15032024 1100 K\n"
                          "15032024 1000 k\n"
                          "15032024 1016 K\n");
    EXPECT_FALSE(std::filesystem::exists(Path("lock")));

    MarkJobDone(record_, 'K');
    EXPECT_EQ(ReadList().find("##"), std::string::npos) << "a done job is not marked twice";
}

TEST_F(JobListTest, AFirmwareJobEndsTheListForThisCall) {
    std::filesystem::create_directory("Betriebssoftware");
    WorkingDirectory::Write("Betriebssoftware/neu.bin", "firmware");
    WriteList("15032024 1000 U\n"
              "15032024 1000 PM1Z1100 Betriebssoftware\\neu.bin\n"
              "15032024 1000 K\n");
    ASSERT_TRUE(LoadJobList(record_));
    // 0x10 comes from the U line and 0x40 from the firmware job. The K line after it adds nothing,
    // as reading stops at the P line.
    EXPECT_EQ(record_.Aufgaben.load(), 0x10u | 0x40);
    ASSERT_NE(record_.OpenFile, nullptr);
    EXPECT_EQ(record_.OpenFilePath, "Betriebssoftware/neu.bin");
    EXPECT_EQ(record_.FirmwareGroup, 1u);
    // In 6-minute slots from midnight 11:00 is 660 / 6 = 110 and 10:30 is 630 / 6 = 105, so the
    // sub type is 5.
    EXPECT_EQ(record_.FirmwareSubType, 110 - 105) << "11:00 is five 6-minute slots after 10:30";

    MarkJobDone(record_, 'P');
    EXPECT_EQ(ReadList(), "15032024 1000 U\n"
                          "#15032024 103000 15032024 1000 PM1Z1100 Betriebssoftware\\neu.bin\n"
                          "15032024 1000 K\n");
}

TEST_F(JobListTest, FirmwareJobsWithoutUsableFileAreReported) {
    ConfiguratorPeer peer;
    // The file exists, so the case with ".." below fails because of its path and not because the
    // file is missing.
    WorkingDirectory::Write("geheim.bin", "x");
    const struct {
        const char* Line;
        std::string Report;
    } cases[] = {
        {"15032024 1000 P\n", "FILE_ERROR '12345678' ??\r\n"},
        {"15032024 1000 PM1\n", "FILE_ERROR '12345678' ??\r\n"},
        {"15032024 1000 P fehlt.bin\n", "FILE_ERROR '12345678' 'fehlt.bin'\r\n"},
        {"15032024 1000 P 12345678\\..\\geheim.bin\n",
         "FILE_ERROR '12345678' '12345678\\..\\geheim.bin'\r\n"},
        {"15032024 1000 P /etc/hostname\n", "FILE_ERROR '12345678' '/etc/hostname'\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        // A new record for each case keeps flags and files of the previous one out of the checks.
        DeviceConnection record(-1);
        record.DeviceDirectory = Device;
        record.SetDeviceName(Device);
        WriteList(std::string(c.Line) + "15032024 1000 K\n");
        ASSERT_TRUE(LoadJobList(record));
        EXPECT_EQ(peer.Receive(), c.Report);
        EXPECT_EQ(record.Aufgaben.load(), 0u) << "the lines after a taken P job stay for the next call";
        EXPECT_EQ(record.OpenFile, nullptr);
    }
    EXPECT_TRUE(LogHas(TakeLogLines(), "FILE_ERROR '12345678' ??"));
}

TEST_F(JobListTest, AnLJobEndsTheListAndSetsItsFlag) {
    WriteList("15032024 1000 L\n15032024 1000 K\n");
    ASSERT_TRUE(LoadJobList(record_));
    EXPECT_TRUE(record_.GetSeenL());
    // The K line is due but stands after the L line, so it sets no bit.
    EXPECT_EQ(record_.Aufgaben.load(), 0u);
}

TEST_F(JobListTest, MissingListsAndDueChecksOfAFolder) {
    EXPECT_FALSE(LoadJobList(record_));
    EXPECT_FALSE(HasDueJob(Device));
    WriteList("#15032024 1000 K\n16032024 1000 K\n");
    EXPECT_FALSE(HasDueJob(Device));
    // The due line stands second, so the check must not stop at the first line that is not due.
    WriteList("16032024 1000 K\n15032024 1030 D\n");
    EXPECT_TRUE(HasDueJob(Device));
    MarkJobDone(record_, 'D');
    EXPECT_EQ(ReadList(), "16032024 1000 K\n15032024 1030 D\n") << "without joblist.tmp nothing is marked";
}

TEST_F(JobListTest, AFailedRewriteKeepsTheOldList) {
    ConfiguratorPeer peer;
    record_.ConfiguratorSocket = peer.ServerSocket();
    std::filesystem::create_directory(Path("joblist.dat")); // cannot be read as a list
    MarkJobDone(record_, 'K');
    EXPECT_EQ(peer.Receive(), "PATH_ERROR '12345678' '12345678/joblist.dat'\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(Path("joblist.dat")));
    EXPECT_FALSE(std::filesystem::exists(Path("lock")));
    // record_ belongs to the fixture and outlives the local peer, so it must not keep the peer's
    // socket.
    record_.ConfiguratorSocket = -1;
}

TEST_F(JobListTest, ARewriteNeverTakesAnotherRewritesLock) {
    ConfiguratorPeer peer;
    record_.ConfiguratorSocket = peer.ServerSocket();
    WriteList("15032024 1000 K\n");
    // Stands for a rewrite by someone else that has not finished. MarkJobDone must give up and
    // report it, and leave both the list and this file as they are.
    WorkingDirectory::Write(Path("lock"), "the list of a rewrite under way\n");
    EXPECT_FALSE(MarkJobDone(record_, 'K')) << "the lock stays taken";
    EXPECT_EQ(peer.Receive(), "PATH_ERROR '12345678' '12345678/joblist.dat'\r\n");
    EXPECT_EQ(ReadList(), "15032024 1000 K\n");
    EXPECT_EQ(WorkingDirectory::Read(Path("lock")), "the list of a rewrite under way\n");
    record_.ConfiguratorSocket = -1;
}

TEST_F(JobListTest, AFolderWithoutListHasNothingToMark) {
    // A missing list counts as success, and none is created.
    EXPECT_TRUE(MarkJobDone(record_, 'K'));
    EXPECT_FALSE(std::filesystem::exists(Path("joblist.dat")));
}

// Four threads mark four letters at once, round after round: every call succeeds and no mark
// is lost.
TEST_F(JobListTest, ConcurrentRewritesLoseNoMark) {
    constexpr char Letters[] = {'K', 'k', 'T', 'H'};
    std::string list;
    for (int i = 0; i < 10; ++i) {
        for (const char letter : Letters) {
            // The times run from 10:10 to 10:19, before the fixture's 10:30, so the 40 lines are
            // due and get noted.
            list += "15032024 10" + std::to_string(10 + i) + " " + letter + "\n";
        }
    }
    // A lost mark showed about once in a hundred rounds before the rewrites were serialised.
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        WriteList(list);
        // Loading happens once, before the threads start, so they share a finished joblist.tmp.
        ASSERT_TRUE(LoadJobList(record_));
        // Holds the four threads back until the last has arrived, so that their rewrites really
        // overlap.
        std::latch start(4);
        std::atomic<int> failed{0};
        std::vector<std::thread> threads;
        for (const char letter : Letters) {
            // The letter is captured by value, because the loop variable is gone by the time the
            // thread reads it.
            threads.emplace_back([&, letter] {
                start.arrive_and_wait();
                failed += MarkJobDone(record_, letter) ? 0 : 1;
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        const std::string result = ReadList();
        EXPECT_EQ(failed, 0);
        EXPECT_FALSE(std::filesystem::exists(Path("lock")));
        EXPECT_EQ(std::ranges::count(result, '\n'), 40);
        // If two rewrites read the same old list, the later write would undo the marks of the
        // earlier one, leaving 30 instead of 40. The 40 line ends above show that no line was
        // dropped or doubled.
        ASSERT_EQ(std::ranges::count(result, '#'), 40) << result;
    }
}
