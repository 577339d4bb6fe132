/*
 * Queues command frames for a device and repeats the one in flight until it is acknowledged or
 * given up. SendCommand holds the link's SendLock for its main work and either checks the
 * outstanding frame or queues a new one, so the helpers it calls expect that lock to be held. A
 * queued frame lies in TxBuffer for sending and in SavedFrame for repeats; TxState decides which
 * of the two paths is taken. No timer runs here: a repeat happens only when a caller comes back
 * through SendCommand, with group 0 or with its next command.
 */
#include "server/LinkLayer.h"

#include "link/proto/FrameCodes.h"
#include "server/EngineClock.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/SessionStates.h"

#include <cstring>
#include <mutex>

namespace {

constexpr std::int16_t DefaultMaxPayload = 250;
constexpr std::uint8_t FirstGroup = 32;
constexpr std::uint8_t LastGroup = 127;
constexpr std::uint8_t FirstCommand = 32;

struct RepeatRule {
    std::uint32_t LineType;     // 0: any
    std::int32_t SessionState;  // -1: any
    std::int32_t Interval;      // seconds
    std::int32_t Sends;         // in all
};

// The first rule that holds is taken.
constexpr RepeatRule RepeatRules[] = {
    {LineTcp, -1, 40, 1},
    {0, StateIdentify, 1, 5},
    {0, -1, 5, 3},
};

// The rules run from special to general, so their order matters: a TCP line gets 40 seconds and
// one send even while identifying, while another line in StateIdentify gets 1 second and five
// sends.
const RepeatRule& ChooseRepeatRule(const DeviceConnection& record) {
    for (const RepeatRule& rule : RepeatRules) {
        if ((rule.LineType == 0 || rule.LineType == record.LineType) &&
            (rule.SessionState == -1 || rule.SessionState == record.SessionState)) {
            return rule;
        }
    }
    return RepeatRules[std::size(RepeatRules) - 1];
}

void SinkToServerLog(void*, const char* line) {
    // The line goes in as an argument, so a percent sign in it is not taken as a format.
    ServerLog("%s", line);
}

LinkLog gServerLinkLog{{0}, SinkToServerLog, nullptr};

// The number byte the next frame will carry, for the trace; under bSendInUse.
unsigned NextNumberByte(const LinkState& link) {
    if (link.CapabilityByte < FrameCodes::NumberingCapability) {
        return 0;
    }
    return link.TxNumber == FrameCodes::NumberUnset ? 0xC0u : 0x80u | link.TxNumber;
}

// The repeat check of an outstanding frame; under bSendInUse.
int CheckRepeat(DeviceConnection& record) {
    LinkState& link = record.Link;
    const std::int64_t now = EngineMonotonicSeconds();
    // The comparison is strict: sent at second 100 with an interval of 5, the frame is due at 106.
    // A received NAK makes it due at once.
    const bool due = record.SendTime + record.RepeatInterval < now || link.TxState == TX_NAK_RECEIVED;
    if (record.RepeatInterval <= 0 || !due) {
        return SEND_BUSY;
    }
    record.SendTime = 0;
    // The first transmission counts too: with 3 sends, the first and second due checks repeat the
    // frame and the third ends in SEND_FAILED. With 1 send, the first due check gives up without a
    // repeat.
    if (--record.RepeatsLeft <= 0) {
        record.RepeatInterval = 0;
        link.TxState = TX_IDLE;
        ++link.Counters.Abort;
        return SEND_FAILED;
    }
    std::memcpy(link.TxBuffer, record.SavedFrame.data(), record.SavedFrameLength);
    link.TxLength = static_cast<std::int32_t>(record.SavedFrameLength);
    link.TxState = TX_OUTSTANDING;
    record.SendTime = now;
    if ((gServerOptions.DebugMask & 0x04) != 0) {
        ServerLog("TxWh%d\n", record.GetConnectionId());
    }
    // A repeat also sets the payload size back to the default, except in StateIdentifyAnswer.
    if (record.SessionState != StateIdentifyAnswer) {
        ++link.Counters.TxRep;
        record.MaxPayload = DefaultMaxPayload;
    }
    return SEND_BUSY;
}

// Queues a new frame; under bSendInUse.
int QueueFrame(DeviceConnection& record, std::uint8_t group, std::uint8_t command, const std::uint8_t* data,
               int length) {
    LinkState& link = record.Link;
    const std::uint16_t mask = gServerOptions.DebugMask;
    if ((mask & 0x02) != 0) {
        ServerLog("Tx%d Mod%02x Gr%02x Kmd:%02x Len:%d\n", record.GetConnectionId(), NextNumberByte(link), group,
                  command, length);
    } else if ((mask & 0x08) != 0) {
        ServerLog("Tx%d Gr%02x Kmd:%02x Len:%d\n", record.GetConnectionId(), group, command, length);
    }
    const RepeatRule& rule = ChooseRepeatRule(record);
    const std::uint8_t numberBefore = link.TxNumber;
    std::uint8_t coded[EncodedFrameMax(LINK_TX_BUFFER_SIZE)];
    int codedLength = 0;
    if (!EncodeFrame(&link, group, command, data, length, coded, sizeof coded, &codedLength)) {
        return SEND_FAILED;
    }
    // Earlier bytes may still wait in TxBuffer, so only the space behind them counts.
    if (codedLength > LINK_TX_BUFFER_SIZE - link.TxLength) {
        // Not queued: the transmit counter goes back to the number this frame took.
        link.TxNumber = numberBefore;
        return SEND_BUSY;
    }
    std::memcpy(link.TxBuffer + link.TxLength, coded, static_cast<std::size_t>(codedLength));
    link.TxLength += codedLength;
    // The copy takes the whole buffer, so a repeat also carries any bytes that lay before this
    // frame.
    std::memcpy(record.SavedFrame.data(), link.TxBuffer, static_cast<std::size_t>(link.TxLength));
    record.SavedFrameLength = static_cast<std::uint32_t>(link.TxLength);
    record.RepeatInterval = rule.Interval;
    record.RepeatsLeft = rule.Sends;
    record.SendTime = rule.Interval > 0 ? EngineMonotonicSeconds() : 0;
    link.TxState = TX_OUTSTANDING;
    return SEND_QUEUED;
}

} // namespace

