#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// The folder of the update files under the program folder.
inline constexpr const char* UpdateFolderName = "Update";

// The path of an update file named in the site table: only a plain file name (not empty, no path
// separator, no "..") inside the folder Update of the program folder; none for any other name.
std::optional<std::filesystem::path> UpdateFilePath(const std::filesystem::path& programFolder,
                                                    std::string_view name);
