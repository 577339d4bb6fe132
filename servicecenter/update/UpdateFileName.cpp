/*
 * Builds an update file's path, refusing names that could lead outside the update folder.
 */
#include "servicecenter/update/UpdateFileName.h"

#include <string>

std::optional<std::filesystem::path> UpdateFilePath(const std::filesystem::path& programFolder,
                                                    std::string_view name) {
    // The length 3 is explicit because the set contains a zero character, which would otherwise
    // end it.
    const bool plain = !name.empty() && name != "." &&
                       name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
                       name.find("..") == std::string_view::npos;
    if (!plain) {
        return std::nullopt;
    }
    return programFolder / UpdateFolderName / std::filesystem::path(std::u8string(name.begin(), name.end()));
}
