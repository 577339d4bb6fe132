#pragma once

#include "model/ConfigImage.h"
#include "model/OptionBlock.h"

#include <functional>
#include <string>

// Cross-checks of lines and ports that the save and the plausibility check share. Texts are
// Windows-1252; `Message` gives the [Allg] text of a key.
namespace ConsistencyChecks {

using Message = std::function<std::string(const char* key)>;

// Arming (2) and blocking (4) lines: their area is their key.
inline bool IsSwitchingKey(const LineEntry& line) {
    return line.Kind == 2 || line.Kind == 4;
}

// Lines reporting through one virtual line must lie in one area; the single blank when they do.
std::string CheckVirtualLineConsistency(const ConfigImage& image, const OptionBlock& options,
                                        const Message& message);
// Two arming or blocking lines with the same area; empty when there are none.
std::string CheckDuplicateLineKeys(const ConfigImage& image, const Message& message);
// A line of function 9 needs a blocking line of its area; empty when every one has one.
std::string CheckKind9LinePartners(const ConfigImage& image, const Message& message);
// Arming and ready-to-arm ports need an area; empty when every one has one.
std::string CheckPortsHaveTargets(const ConfigImage& image, const Message& message);

} // namespace ConsistencyChecks
