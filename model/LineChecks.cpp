/*
 * Answers questions about areas, WOPAN line coverage and virtual lines from the image or a single
 * target; only TidyPortAreaFlags changes the image. Areas are indexes from 0, while virtual lines
 * are numbered from 1.
 */
#include "model/LineChecks.h"

#include <algorithm>

namespace LineChecks {

namespace {

constexpr std::size_t Areas = AreaCount;

// Has to be asked before a line's GroupKey is used as an index into area arrays.
bool ValidArea(int area) {
    return area >= 0 && area < static_cast<int>(Areas);
}

// Each number has a comma on both sides: 1 to 3 gives ",1,2,3,".
std::string Numbers(int first, int last) {
    std::string list = ",";
    for (int n = first; n <= last; ++n) {
        list += std::to_string(n) + ",";
    }
    return list;
}

// Clears the flags of the ports of that function outside `keep`.
void KeepAreas(ConfigImage& image, int portFunction, const AreaSet& keep, bool areaOption) {
    for (PortEntry& port : image.PortTable) {
        if (port.Function != portFunction) {
            continue;
        }
        // Without the area option the loop starts at 1, so the flag of area 0 stays as it is.
        for (std::size_t area = areaOption ? 0 : 1; area < Areas; ++area) {
            if (!keep[area]) {
                port.Mask[area] = 0;
            }
        }
    }
}

} // namespace

bool HasSecurityFunction(int lineFunction) {
    switch (lineFunction) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
        return true;
    default:
        return false;
    }
}

std::string WopanLineList(const NslTargetEntry& target) {
    // With this flag the first two identifiers cover 16 lines each instead of 8; the last two keep
    // 17 to 24 and 25 to 32.
    const bool sixteen = target.KindOneFlags[KindOneWopan16Lines] != 0;
    const auto has = [&](int id) { return target.Identifier[id][0] != '\0'; };
    std::string list = "!";
    if (has(0)) {
        list += sixteen ? Numbers(1, 16) : Numbers(1, 8);
    }
    if (has(1)) {
        list += sixteen ? Numbers(17, 32) : Numbers(9, 16);
    }
    if (has(2)) {
        list += Numbers(17, 24);
    }
    if (has(3)) {
        list += Numbers(25, 32);
    }
    return list;
}

bool WopanCoversLine(const NslTargetEntry& target, int lineNumber) {
    return WopanLineList(target).find("," + std::to_string(lineNumber) + ",") != std::string::npos;
}

bool WopanCodeWhileTyping(const std::string& code) {
    // A substring search lets a half-typed code through: "4" passes, "49" does not.
    return std::string("FF;00;40;48;61;71;72;73;74;75;76;77;78").find(code) != std::string::npos;
}

bool WopanCodeForTarget(const std::string& code) {
    return std::string("00;40;48,61;71;72;73;74;75;76;77;78").find(code) != std::string::npos;
}

void TidyPortAreaFlags(ConfigImage& image, bool areaOption) {
    AreaSet release{};
    AreaSet arming{};
    // Both sets have to be complete before any flag is cleared, as one matching line anywhere
    // keeps an area.
    for (const LineEntry& line : image.LineTable) {
        if (!ValidArea(line.GroupKey)) {
            continue;
        }
        const auto area = static_cast<std::size_t>(line.GroupKey);
        release[area] = release[area] || line.FlagC != 0;
        arming[area] = arming[area] || IsArmingFunction(line.Kind);
    }
    KeepAreas(image, 4, release, areaOption);
    KeepAreas(image, 3, arming, areaOption);
}

std::optional<AreaPair> FindMutualArming(const ConfigImage& image) {
    for (const LineEntry& i : image.LineTable) {
        if (!IsArmingFunction(i.Kind) || !ValidArea(i.GroupKey)) {
            continue;
        }
        for (const LineEntry& j : image.LineTable) {
            // A line of area 2 acting on area 5 and one of area 5 acting on area 2 give the pair
            // 2, 5. The first match ends the search.
            if (ValidArea(j.GroupKey) && j.KindMask[i.GroupKey] != 0 && i.KindMask[j.GroupKey] != 0) {
                return AreaPair{i.GroupKey, j.GroupKey};
            }
        }
    }
    return std::nullopt;
}

bool VirtualLineAreaClash(const ConfigImage& image, int virtualLine, int area) {
    for (int i = 0; i < static_cast<int>(LineCount); ++i) {
        const LineEntry& line = image.LineTable[i];
        const int reference = line.Reference;
        // The virtual line's own entry is skipped, and a reference out of range names no virtual
        // line and must not be used as an index.
        if (i == virtualLine - 1 || reference < 1 || reference > static_cast<int>(VirtualLineCount)) {
            continue;
        }
        if (image.VirtualLineTable[reference - 1].Mode == area && IsArmingFunction(line.Kind)) {
            return true;
        }
    }
    return false;
}

} // namespace LineChecks
