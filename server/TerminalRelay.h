#pragma once

#include "server/DeviceConnection.h"

// The byte relay between a terminal client and a device, and the short-lived call terminal
// ports of incoming terminal calls.

inline constexpr int TerminalReadStep = 10;
inline constexpr int TerminalSendStep = 1024;
inline constexpr std::size_t TerminalOutKeep = 32732;

// One relay step: 0 go on, -1 the relay is over.
int THelper(DeviceConnection& record, int socket, bool checkAbort);
// Announces a port of its own for the call and relays to the client that connects there:
// 0 done, -1 failure, -2 a client attached by "ATC" meanwhile.
int OpenCallTerminalPort(DeviceConnection& record, const char* number);
// The terminal port's work in each pass of its client thread.
void TerminalPortWork(DeviceConnection* call, bool& abortFlag);
