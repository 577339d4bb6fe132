/*
 * Sets up one server connection without a real device and plays the line for it. The constructor
 * fills a device type with one module and ties it to the record; a test then calls server code on
 * the record, and Take empties the transmit buffer and decodes what was queued. The helpers below
 * make recognisable payloads and turn received bytes into text for comparing.
 */
#pragma once

#include "server/DeviceConnection.h"
#include "server/DeviceTypeRecord.h"
#include "server/Layer2.h"
#include "tests/server/ServerTestSupport.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A connection in a working directory whose queued frames the test takes, decodes and
// acknowledges, as the line and the device would.
struct SentFrame {
    std::uint8_t Group = 0;
    std::uint8_t Command = 0;
    std::vector<std::uint8_t> Payload;
};

class TransferHarness {
public:
    static constexpr const char* Device = "12345678";

    explicit TransferHarness(int level = 3, bool bigEndian = false) {
        type.Level = level;
        type.BigEndian = bigEndian ? 1 : 0;
        type.FilePrefix = "Konfig";
        type.ModuleCount = 1;
        std::filesystem::create_directory(Device);
        record = std::make_unique<DeviceConnection>(peer.ServerSocket());
        record->SetDeviceName(Device);
        record->DeviceDirectory = Device;
        record->DeviceType = &type;
        record->LineType = LineIsdn;
        record->CurrentBlockGroup = type.Modules[0].BlockGroup;
        // Drops what the set-up logged, so that a test starts with its own lines.
        TakeLogLines();
    }

    // The frame queued now, decoded; it counts as acknowledged.
    std::optional<SentFrame> Take() {
        std::vector<std::uint8_t> bytes;
        {
            // Marking the link idle under the same lock as the copy stands in for the
            // acknowledgement; without it the link would still count the frame as under way.
            std::lock_guard send(record->Link.SendLock);
            bytes.assign(record->Link.TxBuffer, record->Link.TxBuffer + record->Link.TxLength);
            record->Link.TxLength = 0;
            record->Link.TxState = TX_IDLE;
        }
        LinkState device;
        ReceiveBytes(&device, bytes.data(), static_cast<int>(bytes.size()));
        std::uint8_t out[LINK_TX_BUFFER_SIZE];
        int length = 0;
        if (bytes.empty() || DecodeFrame(&device, out, sizeof out, &length) != DECODE_FRAME) {
            return std::nullopt;
        }
        return SentFrame{out[0], out[1], std::vector<std::uint8_t>(out + 2, out + length)};
    }

    static std::string Path(const std::string& name) { return std::string(Device) + "/" + name; }

    // Declared first, so the directory exists before the constructor creates the device's folder
    // in it. The record points into type and is declared last, so it is destroyed first.
    WorkingDirectory dir;
    ConfiguratorPeer peer;
    DeviceTypeRecord type;
    std::unique_ptr<DeviceConnection> record;
};

inline std::vector<std::uint8_t> Counting(std::size_t count, std::uint8_t first = 0) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Wraps at 256: first 250 and count 8 give 250 to 255, then 0 and 1.
        bytes[i] = static_cast<std::uint8_t>(first + i);
    }
    return bytes;
}

inline std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}
