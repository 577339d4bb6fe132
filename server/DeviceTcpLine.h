#pragma once

#include "server/DeviceConnection.h"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint16_t TcpDialAddressError = 0x4031;
inline constexpr std::uint16_t CallbackPortError = 0x107;

// Device TCP line (line type 2): the listener devices call, the server's own dial, and the
// call-back connection of a dialled call to its configurator.

// Thread procedure of the device listener ("/p").
void DeviceListener();
// Dial order of line type 2: 0, or an error for LastError.
int TcpDial(DeviceConnection& record);
// Drops the leading zeros of every digit group ("192.168.001.010:0023" -> "192.168.1.10:23").
std::string NormaliseDialAddress(std::string_view text);
void TcpHangUp(DeviceConnection& record);
// Sends on the id's device socket; an unsent rest is kept and sent once the socket is writable.
// The number of bytes sent now.
int TcpSend(int connectionId, const std::uint8_t* data, int length);

// For the poll thread: the id's device socket (-1 none) and whether a rest waits to be sent.
int DeviceSocketOf(int connectionId, bool& pendingOut);
void DeviceSocketRead(int connectionId);
void FlushDeviceSocket(int connectionId);

// Connects to the configurator (address in host order) at the port text ("t" first: transparent
// mode); 0 or an error code.
int TermConnect(DeviceConnection& record, std::uint32_t address, std::string_view portText);
// Configurator bytes toward the device, as far as TxBuffer has room.
void TerminalSocketRead(int connectionId);
// Device bytes toward the configurator; true when the connection failed.
bool TerminalSocketSend(DeviceConnection& record);
