/*
 * Translates between tty device names and COM names through one table of blocks, and lists the
 * ports of a tty class folder. Both directions and the sorting read digits with the same strict
 * number parser. The listing turns folder entries into COM names, drops those without one and
 * orders the rest by number.
 */
#include "common/SerialPortNames.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <utility>

namespace {

struct DeviceBlock {
    std::string_view prefix;
    int firstComNumber;
};

constexpr int BlockSize = 16;
constexpr DeviceBlock DeviceBlocks[] = {{"ttyS", 1}, {"ttyUSB", 17}, {"ttyACM", 33}};

// The whole text as a number, -1 when it is none.
int WholeNumber(std::string_view text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return -1;
    }
    return value;
}

// A ttyS entry always exists; the UART type 0 means no port behind it.
bool HasUart(const std::filesystem::path& entry) {
    std::ifstream typeFile(entry / "type");
    int type = 0;
    return static_cast<bool>(typeFile >> type) && type != 0;
}

} // namespace

std::string ComPortName(std::string_view device) {
    for (const DeviceBlock& block : DeviceBlocks) {
        if (device.starts_with(block.prefix)) {
            // "ttyUSB3" leaves "3", which lies in 0 to 15 and gives 17 + 3, so "COM20".
            const int number = WholeNumber(device.substr(block.prefix.size()));
            if (number >= 0 && number < BlockSize) {
                return "COM" + std::to_string(block.firstComNumber + number);
            }
        }
    }
    return {};
}

std::string ComPortDevice(std::string_view comName) {
    if (!comName.starts_with("COM")) {
        return {};
    }
    const int number = WholeNumber(comName.substr(3));
    for (const DeviceBlock& block : DeviceBlocks) {
        // 35 lies in the block from 33 to 48, so "COM35" gives 35 - 33 = 2 and "/dev/ttyACM2". The
        // -1 of a failed parse is in no block.
        if (number >= block.firstComNumber && number < block.firstComNumber + BlockSize) {
            return "/dev/" + std::string(block.prefix) + std::to_string(number - block.firstComNumber);
        }
    }
    return {};
}

std::vector<std::string> ListSystemComPorts(const std::filesystem::path& ttyClass) {
    std::vector<std::string> ports;
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty list instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(ttyClass, error)) {
        const std::string device = entry.path().filename().string();
        std::string port = ComPortName(device);
        if (!port.empty() && (!device.starts_with("ttyS") || HasUart(entry.path()))) {
            ports.push_back(std::move(port));
        }
    }
    std::sort(ports.begin(), ports.end(), [](const std::string& a, const std::string& b) {
        // Compared as text, "COM10" would come before "COM2".
        return WholeNumber(std::string_view(a).substr(3)) < WholeNumber(std::string_view(b).substr(3));
    });
    return ports;
}
