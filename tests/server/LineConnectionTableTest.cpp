/*
 * Exercises the table of line connections: handing out and freeing ids, packing phone numbers into
 * length-prefixed structs and reading them back, lookups, and passing state changes on to the
 * call's record. The fixture gives each test a new table and reset server options, and an id must
 * be allocated before its entry is filled or read. The last test uses the global table instead.
 * The screen log and the device connection list are global as well, so what a test leaves there is
 * still present for the next one.
 */
#include "server/LineConnectionTable.h"
#include "server/DeviceConnectionList.h"
#include "server/ScreenLog.h"
#include "server/ServerOptions.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

class LineConnectionTableTest : public ::testing::Test {
protected:
    void SetUp() override { ResetServerOptions(gServerOptions); }
    LineConnectionTable table_;
};

// The caller writes the length byte itself as the first value; nothing is computed here, so a
// wrong length in the table's result shows up as a plain mismatch.
CapiStruct Bytes(std::initializer_list<int> values) {
    CapiStruct bytes;
    for (int value : values) {
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

} // namespace

TEST_F(LineConnectionTableTest, ThirtyIdsThenNoneThenTheFreedOne) {
    // Ids come out lowest first, from 0 to Capacity - 1, so a new table gives a predictable
    // sequence.
    for (int expected = 0; expected < LineConnectionTable::Capacity; ++expected) {
        EXPECT_EQ(table_.AllocateConnectionId(LineTcp, false), expected);
    }
    EXPECT_EQ(table_.AllocateConnectionId(LineTcp, false), -1);
    // With the table full, 17 becomes the one free entry, so the next allocation has to return it.
    // State -1 marks a free entry and 0 one just taken.
    table_.FreeConnectionId(17);
    EXPECT_EQ(table_.GetConnectionState(17), -1);
    // Taken again with another line type, to show that the entry describes the new call and keeps
    // nothing of the old one.
    EXPECT_EQ(table_.AllocateConnectionId(LineIsdn, false), 17);
    EXPECT_EQ(table_.GetLineType(17), LineIsdn);
    EXPECT_EQ(table_.GetPlci(17), -1);
    EXPECT_EQ(table_.GetNcci(17), -1);
    EXPECT_EQ(table_.GetConnectionState(17), 0);
    EXPECT_EQ(table_.GetConnectionState(-1), -1);
}

// A second V21 request is refused with -1 although entries are free, while a plain ISDN call still
// gets one. Freeing the V21 call lifts the limit, and its id is then the lowest free one again, so
// it comes back.
TEST_F(LineConnectionTableTest, OneV21CallAtMost) {
    const int first = table_.AllocateConnectionId(LineIsdn, true);
    EXPECT_TRUE(table_.IsV21Connection(first));
    EXPECT_EQ(table_.GetV21ConnectionId(), first);
    EXPECT_EQ(table_.AllocateConnectionId(LineIsdn, true), -1);
    const int plain = table_.AllocateConnectionId(LineIsdn, false);
    EXPECT_FALSE(table_.IsV21Connection(plain));
    table_.FreeConnectionId(first);
    EXPECT_EQ(table_.GetV21ConnectionId(), -1);
    const int second = table_.AllocateConnectionId(LineIsdn, true);
    EXPECT_EQ(second, first);
    EXPECT_EQ(table_.GetV21ConnectionId(), second);
    const int tcp = table_.AllocateConnectionId(LineTcp, false);
    EXPECT_FALSE(table_.IsV21Connection(tcp));
}

TEST_F(LineConnectionTableTest, CalledAndCallingNumbersByteForByte) {
    // Each row gives the dial prefix, the number as typed, which of the two builders to use and
    // the exact struct. The length counts the type byte and the digits: "+123456" with prefix "00"
    // becomes 00123456, so 1 + 8 = 9 with type 0x81. With no prefix the plus is dropped and the
    // type becomes 0x91, so 1 + 6 = 7. A leading u, N or s selects the type and is dropped, X
    // stays as a digit, and empty or null text gives a single 0.
    struct {
        const char* DigInt;
        const char* Text;
        bool Called;
        CapiStruct Expected;
    } const cases[] = {
        {"00", "+123456", true, Bytes({9, 0x81, '0', '0', '1', '2', '3', '4', '5', '6'})},
        {"", "+123456", true, Bytes({7, 0x91, '1', '2', '3', '4', '5', '6'})},
        {"", "u1234", true, Bytes({5, 0x80, '1', '2', '3', '4'})},
        {"", "X123", true, Bytes({5, 0x81, 'X', '1', '2', '3'})},
        {"", "0301", true, Bytes({5, 0x81, '0', '3', '0', '1'})},
        {"", "N12", true, Bytes({3, 0xA1, '1', '2'})},
        {"", "N1234", false, Bytes({5, 0xA1, '1', '2', '3', '4'})},
        {"", "s99", false, Bytes({3, 0xC0, '9', '9'})},
        {"", "5678", false, Bytes({5, 0x81, '5', '6', '7', '8'})},
        {"", "", false, Bytes({0})},
        {"", nullptr, true, Bytes({0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text != nullptr ? c.Text : "null");
        // Set for every row, because the options are global and the "00" of the first row would
        // otherwise apply to the rows after it.
        gServerOptions.DialPrefix[DigInt] = c.DigInt;
        const int id = table_.AllocateConnectionId(LineIsdn, false);
        if (c.Called) {
            table_.BuildCalledPartyNumber(id, c.Text);
            EXPECT_EQ(table_.GetCalledNumber(id), c.Expected);
        } else {
            table_.BuildCallingPartyNumber(id, c.Text);
            EXPECT_EQ(table_.GetCallingNumber(id), c.Expected);
        }
        table_.FreeConnectionId(id);
    }
}

TEST_F(LineConnectionTableTest, IncomingNumbersAndSubaddresses) {
    const int id = table_.AllocateConnectionId(LineIsdn, false);
    // A type byte without its top bit is followed by a presentation byte, so the digits start one
    // byte later: 5 = type + presentation + 3 digits.
    const std::uint8_t withPresentation[] = {5, 0x01, 0x80, '1', '2', '3'};
    table_.StoreCallingNumber(id, withPresentation);
    EXPECT_EQ(table_.GetCallingNumberDigits(id), "123");
    EXPECT_EQ(table_.GetCallingNumberType(id), 0x01);
    // Here the top bit of the type byte is set, so the digits follow at once: 4 = type + 3 digits.
    const std::uint8_t withoutPresentation[] = {4, 0x81, '1', '2', '3'};
    table_.StoreCallingNumber(id, withoutPresentation);
    EXPECT_EQ(table_.GetCallingNumberDigits(id), "123");
    // A struct with no room for digits also replaces the "123" stored before it.
    const std::uint8_t tooShort[] = {1, 0x81};
    table_.StoreCallingNumber(id, tooShort);
    EXPECT_EQ(table_.GetCallingNumberDigits(id), "");

    const std::uint8_t called[] = {4, 0x80, '7', '8', '9'};
    table_.StoreCalledNumber(id, called);
    EXPECT_EQ(table_.GetCalledNumberDigits(id), "789");
    const std::uint8_t subaddress[] = {3, 0x80, '4', '2'};
    table_.StoreCalledSubaddress(id, subaddress);
    // A subaddress keeps its first byte, unlike a number. The literal is split because the hex
    // escape would otherwise take in the 4 and the 2.
    EXPECT_EQ(table_.GetCalledSubaddress(id), "\x80"
                                              "42");
    const std::uint8_t shortSubaddress[] = {1, 0x80};
    table_.StoreCallingSubaddress(id, shortSubaddress);
    EXPECT_EQ(table_.GetCallingSubaddress(id), "");
    // Null is accepted and clears what was stored.
    table_.StoreCalledSubaddress(id, nullptr);
    EXPECT_EQ(table_.GetCalledSubaddress(id), "");
    // The long form gives its length in the two bytes after 0xFF; nothing beyond them is read.
    const std::vector<std::uint8_t> longForm{0xFF, 4, 0, 0x80, '7', '8', '9'};
    // The two length bytes are low byte first: 4, 0 means 4, the type byte and three digits.
    table_.StoreCalledNumber(id, longForm.data());
    EXPECT_EQ(table_.GetCalledNumberDigits(id), "789");
    // Length 0 leaves not even a type byte to read.
    const std::vector<std::uint8_t> emptyLongForm{0xFF, 0, 0};
    table_.StoreCalledNumber(id, emptyLongForm.data());
    EXPECT_EQ(table_.GetCalledNumberDigits(id), "");

    table_.FreeConnectionId(id);
    EXPECT_EQ(table_.AllocateConnectionId(LineIsdn, false), id);
    EXPECT_EQ(table_.GetCalledNumberDigits(id), "") << "a new entry starts with empty structs";
}

TEST_F(LineConnectionTableTest, PlciNcciAndControllers) {
    const int tcp = table_.AllocateConnectionId(LineTcp, false);
    const int a = table_.AllocateConnectionId(LineIsdn, false);
    const int b = table_.AllocateConnectionId(LineIsdn, false);
    table_.SetPlci(tcp, 0x0101);
    // The same PLCI as the TCP entry, which has the lower id, so a search that ignored the line
    // type would return the wrong one.
    table_.SetPlci(a, 0x0101);
    table_.SetPlci(b, 0x0202);
    table_.SetNcci(b, 0x010202);
    // An id of -1 is ignored here, whereas FreeConnectionId ends the process on it.
    table_.SetNcci(-1, 5);
    EXPECT_EQ(table_.FindIdByPlci(0x0101), a) << "only ISDN entries";
    EXPECT_EQ(table_.FindIdByNcci(0x010202), b);
    // The controller is the low byte of the PLCI. The TCP entry counts too, although the search by
    // PLCI passes over it.
    EXPECT_EQ(table_.CountControllerConnections(1), 2);
    EXPECT_EQ(table_.CountControllerConnections(2), 1);
    table_.SetInitiator(a, true);
    EXPECT_TRUE(table_.GetInitiator(a));
    EXPECT_FALSE(table_.GetInitiator(b));
}

TEST_F(LineConnectionTableTest, StateChangesReachTheCall) {
    const int id = table_.AllocateConnectionId(LineIsdn, false);
    auto* record = new DeviceConnection(-1);
    // The id is the link between table and record: a state change finds the call's record through
    // it.
    record->SetConnectionId(id);
    gDeviceConnectionList.Add(record);

    table_.ChangeConnectionState(id, Connected, 0);
    EXPECT_EQ(table_.GetConnectionState(id), Connected);
    EXPECT_EQ(record->GetConnectionState(), Connected);
    EXPECT_TRUE(record->GetWasConnected());
    table_.ChangeConnectionState(id, D_DisconnectPending, 0x3301);
    EXPECT_EQ(gScreenLog.TakeLines()[0], "***** state change ID '" + std::to_string(id) +
                                             "' reason $3301: 'D_DisconnectPending' ***** ");
    // Reason 0 does not erase an earlier one: $3301 is still reported and ends up in LastError.
    // The record also gives up its id.
    table_.ChangeConnectionState(id, Disconnected, 0);
    EXPECT_EQ(record->LastError, 0x3301);
    EXPECT_EQ(record->GetConnectionId(), -1);
    EXPECT_EQ(gScreenLog.TakeLines()[0],
              "***** state change ID '" + std::to_string(id) + "' reason $3301: 'Disconnected' ***** ");
    gDeviceConnectionList.Remove(record);
    record->LowerUseCount();
    EXPECT_EQ(gDeviceConnectionList.CollectRemoved(), 0);
}

TEST_F(LineConnectionTableTest, FreeEntryIsAProgrammingError) {
    // The statement runs in a child process, so its exit does not end the test run. The exit code
    // equals the assert number.
    EXPECT_EXIT(table_.GetLineType(4), ::testing::ExitedWithCode(62), "assert '62'");
    EXPECT_EXIT(table_.FreeConnectionId(-1), ::testing::ExitedWithCode(60), "assert '60'");
}

TEST_F(LineConnectionTableTest, ThreadsNeverShareAnId) {
    std::vector<std::thread> threads;
    // Guards only held and shared; the table has to protect itself.
    std::mutex lock;
    std::set<int> held;
    bool shared = false;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                const int id = table_.AllocateConnectionId(LineTcp, false);
                if (id < 0) {
                    continue;
                }
                {
                    std::lock_guard guard(lock);
                    // The insert fails if another thread still holds this id.
                    shared |= !held.insert(id).second;
                }
                {
                    // Erased before the id is freed. The other way round, another thread could get
                    // the id while it was still in the set and be reported as a clash.
                    std::lock_guard guard(lock);
                    held.erase(id);
                }
                table_.FreeConnectionId(id);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(shared);
}

// The report of a call's end is written while its id is still taken: a call that takes the id
// after it is freed never gets the report.
TEST_F(LineConnectionTableTest, EndOfACallIsReportedBeforeItsIdIsFreed) {
    gLineConnectionTable.MarkAllFree();
    const int id = gLineConnectionTable.AllocateConnectionId(LineComPort, false);
    ASSERT_NE(id, -1);
    gScreenLog.TakeLines();
    // Neither a state nor the -1 of a free entry, so it shows when the callback never ran.
    std::int32_t stateWhenReported = -2;
    // Called for the first line shown after TakeLines: the state change line.
    gScreenLog.SetRepaintRequest([&] { stateWhenReported = gLineConnectionTable.GetConnectionState(id); });
    gLineConnectionTable.EndConnection(id, 0x105);
    // The callback refers to locals of this test and must not outlive them.
    gScreenLog.SetRepaintRequest(nullptr);
    EXPECT_EQ(stateWhenReported, Disconnected) << "the id was already free when the end was reported";
    EXPECT_EQ(gLineConnectionTable.GetConnectionState(id), -1);
    EXPECT_NE(gScreenLog.TakeLines()[0].find("reason $105: 'Disconnected'"), std::string::npos);
}
