#pragma once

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

struct TransferArea {
    static constexpr std::size_t SlotCount = 1024;

    std::uint32_t SecondSize = 0;
    std::array<DeviceDirectoryEntry, SlotCount> Slots{};

    // In place: no second area of 1024 slots is built, and a slot already clear is left as it is.
    void Clear() {
        static const DeviceDirectoryEntry cleared{};
        SecondSize = 0;
        for (DeviceDirectoryEntry& slot : Slots) {
            if (!(slot == cleared)) {
                slot = cleared;
            }
        }
    }
};
