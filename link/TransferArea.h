#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

// The copy of the device's announcement directory that the data replies fill: the second size of
// the size answer and one slot per header read.
struct DeviceDirectoryEntry {
    std::string Name; // at most 49 bytes, Windows-1252
    std::uint32_t DataStart = 0;
    std::uint32_t HeaderAddress = 0; // the next-address of the header read
    std::uint32_t DataSize = 0;
    std::uint16_t Number = 0;
    std::uint16_t Format = 0;
    bool Fetch = false;

    bool operator==(const DeviceDirectoryEntry&) const = default;
};

class TransferArea {
public:
    static constexpr std::size_t SlotCount = 1024;

    std::uint32_t SecondSize = 0;

    // A slot to fill or change: Clear resets the slots handed out since the last clear.
    DeviceDirectoryEntry& Slot(std::size_t index) {
        touched_ = std::max(touched_, index + 1);
        return slots_[index];
    }
    const DeviceDirectoryEntry& Slot(std::size_t index) const { return slots_[index]; }

    // In place: no second area of 1024 slots is built.
    void Clear() {
        SecondSize = 0;
        std::fill_n(slots_.begin(), touched_, DeviceDirectoryEntry{});
        touched_ = 0;
    }

private:
    std::array<DeviceDirectoryEntry, SlotCount> slots_{};
    std::size_t touched_ = 0;
};
