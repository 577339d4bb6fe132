/*
 * Decides whether an incoming ISDN call is taken and starts the thread that serves it.
 * ClassifyIncomingCall turns the signalled capabilities into a connection kind. AcceptIncomingCall
 * reads the numbers and subaddresses back from the line connection table, so that entry has to be
 * filled first. A call must pass the MSN check and then the subaddress check, or it is rejected.
 * The new thread gets its own copy of the parameters, while the calling thread waits on a
 * semaphore they point to.
 */
#include "server/CapiIncomingCall.h"

#include "server/CapiLine.h"
#include "server/IncomingCall.h"
#include "server/LineConnectionTable.h"
#include "server/ServerLog.h"
#include "server/ServerMainThread.h"
#include "server/ServerOptions.h"
#include "server/Subaddress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <semaphore>
#include <string>

namespace {

constexpr int V110Kind = 11;
constexpr std::size_t CallerMax = 31;
constexpr std::uint8_t V110Signature[6] = {0x88, 0x90, 0x21, 0x48, 0x00, 0xBB}; // the fifth not compared

// The contents' length up to their first zero byte.
std::size_t CountedLength(const CapiStruct& element) {
    const std::vector<std::uint8_t> contents = CapiStructContents(element);
    return static_cast<std::size_t>(std::ranges::find(contents, 0) - contents.begin());
}

// Needs at least six content bytes, because the loop indexes them without a size test; both uses
// in ClassifyIncomingCall check for a counted length of 6 first.
bool IsV110(const CapiStruct& element) {
    const std::vector<std::uint8_t> contents = CapiStructContents(element);
    for (std::size_t i = 0; i < 6; ++i) {
        if (i != 4 && contents[i] != V110Signature[i]) {
            return false;
        }
    }
    return true;
}

void LogElement(const char* name, const char* absent, const CapiStruct& element) {
    if (element.size() <= 1) {
        ServerLog("%s", absent);
        return;
    }
    // Shorter elements print zeros in the remaining places, since the format takes eight values;
    // longer ones are cut at eight, length byte included.
    unsigned bytes[8] = {};
    for (std::size_t i = 0; i < 8 && i < element.size(); ++i) {
        bytes[i] = element[i];
    }
    ServerLog("%s:$%x $%x $%x $%x $%x $%x $%x $%x\n", name, bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
              bytes[5], bytes[6], bytes[7]);
}

// The first MSN entry that is set and occurs in the called digits, -1 none.
int MatchMsn(const std::string& called) {
    for (int i = 0; i < MsnCount; ++i) {
        const std::string& number = gServerOptions.Msn[i].Number;
        // An unset number is skipped because find would report an empty string in any called
        // number. The match may lie anywhere: entry "345" fits called "0123456".
        if (!number.empty() && called.find(number) != std::string::npos) {
            return i;
        }
    }
    return -1;
}

// The span is only a view, so the string has to outlive its use.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

IncomingCallParameters StartParameters(int connectionId, const std::string& caller, std::uint8_t type,
                                       std::uint32_t kind, std::binary_semaphore& registered) {
    IncomingCallParameters parameters;
    parameters.ConnectionId = connectionId;
    parameters.CallingNumber = caller.substr(0, CallerMax);
    // One character per half byte: 0x21 gives "T21". A half byte above 9 gives the characters
    // after '9', so 0xA becomes ':'.
    parameters.NumberTypeText = {'T', static_cast<char>('0' + (type >> 4)), static_cast<char>('0' + (type & 0x0F))};
    parameters.ConnectionKindText = "C" + std::to_string(kind);
    parameters.Answer = [](std::int32_t id, int b1, int b2, int b3) { CapiConnectResponse(id, b1, b2, b3); };
    parameters.Registered = &registered;
    return parameters;
}

} // namespace

std::uint32_t ClassifyIncomingCall(std::uint16_t cipValue, const CapiStruct& bearerCapability,
                                   const CapiStruct& lowLayerCompatibility) {
    if ((gServerOptions.DebugMask & 0x40) != 0) {
        LogElement("Bearer", "keine BC!\n", bearerCapability);
        LogElement("LLC", "kein LLC!\n", lowLayerCompatibility);
    }
    // Six bearer bytes settle the matter: the low layer compatibility is then not consulted, even
    // when the bearer is not V.110.
    if (CountedLength(bearerCapability) == 6) {
        return IsV110(bearerCapability) ? V110Kind : cipValue;
    }
    if (CountedLength(lowLayerCompatibility) == 6 && IsV110(lowLayerCompatibility)) {
        return V110Kind;
    }
    return cipValue;
}

void AcceptIncomingCall(int connectionId, std::uint32_t connectionKind) {
    const std::string caller = gLineConnectionTable.GetCallingNumberDigits(connectionId);
    const std::string called = gLineConnectionTable.GetCalledNumberDigits(connectionId);
    const std::uint8_t type = gLineConnectionTable.GetCallingNumberType(connectionId);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char time[32];
    asctime_r(&local, time);
    ServerLog("***** incoming call,ID '%d', caller: \"%s \" Time '%s' CIP '%ld' Type '%02x' *****\n", connectionId,
              caller.c_str(), time, static_cast<long>(connectionKind), unsigned(type));

    const int match = MatchMsn(called);
    if (match != 0) {
        ServerLog("BTlnNummer: %s\n", called.c_str());
    }
    const MsnEntry* entry = match >= 0 ? &gServerOptions.Msn[match] : nullptr;
    // The MSN entry can refine kind 2 only: with Class 4, kind 2 becomes 4, but kind 11 stays 11.
    // The table keeps the value stored by the caller.
    if (connectionKind == 2 && entry != nullptr && entry->Class != 2) {
        connectionKind = entry->Class;
    }
    const std::string& firstMsn = gServerOptions.Msn[0].Number;
    // MSN filtering depends on the first entry being set; without it, a call that matches no entry
    // is still taken.
    if (!firstMsn.empty() && entry == nullptr) {
        ServerLog("***** invalid MSN <%s> while expecting <%s>, rejecting call... *****\n", called.c_str(),
                  firstMsn.c_str());
        CapiRejectCall(connectionId);
        return;
    }
    if (CheckCalledSubaddress(caller, Bytes(gLineConnectionTable.GetCallingSubaddress(connectionId)),
                              Bytes(gLineConnectionTable.GetCalledSubaddress(connectionId)))) {
        ServerLog("***** Subaddress alert, rejecting call... *****\n");
        CapiRejectCall(connectionId);
        return;
    }
    std::binary_semaphore registered(0);
    const IncomingCallParameters parameters = StartParameters(connectionId, caller, type, connectionKind, registered);
    // A terminal call gets no connect response here; its thread can send one through the Answer
    // callback.
    if (entry != nullptr && entry->TypeLetter == 'T') {
        StartServerThread([parameters] { IncomingTerminalCall(parameters); });
    } else {
        StartServerThread([parameters] { IncomingCallSession(parameters); });
        ServerLog("***** Accepting call for <%s> from <%s> ... *****\n", called.c_str(), caller.c_str());
        const BProtocols protocols = TerminalCallProtocols(static_cast<std::uint8_t>(connectionKind));
        CapiConnectResponse(connectionId, protocols.B1, protocols.B2, protocols.B3);
    }
    // The semaphore lives on this stack, so returning earlier would leave the session with a
    // dangling pointer. The session must release it without waiting for a CAPI message, because
    // the receive thread is blocked here.
    registered.acquire();
}
