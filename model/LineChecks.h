#pragma once

#include "model/ConfigImage.h"

#include <array>
#include <optional>
#include <string>

// Checks of the line tables that read only the configuration image.
namespace LineChecks {

using AreaSet = std::array<bool, AreaCount>;

// Arming (2) and blocking (4) lines act on areas.
inline bool IsArmingFunction(int lineFunction) {
    return lineFunction == 2 || lineFunction == 4;
}

// Line functions with a security-function sub-page.
bool HasSecurityFunction(int lineFunction);

// The line numbers a WOPAN target's identifiers cover, as the list "!,1,2,...," its rule searches.
std::string WopanLineList(const NslTargetEntry& target);
bool WopanCoversLine(const NslTargetEntry& target, int lineNumber);

// A code being typed on a row with a WOPAN destination: a part of one of the WOPAN codes or "FF".
bool WopanCodeWhileTyping(const std::string& code);
// A code with which a WOPAN target may be chosen ("FF" is not among them).
bool WopanCodeForTarget(const std::string& code);

// Ready-to-arm ports (function 4) keep only the area flags of areas with an arm-release line, arming
// ports (function 3) only those of areas with an arming or blocking line; area 0 only with the area option.
void TidyPortAreaFlags(ConfigImage& image, bool areaOption);

// Two arming or blocking lines whose security functions act on each other's area: their areas.
struct AreaPair {
    int First = 0;
    int Second = 0;
};
std::optional<AreaPair> FindMutualArming(const ConfigImage& image);

// A line other than virtual line v's own entry that is arming or blocking and reports through a virtual
// line of that area.
bool VirtualLineAreaClash(const ConfigImage& image, int virtualLine, int area);

} // namespace LineChecks
