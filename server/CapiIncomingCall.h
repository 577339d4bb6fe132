#pragma once

#include "platform/capi/CapiMessage.h"

#include <cstdint>

// Incoming ISDN calls: the connection kind of a call and the decision to take it (called MSN,
// called subaddress), which starts the call's session thread.

// The CIP value, or 11 when the bearer capability (or, failing six bytes there, the low layer
// compatibility) holds the V.110 signature; the lengths count up to the first zero byte.
std::uint32_t ClassifyIncomingCall(std::uint16_t cipValue, const CapiStruct& bearerCapability,
                                   const CapiStruct& lowLayerCompatibility);

// Takes or refuses the call of the connection id (its numbers and subaddresses are in the
// line connection table); a call taken starts its session thread (IncomingCallSession or, for
// an MSN of type 'T', IncomingTerminalCall). Runs in the CAPI receive thread.
void AcceptIncomingCall(int connectionId, std::uint32_t connectionKind);
