#pragma once

#include "server/DeviceConnection.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Helpdesk frames of the device ('o' data, 'p' acknowledgement on a group above '1') go to the
// ordering configurator as hex text lines of fewer than 125 characters.

inline constexpr std::size_t HelpdeskLineLimit = 125;

// One "HELPDESK" line, or a "HELPDESK_" line, "_HELPDESK" lines and "HELPDESK." when the
// payload does not fit into one.
std::vector<std::string> HelpdeskDataLines(const std::string& deviceName, std::uint8_t group,
                                           std::span<const std::uint8_t> payload);
// The "HELPD_AKT" line; none when it would be too long.
std::optional<std::string> HelpdeskAckLine(const std::string& deviceName, std::uint8_t group,
                                           std::span<const std::uint8_t> payload);

void RelayHelpdeskData(DeviceConnection& record, std::uint8_t group, const std::uint8_t* payload, int length);
void RelayHelpdeskAck(DeviceConnection& record, std::uint8_t group, const std::uint8_t* payload, int length);
