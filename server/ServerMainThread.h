#pragma once

#include <cstdint>

// A line driver's report of a call's new state: copied into the call's record and logged.
void ConnectionStateChanged(int connectionId, std::int32_t state, std::uint32_t reason);

// Ends the server's work once (the window's close and the program's exit); later calls return at once.
void ShutdownServer();
