/*
 * Drives the sending side of the link layer without a socket or real waiting. SendCommand puts a
 * frame into TxBuffer, TakeSent empties it, Receive feeds back the peer's answer, and a test clock
 * moves time on. A call with group and command 0 offers no new message; it only lets an
 * outstanding frame be repeated or given up.
 */
#include "server/LinkLayer.h"

#include "link/proto/FrameCodes.h"
#include "tests/server/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A connection whose TxBuffer the test empties as the server thread would.
struct Connection {
    std::unique_ptr<DeviceConnection> record = std::make_unique<DeviceConnection>(-1);
    Connection(std::uint32_t lineType, std::int32_t state) {
        record->LineType = lineType;
        record->SessionState = state;
    }
    // What the server thread would put on the line now.
    Bytes TakeSent() {
        // Copying and emptying happen under one lock, so no frame added in between can be lost.
        std::lock_guard send(record->Link.SendLock);
        Bytes sent(record->Link.TxBuffer, record->Link.TxBuffer + record->Link.TxLength);
        record->Link.TxLength = 0;
        return sent;
    }
    void Receive(std::uint8_t byte) { ReceiveBytes(&record->Link, &byte, 1); }
};

// Group '1' and command 'A' without data; 0x72 is the sum of 0x31 and 0x41.
const Bytes IdentifyFrame = {0x02, 0x31, 0x41, 0x72, 0x03};

// Interval is in seconds, and Sends includes the first send.
struct RepeatCase {
    const char* Name;
    std::uint32_t LineType;
    std::int32_t State;
    int Interval;
    int Sends;
};

// The identification row has interval 1 and 5 sends: repeats go out after 2, 4, 6 and 8 seconds,
// and at 10 the frame is given up. The TCP row fails after 41 seconds without a repeat.
TEST(LinkLayer, RepeatsFollowTheTableAndGiveUpAfterTheLastSend) {
    const RepeatCase cases[] = {
        {"device TCP", LineTcp, 22, 40, 1},
        {"identification", LineIsdn, 22, 1, 5},
        {"other states", LineIsdn, 20, 5, 3},
        {"COM line", LineComPort, 42, 5, 3},
    };
    for (const RepeatCase& row : cases) {
        SCOPED_TRACE(row.Name);
        TestMonotonicClock clock;
        Connection c(row.LineType, row.State);
        ASSERT_EQ(SendCommand(*c.record, '1', 'A', nullptr, 0), SEND_QUEUED);
        EXPECT_EQ(c.TakeSent(), IdentifyFrame);
        int sends = 1;
        int result = SEND_BUSY;
        // The bound on sends stops the loop if the link layer never gives up.
        while (result == SEND_BUSY && sends <= row.Sends) {
            // Due only once more than the interval has passed in whole seconds.
            clock.Advance(row.Interval);
            EXPECT_EQ(SendCommand(*c.record, 0, 0, nullptr, 0), SEND_BUSY);
            EXPECT_TRUE(c.TakeSent().empty());
            clock.Advance(1);
            result = SendCommand(*c.record, 0, 0, nullptr, 0);
            const Bytes sent = c.TakeSent();
            if (result == SEND_BUSY) {
                EXPECT_EQ(sent, IdentifyFrame);
                ++sends;
            }
        }
        EXPECT_EQ(result, SEND_FAILED);
        EXPECT_EQ(sends, row.Sends);
        EXPECT_EQ(GetTxState(*c.record), TX_IDLE);
        EXPECT_EQ(c.record->Link.Counters.Abort, 1u);
        EXPECT_EQ(c.record->Link.Counters.TxRep, unsigned(row.Sends - 1));
    }
}

