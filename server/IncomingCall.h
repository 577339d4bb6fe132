#pragma once

#include <cstdint>
#include <functional>
#include <semaphore>
#include <string>

// The threads of an incoming ISDN call, started by the line that accepted it.

struct IncomingCallParameters {
    std::int32_t ConnectionId = -1;
    std::string CallingNumber;
    std::string NumberTypeText;     // the letter T and two digits
    std::string ConnectionKindText; // the letter C and the CIP value
    // Answers a terminal call on the line with the B protocols of its connection kind.
    std::function<void(std::int32_t connectionId, int b1, int b2, int b3)> Answer;
    // Released once the call's record is registered.
    std::binary_semaphore* Registered = nullptr;
};

// An ordinary incoming call: the session engine until the call is over, then CALL_END,
// BLOCK_ERROR plus CALL_END, or CALL_FAIL to every client.
void IncomingCallSession(IncomingCallParameters parameters);
// An incoming call for a terminal: answered, then relayed on a call terminal port.
void IncomingTerminalCall(IncomingCallParameters parameters);

struct BProtocols {
    int B1, B2, B3;
};
// The B protocols that answer a terminal call of the connection kind.
BProtocols TerminalCallProtocols(std::uint8_t connectionKind);
