/*
 * Drives one call's session in small passes that the caller repeats until the result is no longer
 * SessionGoOn. A pass first checks the connection, then lets the sending phase act on the session
 * state, then decodes received data and hands a complete frame to HandleFrame, and last checks the
 * state timer. The phases share everything through the connection record, and whichever ends the
 * session first decides the result of the pass.
 */
#include "server/SessionEngine.h"

#include "server/ConfiguratorList.h"
#include "server/ControlProtocol.h"
#include "server/DeviceFiles.h"
#include "server/DeviceTypeRecord.h"
#include "server/LinkLayer.h"
#include "server/ReportText.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/SessionStates.h"
#include "server/SessionSteps.h"
#include "server/SessionTimers.h"

#include <cstdio>

namespace {

constexpr std::uint32_t BigEndianFlag = 0x02;

bool HelpCallsWaiting(const DeviceConnection& record) {
    return record.HelpCallValue[0] != 0 || record.HelpCallValue[1] != 0;
}

// A numbering error ends the session before anything else is looked at. The inactivity check comes
// before the frame is handled, so a frame decoded in an expired pass is not acted on. Waiting help
// calls suspend that check.
StepResult ReceivingPhase(SessionStep& step) {
    DeviceConnection& record = step.Record;
    std::uint8_t frame[LINK_DECODE_OUT_MAX];
    int length = 0;
    const int result = DecodeFrame(&record.Link, frame, sizeof frame, &length);
    if (result == DECODE_NUMBER_ERROR) {
        ServerLog("Id%d Receiving Layer2 fatal error\r\n", record.GetConnectionId());
        return EndSession(record);
    }
    if (!HelpCallsWaiting(record) && InactivityExpired(record)) {
        record.TimedOut = 1;
        ServerLog("connection %d timed out %d\r\n", record.GetConnectionId(), gServerOptions.Timeout);
        return EndSession(record);
    }
    if (result == DECODE_FRAME) {
        return HandleFrame(step, frame, length);
    }
    return StepGoesOn;
}

} // namespace

StepResult EndSession(DeviceConnection& record) {
    record.SessionState = StateEnd;
    return SessionOver;
}

int RunSession(DeviceConnection& record, bool broadcast, const std::string& number) {
    // Counted before the early returns, so passes that find no line count too.
    record.SessionPasses.fetch_add(1, std::memory_order_acq_rel);
    // An id of -1 stands for a line not yet there as well as one already gone; GetWasConnected
    // tells the two apart.
    if (record.GetConnectionId() == -1) {
        if (record.GetWasConnected()) {
            return SessionOver;
        }
        // The server thread clears "ATDT" before it stores the id: only a dial that ended
        // Disconnected is given up.
        const bool givenUp = record.GetCommandText() != "ATDT" && record.GetConnectionState() == Disconnected;
        return givenUp ? SessionDialGivenUp : SessionGoOn;
    }
    if (record.GetConnectionState() != Connected) {
        return SessionGoOn;
    }
    if (record.Link.Log == nullptr) {
        AttachLinkLog(record);
    }
    // Runs before both phases, so a failed send ends the session without another look at received
    // data.
    if (SendCommand(record, 0, 0, nullptr, 0) == SEND_FAILED) {
        char line[64];
        std::snprintf(line, sizeof line, "BLOCK_ERROR '%s'\r\n", record.GetDeviceName().c_str());
        ReportSessionLine(record, broadcast, line);
        record.SessionState = StateEnd;
        return SessionOver;
    }
    SessionStep step{record, broadcast, number};
    // A result holding a value ends the pass with that value; StepGoesOn lets it continue.
    if (const StepResult sent = SendingPhase(step)) {
        return *sent;
    }
    if (const StepResult received = ReceivingPhase(step)) {
        return *received;
    }
    // Read before the record is passed on, so the log shows the length in force at the check.
    const int timerLength = record.StateTimerLength;
    if (StateTimerExpired(record)) {
        record.TimedOut = 1;
        CloseOpenFile(record);
        ServerLog("%d timed out\r\n", timerLength);
        record.SessionState = StateEnd;
        return SessionOver;
    }
    return SessionGoOn;
}

void ReportSessionLine(const DeviceConnection& record, bool broadcast, const std::string& text) {
    if (broadcast) {
        gConfiguratorList.BroadcastToConfigurators(text);
    } else {
        // The text goes in as an argument, so a percent sign in a device name is not taken as a
        // format.
        ReportToConfigurator(record, "%s", text.c_str());
    }
    ServerLog("%s", text.c_str());
}

void ReportServiceEnd(DeviceConnection& record, const std::uint8_t* data, int length) {
    const std::string name = record.GetDeviceName();
    // Bytes that did not arrive are reported as 0: a payload of 7 and 1 gives "7 1 0 0".
    int first[4] = {};
    for (int i = 0; i < 4 && i < length; ++i) {
        first[i] = data[i];
    }
    if (length > 4) {
        const std::string rest = ReportSafeText(
            std::string_view(reinterpret_cast<const char*>(data + 4), static_cast<std::size_t>(length - 4)));
        ReportToConfigurator(record, "FWENDE '%s' %d %d %d %d %s\r\n", name.c_str(), first[0], first[1], first[2],
                             first[3], rest.c_str());
    } else {
        ReportToConfigurator(record, "FWENDE '%s' %d %d %d %d\r\n", name.c_str(), first[0], first[1], first[2],
                             first[3]);
    }
}

// Either source is enough, and a record without a device type depends on the flag alone.
bool DeviceIsBigEndian(const DeviceConnection& record) {
    return (record.Flags & BigEndianFlag) != 0 || (record.DeviceType != nullptr && record.DeviceType->BigEndian != 0);
}