int SendCommand(DeviceConnection& record, std::uint8_t group, std::uint8_t command, const std::uint8_t* data,
                int length) {
    if (group != 0 && (group < FirstGroup || group > LastGroup || command < FirstCommand)) {
        return SEND_FAILED;
    }
    gServerLinkLog.DebugMask.store(gServerOptions.DebugMask.load(std::memory_order_relaxed),
                                   std::memory_order_relaxed);
    std::lock_guard send(record.Link.SendLock);
    const std::int32_t state = record.Link.TxState;
    if (state == TX_OUTSTANDING || state == TX_NAK_RECEIVED) {
        return CheckRepeat(record);
    }
    if (group == 0) {
        return SEND_BUSY;
    }
    return QueueFrame(record, group, command, data, length);
}

bool SendAndEnter(DeviceConnection& record, std::int32_t nextState, std::uint8_t group, std::uint8_t command,
                  const std::uint8_t* data, int length) {
    switch (SendCommand(record, group, command, data, length)) {
    case SEND_QUEUED:
        record.SessionState = nextState;
        return true;
    // Nothing was queued and the state stays as it was, so the caller has to offer the command
    // again later.
    case SEND_BUSY:
        return true;
    default:
        ServerLog("Sending $%x $%x Layer2 error\r\n", unsigned(group), unsigned(command));
        record.SessionState = StateEnd;
        return false;
    }
}

std::int32_t GetTxState(DeviceConnection& record) {
    std::lock_guard send(record.Link.SendLock);
    return record.Link.TxState;
}

void AttachLinkLog(DeviceConnection& record) {
    // scoped_lock takes both locks without risk of deadlock, whatever order another thread takes
    // them in.
    std::scoped_lock both(record.Link.ReceiveLock, record.Link.SendLock);
    record.Link.ConnectionId = record.GetConnectionId();
    record.Link.Log = &gServerLinkLog;
}
