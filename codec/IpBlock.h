#pragma once

#include "codec/RegionContext.h"

#include <cstdint>
#include <span>

// The IP type block (WAN side and remote-access entries) and the records it points to: the LAN record
// with its DHCP server and VPN records, the port forwarding and the alarm box.

void EncodeIpPath(EncodeContext& context, std::span<std::uint8_t> block);
void DecodeIpPath(DecodeContext& context, std::span<const std::uint8_t> block);

// Each returns the record offset, 0 when no record is written.
std::uint16_t EncodeIpLan(EncodeContext& context);
std::uint16_t EncodeDhcpServer(EncodeContext& context);
std::uint16_t EncodeVpn(EncodeContext& context, const VpnEntry& entry);
std::uint16_t EncodeVpnNetworks(EncodeContext& context);
std::uint16_t EncodePortForwarding(EncodeContext& context);
std::uint16_t EncodeAlarmBox(EncodeContext& context);

// Each ignores a record offset of 0.
void DecodeIpLan(DecodeContext& context, std::uint16_t offset);
void DecodeDhcpServer(DecodeContext& context, std::uint16_t offset);
void DecodeVpn(DecodeContext& context, VpnEntry& entry, std::uint16_t offset);
void DecodePortForwarding(DecodeContext& context, std::uint16_t offset);
void DecodeAlarmBox(DecodeContext& context, std::uint16_t offset);