TEST(LinkLayer, NakResendsAtOnceAndOneFrameIsInFlight) {
    TestMonotonicClock clock;
    Connection c(LineIsdn, 20);
    c.record->MaxPayload = 750;
    const std::uint8_t password[] = {'1', '2', '3', '4', '5', '6', '7', '8'};
    ASSERT_EQ(SendCommand(*c.record, '1', 'B', password, 8), SEND_QUEUED);
    const Bytes frame = c.TakeSent();
    // A message refused as busy is not stored; the caller has to offer it again, as done after the
    // ACK.
    EXPECT_EQ(SendCommand(*c.record, '1', 'D', password, 6), SEND_BUSY);
    EXPECT_TRUE(c.TakeSent().empty());

    c.Receive(FrameCodes::NAK);
    EXPECT_EQ(GetTxState(*c.record), TX_NAK_RECEIVED);
    EXPECT_EQ(SendCommand(*c.record, 0, 0, nullptr, 0), SEND_BUSY);
    // The clock has not moved, so this repeat comes from the NAK alone. It also lowers MaxPayload
    // from 750 to 250.
    EXPECT_EQ(c.TakeSent(), frame);
    EXPECT_EQ(GetTxState(*c.record), TX_OUTSTANDING);
    EXPECT_EQ(c.record->MaxPayload, 250);

    c.Receive(FrameCodes::ACK);
    EXPECT_EQ(GetTxState(*c.record), TX_IDLE);
    // Busy is also the answer when nothing is outstanding, so it does not prove that a frame is in
    // flight.
    EXPECT_EQ(SendCommand(*c.record, 0, 0, nullptr, 0), SEND_BUSY);
    EXPECT_EQ(SendCommand(*c.record, '1', 'D', password, 6), SEND_QUEUED);
}

TEST(LinkLayer, RepeatWhileAwaitingTheIdentificationKeepsTheLargePayload) {
    TestMonotonicClock clock;
    Connection c(LineIsdn, 23);
    c.record->MaxPayload = 750;
    ASSERT_EQ(SendCommand(*c.record, '0', ' ', nullptr, 0), SEND_QUEUED);
    c.Receive(FrameCodes::NAK);
    EXPECT_EQ(SendCommand(*c.record, 0, 0, nullptr, 0), SEND_BUSY);
    // In state 23 the limit stays at 750 and the repeat is not counted, whereas state 20 drops to
    // 250.
    EXPECT_EQ(c.record->MaxPayload, 750);
    EXPECT_EQ(c.record->Link.Counters.TxRep, 0u);
}

TEST(LinkLayer, FullTxBufferIsBusyAndKeepsTheMessageNumber) {
    Connection c(LineIsdn, 20);
    c.record->Link.CapabilityByte = 0x40;
    // Four free bytes are too few for the frame. The refused attempt must not use up a message
    // number, or the next one would not be the first.
    c.record->Link.TxLength = LINK_TX_BUFFER_SIZE - 4;
    const std::uint8_t byte = 0x41;
    EXPECT_EQ(SendCommand(*c.record, '1', 'J', &byte, 1), SEND_BUSY);
    EXPECT_EQ(GetTxState(*c.record), TX_IDLE);
    c.record->Link.TxLength = 0;
    ASSERT_EQ(SendCommand(*c.record, '1', 'J', &byte, 1), SEND_QUEUED);
    EXPECT_EQ(c.TakeSent()[1], 0xC0) << "the first numbered frame is the reset form";
}

TEST(LinkLayer, InvalidGroupOrCommandFailsAndEndsTheSession) {
    Connection c(LineIsdn, 42);
    // 0x1F and 0x80 lie just outside the accepted range on either side.
    EXPECT_EQ(SendCommand(*c.record, 0x1F, 'A', nullptr, 0), SEND_FAILED);
    EXPECT_EQ(SendCommand(*c.record, 0x80, 'A', nullptr, 0), SEND_FAILED);
    EXPECT_EQ(SendCommand(*c.record, '1', 0x1F, nullptr, 0), SEND_FAILED);
    // Drops earlier lines, so the check below sees only what SendAndEnter logs.
    TakeLogLines();
    EXPECT_FALSE(SendAndEnter(*c.record, 43, '1', 0x10));
    EXPECT_EQ(c.record->SessionState, 13);
    EXPECT_TRUE(LogHas(TakeLogLines(), "Sending $31 $10 Layer2 error"));

    Connection d(LineIsdn, 42);
    EXPECT_TRUE(SendAndEnter(*d.record, 43, '1', 'D'));
    EXPECT_EQ(d.record->SessionState, 43);
    // The 'D' frame is still unacknowledged, so 'F' is not sent. The result is true all the same,
    // and the unchanged state tells the caller to try again.
    EXPECT_TRUE(SendAndEnter(*d.record, 44, '1', 'F'));
    EXPECT_EQ(d.record->SessionState, 43) << "busy leaves the state";
}

} // namespace
