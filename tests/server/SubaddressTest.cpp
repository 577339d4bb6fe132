/*
 * Checks the stored subaddress record and the decision on an incoming call. The record is compared
 * byte for byte with one packed by a Python process, so the layout has a second, independent
 * source. For the decision, CheckCalledSubaddress returns true when the call is only announced to
 * the configurator and false when it is taken. The fixture pins the clock, because both the stored
 * time and the question whether a job is due depend on it.
 */
#include "server/Subaddress.h"

#include "tests/server/ServerTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Lays out one type byte, the serial's characters and then the tail, so an eight-digit serial with
// an eight-byte tail gives 17 bytes.
std::vector<std::uint8_t> Subaddress(std::uint8_t type, const std::string& serial,
                                     const std::vector<std::uint8_t>& tail) {
    std::vector<std::uint8_t> bytes(1 + serial.size() + tail.size());
    bytes[0] = type;
    std::ranges::copy(serial, bytes.begin() + 1);
    std::ranges::copy(tail, bytes.begin() + 1 + static_cast<std::ptrdiff_t>(serial.size()));
    return bytes;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Two hex digits and the terminator.
    char digits[3];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

// The record as Python's struct packs it.
std::string PackedByPython(std::uint32_t time, const std::vector<std::uint8_t>& called,
                           const std::vector<std::uint8_t>& calling) {
    // The "<" means little-endian without padding, so the record is 2+2+4+1+23+1+23 = 56 bytes,
    // the number its first field holds. Python's 23s fills short addresses with zeros, and the
    // length byte is capped at 23 to match the cut.
    const std::string script =
        "import struct,sys; a=bytes.fromhex(sys.argv[2]); b=bytes.fromhex(sys.argv[3]); "
        "print(struct.pack('<HHIB23sB23s', 56, 0, int(sys.argv[1]), min(len(a),23), a[:23], "
        "min(len(b),23), b[:23]).hex())";
    // The quotes around the hex arguments keep an empty address as an argument of its own; without
    // them sys.argv[3] would not exist.
    const std::string command = "python3 -c \"" + script + "\" " + std::to_string(time) + " '" + Hex(called) +
                                "' '" + Hex(calling) + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    // 56 bytes make 112 digits and a newline, which fit. If Python can't be run the text stays
    // empty and the comparison fails.
    char output[256] = {};
    if (pipe != nullptr) {
        if (std::fgets(output, sizeof output, pipe) == nullptr) {
            output[0] = '\0';
        }
        ::pclose(pipe);
    }
    std::string text = output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

class SubaddressTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLocalClock(2024, 3, 15, 10, 30, 0);
        // The directory carries the serial of the accepted calls; 87654321 gets none and is
        // refused below.
        std::filesystem::create_directory("12345678");
        TakeLogLines();
    }
    void TearDown() override { ResetEngineClock(); }

    WorkingDirectory dir_;
};

} // namespace

