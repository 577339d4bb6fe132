#pragma once

// The named instance of the communication server: its lock and control socket.
inline constexpr const char* ServerLockName = "QorUrdoStartMutex";
