/*
 * Turns helpdesk payloads of a device into text lines holding the quoted device name, mostly a
 * two-digit hex group, and the payload in hex, then passes them to the configurator. Data too long
 * for one line is split over several and closed by an end line, while an acknowledgement is one
 * line or is dropped with a log entry. The line builders only return strings; the relay functions
 * do the sending.
 */
#include "server/HelpdeskRelay.h"

#include "server/ControlProtocol.h"
#include "server/ServerLog.h"

#include <algorithm>
#include <cstdio>

namespace {

// The buffer cuts a prefix at 63 characters, which keeps the subtraction in HelpdeskDataLines
// positive however long the name is.
std::string Prefix(const char* format, const std::string& deviceName, std::uint8_t group) {
    char text[64];
    std::snprintf(text, sizeof text, format, deviceName.c_str(), group);
    return text;
}

std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    char pair[3];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

std::optional<std::string> OneLine(const std::string& prefix, std::span<const std::uint8_t> payload) {
    // Each byte takes two characters and the line end is not counted. With the name box1 the
    // HELPDESK prefix has 19 characters, so 52 bytes fit (123) and 53 do not (125).
    if (prefix.size() + 2 * payload.size() >= HelpdeskLineLimit) {
        return std::nullopt;
    }
    return prefix + Hex(payload) + "\r\n";
}

void SendLines(const DeviceConnection& record, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        // The line is passed as an argument so that a percent sign in a device name is not read as
        // a format.
        ReportToConfigurator(record, "%s", line.c_str());
    }
}

} // namespace

std::vector<std::string> HelpdeskDataLines(const std::string& deviceName, std::uint8_t group,
                                           std::span<const std::uint8_t> payload) {
    if (auto line = OneLine(Prefix("HELPDESK '%s''%02x'", deviceName, group), payload)) {
        return {*line};
    }
    const std::string first = Prefix("HELPDESK_ '%s''%02x'", deviceName, group);
    // With the name box1 this prefix has 20 characters, so a piece is 52 bytes, and a payload of
    // 60 gives lines of 52 and 8 bytes before the end line.
    const std::size_t piece = (HelpdeskLineLimit - first.size()) / 2;
    const std::string next = "_HELPDESK '" + deviceName + "'";
    std::vector<std::string> lines;
    for (std::size_t offset = 0; offset < payload.size(); offset += piece) {
        const auto part = payload.subspan(offset, std::min(piece, payload.size() - offset));
        lines.push_back((offset == 0 ? first : next) + Hex(part) + "\r\n");
    }
    lines.push_back("HELPDESK. '" + deviceName + "'\r\n");
    return lines;
}

std::optional<std::string> HelpdeskAckLine(const std::string& deviceName, std::uint8_t group,
                                           std::span<const std::uint8_t> payload) {
    return OneLine(Prefix("HELPD_AKT '%s''%02x'", deviceName, group), payload);
}

void RelayHelpdeskData(DeviceConnection& record, std::uint8_t group, const std::uint8_t* payload, int length) {
    // A negative length becomes an empty payload; the bare cast would turn it into a huge size.
    SendLines(record, HelpdeskDataLines(record.GetDeviceName(), group,
                                        {payload, static_cast<std::size_t>(std::max(length, 0))}));
}

void RelayHelpdeskAck(DeviceConnection& record, std::uint8_t group, const std::uint8_t* payload, int length) {
    const auto line =
        HelpdeskAckLine(record.GetDeviceName(), group, {payload, static_cast<std::size_t>(std::max(length, 0))});
    if (!line) {
        ServerLog(" ***** HilfsTischQuittung zu lang ********\n");
        return;
    }
    ReportToConfigurator(record, "%s", line->c_str());
}