TEST_F(SubaddressTest, RecordsMatchPythonsStruct) {
    // Thirty bytes exceed the 23 of an address field, so this one must be cut in both places.
    std::vector<std::uint8_t> longer(30);
    for (std::size_t i = 0; i < longer.size(); ++i) {
        longer[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    const std::vector<std::uint8_t> called = Subaddress(0xA0, "12345678", {0, 0, 0, 0, 1, 2, 3, 4});
    // The cases cover an absent calling address, a one-byte address, one of exactly 23 bytes, and
    // the lowest and highest time that 32 unsigned bits hold.
    const struct {
        std::uint32_t Time;
        std::vector<std::uint8_t> Called;
        std::vector<std::uint8_t> Calling;
    } cases[] = {
        {0x65F4A0B1, called, {}},
        {1, called, {0xA1, 0x31}},
        {0xFFFFFFFF, longer, longer},
        {0, {0xA0}, std::vector<std::uint8_t>(23, 0x55)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Time);
        const auto record = BuildSubaddressRecord(static_cast<std::time_t>(c.Time), c.Called, c.Calling);
        EXPECT_EQ(Hex(record), PackedByPython(c.Time, c.Called, c.Calling));
    }
}

TEST_F(SubaddressTest, ACallForADeviceWithoutDueJobIsOnlyAnnounced) {
    ConfiguratorPeer peer;
    // The last byte is 44 to show that the values are printed as four decimal digits: 0044, not
    // 002c.
    const auto called = Subaddress(0xA0, "12345678", {0, 0, 0, 0, 1, 2, 3, 44});
    EXPECT_TRUE(CheckCalledSubaddress("0301234", {}, called));
    const std::string alert = "CALL_ALERT '12345678' '0301234' '0001' '0002' '0003' '0044'\r\n";
    EXPECT_EQ(peer.Receive(), alert);
    EXPECT_TRUE(LogHas(TakeLogLines(), "CALL_ALERT '12345678' '0301234' '0001' '0002' '0003' '0044'"));
    const std::string stored = WorkingDirectory::Read("12345678/SubAdr.dat");
    ASSERT_EQ(stored.size(), SubaddressRecordSize);
    const auto expected = BuildSubaddressRecord(
        std::chrono::system_clock::to_time_t(LocalTimePoint(2024, 3, 15, 10, 30, 0)), called, {});
    EXPECT_EQ(stored, std::string(expected.begin(), expected.end()));

    // The job is for 10:00 on 15 March 2024 and the clock stands at 10:30, so it is due.
    WorkingDirectory::Write("12345678/joblist.dat", "15032024 1000 K\n");
    EXPECT_FALSE(CheckCalledSubaddress("0301234", {}, called)) << "with a due job the call is taken";
    EXPECT_EQ(peer.Receive(), "");
    // The record is appended even when the call is taken, so the file now holds two.
    EXPECT_EQ(WorkingDirectory::Read("12345678/SubAdr.dat").size(), 2 * SubaddressRecordSize);
}

TEST_F(SubaddressTest, MalformedSubaddressesAreLoggedAndTheCallIsTaken) {
    ConfiguratorPeer peer;
    const auto good = Subaddress(0xA0, "12345678", {0, 0, 0, 0, 1, 2, 3, 4});
    // Logged lengths include the type byte: 1 + 8 + 2 gives 11. That length is refused at once,
    // while the four bytes with serial 123 get as far as the serial check, where the log shows the
    // serial filled with zeros to eight places.
    const struct {
        std::vector<std::uint8_t> Calling;
        std::vector<std::uint8_t> Called;
        std::string Log;
    } cases[] = {
        {{0x50, 0x31, 0x32}, good, "***** Invalid calling subaddress, length '3' '50' '31' *****"},
        {{}, {0x80, 0x31}, "***** Invalid called subaddress, length '2' '80' '31' *****"},
        {{},
         Subaddress(0xA0, "12345678", {0, 0}),
         "***** Invalid called subaddress, length '11' 'a0' '31' *****"},
        {{},
         Subaddress(0xA0, "1234x678", {0, 0, 0, 0, 1, 2, 3, 4}),
         "***** Invalid S/N called by subaddress, contents '31' '32' '33' '34' '78' '36' '37' '38' *****"},
        {{},
         Subaddress(0xA0, "87654321", {0, 0, 0, 0, 1, 2, 3, 4}),
         "***** Invalid S/N called by subaddress, contents '38' '37' '36' '35' '34' '33' '32' '31' *****"},
        {{},
         Subaddress(0xA0, "123", {}),
         "***** Invalid S/N called by subaddress, contents '31' '32' '33' '00' '00' '00' '00' '00' *****"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Log);
        EXPECT_FALSE(CheckCalledSubaddress("0301234", c.Calling, c.Called));
        EXPECT_TRUE(LogHas(TakeLogLines(), c.Log));
    }
    // Without any subaddress the call is simply taken. The peer is read only once, after all
    // cases, so an announcement from one of them would show up here.
    EXPECT_FALSE(CheckCalledSubaddress("0301234", {}, {}));
    EXPECT_EQ(peer.Receive(), "");
}
