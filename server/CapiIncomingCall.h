#pragma once

#include "platform/capi/CapiMessage.h"

#include <cstdint>
#include <semaphore>

// Incoming ISDN calls: the connection kind of a call and the decision to take it (called MSN,
// called subaddress), which starts the call's session thread.

// What the session thread of an incoming call is given; it releases Started once it has copied
// the record.
struct IncomingCallStart {
    std::int32_t ConnectionId = -1;
    std::uint32_t Reserved = 0;
    std::binary_semaphore* Started = nullptr;
    char Kind[16] = {};       // "C" and the connection kind
    char Caller[32] = {};     // the caller's number, at most 31 characters
    char NumberType[4] = {};  // "T" and the calling number's type octet, a nibble a character
};

// The session threads (session engine): an ordinary call and a call to a terminal MSN ('T'),
// which answers the call itself.
void IncomingCallSession(IncomingCallStart* start);
void IncomingTerminalCall(IncomingCallStart* start);

// The CIP value, or 11 when the bearer capability (or, failing six bytes there, the low layer
// compatibility) holds the V.110 signature; the lengths count up to the first zero byte.
std::uint32_t ClassifyIncomingCall(std::uint16_t cipValue, const CapiStruct& bearerCapability,
                                   const CapiStruct& lowLayerCompatibility);

// Takes or refuses the call of the connection id (its numbers and subaddresses are in the
// line connection table). Runs in the CAPI receive thread.
void AcceptIncomingCall(int connectionId, std::uint32_t connectionKind);
