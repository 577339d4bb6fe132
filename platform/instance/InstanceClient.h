#pragma once

#include <chrono>
#include <string>

// The client half: what another program of the same user does with a running instance.

// Whether some process holds the named lock.
bool isInstanceLockHeld(const std::string& name);

// Sends "close" on the instance's control socket and waits, at most `timeout`, for the answer
// and for the lock to be released. True when the instance has ended.
bool requestServerClose(const std::string& name, std::chrono::milliseconds timeout);
