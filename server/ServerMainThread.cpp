#include "server/ServerMainThread.h"

#include "server/DeviceConnectionList.h"
#include "server/LineConnectionTable.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

constexpr int AssertStateChangeWithoutId = 43;

std::string TimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u ", unsigned(local.tm_hour), unsigned(local.tm_min),
                  unsigned(local.tm_sec), unsigned(milliseconds));
    return text;
}

} // namespace

void ConnectionStateChanged(int connectionId, std::int32_t state, std::uint32_t reason) {
    AssertCondition(connectionId != -1, AssertStateChangeWithoutId);
    if (DeviceConnection* record = gDeviceConnectionList.FindById(connectionId)) {
        record->SetConnectionState(state);
        if (state == Connected) {
            record->SetWasConnected(true);
        }
        if (record->LastError != 0) {
            reason = record->LastError;
        } else {
            record->LastError = static_cast<std::uint16_t>(reason);
        }
        if (state == Disconnected) {
            record->SetConnectionId(-1);
        }
        record->LowerUseCount();
    }
    std::string text = "***** ";
    if ((gServerOptions.DebugMask & 0x1000) != 0) {
        text += TimeStamp();
    }
    char part[64];
    std::snprintf(part, sizeof part, "state change ID '%d'", connectionId);
    text += part;
    if (state > Connected || state == Disconnected) {
        std::snprintf(part, sizeof part, " reason $%x", reason);
        text += part;
    }
    ServerLog("%s: '%s' *****\n", text.c_str(), ConnectionStateName(state));
}

void ShutdownServer() {
    static std::atomic<bool> done{false};
    if (done.exchange(true)) {
        return;
    }
    gServerOptions.StopFlag = true;
}
