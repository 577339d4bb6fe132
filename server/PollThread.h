#pragma once

// One thread waits on the device sockets and the call-back sockets and calls their handlers
// with the connection id (DeviceSocketRead, TerminalSocketRead); it also sends the rest of a
// short device send once the socket is writable.

void StartPollThread();
void StopPollThread();

// Reads the call's CallbackSocket from now on, whenever its TxBuffer has room.
void WatchTerminalSocket(int connectionId);
void UnwatchTerminalSocket(int connectionId);
