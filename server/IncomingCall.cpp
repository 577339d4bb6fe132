/*
 * Runs the two thread bodies for an incoming ISDN call. Both first build and register a device
 * record and end by hanging up and marking it for deletion, unless a client has taken the call
 * over. In between, an ordinary call steps the session engine until it reports an end, and a
 * terminal call is answered and waits for the connection before its terminal port is opened. The
 * stop flag of the server options ends the loops of both.
 */
#include "server/IncomingCall.h"

#include "server/ConfiguratorList.h"
#include "server/DeviceConnectionList.h"
#include "server/JobOptions.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/SessionEngine.h"
#include "server/SessionStates.h"
#include "server/SessionTimers.h"
#include "server/TerminalRelay.h"

#include <chrono>
#include <thread>

namespace {

constexpr std::uint8_t IncomingConnectionKind = 2;
constexpr int TxDrainTries = 9;

void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Step 1 of both threads: the record of the call, registered.
DeviceConnection* RegisterCall(const IncomingCallParameters& parameters, std::int32_t state) {
    auto* record = new DeviceConnection(-1);
    StartInactivityTimer(*record, gServerOptions.Timeout);
    record->SetConnectionId(parameters.ConnectionId);
    ParseDialString(*record, parameters.CallingNumber);
    record->SetNumberTypeText(parameters.NumberTypeText);
    ParseConnectionKind(*record, IncomingConnectionKind, parameters.ConnectionKindText);
    record->LineType = LineIsdn;
    record->Incoming = 1;
    record->SessionState = state;
    record->SetCommandText("");
    // The record joins the list before the semaphore is released, so whoever waits on it finds a
    // fully filled record. The semaphore is not touched again after the release.
    gDeviceConnectionList.Add(record);
    if (parameters.Registered != nullptr) {
        parameters.Registered->release();
    }
    return record;
}

void WaitForTxBuffer(DeviceConnection& record) {
    // Gives pending output up to nine checks 60 ms apart, about half a second, and then goes on
    // even if bytes are left. The lock is dropped before each sleep so that the sender can empty
    // the buffer.
    for (int i = 0; i < TxDrainTries; ++i) {
        {
            std::lock_guard send(record.Link.SendLock);
            if (record.Link.TxLength == 0) {
                return;
            }
        }
        Sleep(60);
    }
}

void ReportCallEnd(const DeviceConnection& record, const std::string& number) {
    const std::string name = record.GetDeviceName();
    // A named device that never connected or that timed out gets BLOCK_ERROR as well as CALL_END.
    // Without a name only the number can be reported, as CALL_FAIL.
    if (record.GetWasConnected() && !name.empty() && record.TimedOut == 0) {
        const std::string text = "CALL_END '" + name + "' '" + number + "'\r\n";
        gConfiguratorList.BroadcastToConfigurators(text);
        ServerLog("%s", text.c_str());
    } else if (!name.empty()) {
        gConfiguratorList.BroadcastToConfigurators("BLOCK_ERROR '" + name + "'\r\nCALL_END '" + name + "' '" + number +
                                                   "'\r\n");
        ServerLog("BLOCK_ERROR-CALL_END '%s' '%s'\r\n", name.c_str(), number.c_str());
    } else {
        const std::string text = "CALL_FAIL '" + number + "'\r\n";
        gConfiguratorList.BroadcastToConfigurators(text);
        ServerLog("%s", text.c_str());
    }
}

// The last step of both threads: hang up and give the record back.
void HangUp(DeviceConnection* record, bool untilIdle) {
    // The hang-up command must be set before the wait, since the wait looks for its effect. The
    // record is given back only afterwards and must not be used by the caller once this returns.
    record->SetCommandText("ATH");
    if (untilIdle) {
        while (record->GetConnectionState() > Disconnected && !gServerOptions.StopFlag) {
            Sleep(20);
        }
    } else {
        // This wait ends only when the connection id is back at -1; unlike the one above it does
        // not look at the stop flag.
        while (record->GetConnectionId() != -1) {
            Sleep(100);
        }
    }
    record->LowerUseCount();
    MarkForDeletion(record);
}

} // namespace

BProtocols TerminalCallProtocols(std::uint8_t connectionKind) {
    switch (connectionKind) {
    case 4:
        return {7, 7, 7};
    case 11:
        return {2, 1, 0};
    default:
        return {0, connectionKind == 12 ? 0 : 1, 0};
    }
}

void IncomingCallSession(IncomingCallParameters parameters) {
    DeviceConnection* record = RegisterCall(parameters, StateIdentify);
    const std::string& number = parameters.CallingNumber;
    while (!gServerOptions.StopFlag) {
        const int result = RunSession(*record, true, number);
        // Tested before the comparison with SessionGoOn, which such a result would fail too. This
        // path neither reports an end nor hangs up, because the call goes on under the client.
        if (result < SessionOver) {
            record->LowerUseCount(); // the call belongs to the client that attached to it
            return;
        }
        if (result != SessionGoOn) {
            WaitForTxBuffer(*record);
            break;
        }
        Sleep(1);
    }
    ReportCallEnd(*record, number);
    HangUp(record, false);
}

void IncomingTerminalCall(IncomingCallParameters parameters) {
    DeviceConnection* record = RegisterCall(parameters, StateTerminal);
    // The connection kind is read from the record, so RegisterCall must have parsed its text
    // first.
    const BProtocols protocols = TerminalCallProtocols(record->ConnectionKind);
    // Calling an empty std::function would throw, so a call without an answer function just waits
    // for the connection state.
    if (parameters.Answer) {
        parameters.Answer(parameters.ConnectionId, protocols.B1, protocols.B2, protocols.B3);
    }
    while (!gServerOptions.StopFlag) {
        const std::int32_t state = record->GetConnectionState();
        // Leaves the loop once the connection is past the pending state or is gone. The state is
        // read again below, because leaving the loop does not by itself mean connected.
        if (state > B_ConnectPending || state == Disconnected) {
            break;
        }
        Sleep(20);
    }
    if (record->GetConnectionState() == Connected) {
        OpenCallTerminalPort(*record, parameters.CallingNumber.c_str());
    }
    HangUp(record, true);
}
