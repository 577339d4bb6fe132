/*
 * Maps a configuration type number to the text keys of its transmission paths through a table
 * indexed by that number.
 */
#include "report/writer/ConfigTypePaths.h"

#include <array>

namespace {

constexpr std::array<ConfigTypePaths, 12> PathsByType{{
    {"QXTYP_ISDN", "QXTYP_X31"},
    {"QXTYP_ISDN", "QXTYP_GSM"},
    {"QXTYP_ISDN", "QXTYP_IP"},
    {"QXTYP_IP", "QXTYP_GSM"},
    {"QXTYP_PSTN", "QXTYP_GSM"},
    {"QXTYP_PSTN", "QXTYP_IP"},
    {"QXTYP_PSTN", nullptr},
    {"QXTYP_IP", "QXTYP_GPRS"},
    {"QXTYP_ISDN", "QXTYP_GPRS"},
    {"QXTYP_IP", nullptr},
    {"QXTYP_GSM", nullptr},
    {"QXTYP_UMTS", "QXTYP_GSM"},
}};

} // namespace

const ConfigTypePaths* PathsOfConfigType(std::int32_t configType) {
    // The sign is tested before the cast, since a negative type would become a huge index.
    if (configType < 0 || static_cast<std::size_t>(configType) >= PathsByType.size()) {
        return nullptr;
    }
    return &PathsByType[static_cast<std::size_t>(configType)];
}
