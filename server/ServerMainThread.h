#pragma once

#include "server/DeviceConnection.h"

#include <atomic>
#include <cstdint>
#include <functional>

// Dial errors stored in LastError when a dial cannot be placed.
inline constexpr std::uint16_t DialErrorNoConnectionId = 0x0100;
inline constexpr std::uint16_t DialErrorLineType = 0x0101;

// The ports the listeners really bound (0 until they listen).
struct BoundPorts {
    std::atomic<std::uint16_t> Configurator{0};
    std::atomic<std::uint16_t> Terminal{0};
    std::atomic<std::uint16_t> Device{0};
};
extern BoundPorts gBoundPorts;

// Brings the listeners and the socket poll thread up, then services DeviceConnectionList until
// ShutdownServer ends it.
void ServerMainThread();
// Runs ServerMainThread on a thread of its own.
void StartServerMainThread();

// Starts a thread that ShutdownServer waits for (client, call and connect threads).
void StartServerThread(std::function<void()> body);

// Writes TxBuffer to the record's line: 0 sent, -1 the connection is not up, else the driver's
// error. Call it under bSendInUse.
int SendDataBuffer(DeviceConnection& record);
// A block a line driver received.
void RouteReceivedData(int connectionId, const std::uint8_t* data, int size, int handle);
// The CAPI driver's confirmation of a sent data block.
void DataBlockConfirmed(int connectionId, int handle, std::uint16_t info);
// A line driver's report of a call's new state: copied into the call's record and logged.
void ConnectionStateChanged(int connectionId, std::int32_t state, std::uint32_t reason);

// Ends the server's work once per start (the window's close and the program's exit); later
// calls return at once. Every call is asked to hang up; it waits, within
// ServerOptions::ShutdownLimit, until the registry is empty and the server's threads have ended;
// threads still running then are detached with a log note.
void ShutdownServer();
