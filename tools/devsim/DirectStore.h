#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

// What a device in direct mode holds for the data functions of the configuration program: one byte
// area per data type (1 the configuration image, 2 the announcement memory with its header chain,
// 3 the configuration parameters of a service session, 4 the ZAJ programme). Reads serve the area,
// writes store into it. Tests fill it before the job and read it afterwards (under Lock).
namespace devsim {

struct DirectStore {
    std::mutex Lock;
    std::map<std::uint8_t, std::vector<std::uint8_t>> Areas;
    // The second size of the size answer: the room of each area (the image buffer, the free
    // announcement memory).
    std::map<std::uint8_t, std::uint32_t> Room{{1, 39016}, {2, 0x80000}, {3, 50}, {4, 0x10000}};
    // The result of a written image; none: accepted when its block sum holds.
    std::optional<bool> ConfigAccepted;
    // Size answers that announce more than the area holds (a faulty device).
    std::optional<std::uint32_t> AnnouncedSize;
    // Added to the offset each read piece reports (a faulty device).
    std::uint32_t ReadOffsetSkew = 0;
    // Read requests are acknowledged as frames and never served (a device that falls silent).
    bool ReadsUnanswered = false;
    bool Written = false; // an image was written since the last stop
};

} // namespace devsim
