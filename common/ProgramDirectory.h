#pragma once

#include <filesystem>
#include <string>

// The folder of a program's language, settings, log and data files: the
// folder named by the environment variable `envName` when it is set, else
// $XDG_DATA_HOME/<folderName> (default ~/.local/share/<folderName>).
// The folder is created when missing; an empty path means it could not be.
std::filesystem::path ResolveProgramDirectory(const std::string& envName, const std::string& folderName);
