/*
 * Picks the first usable environment variable, builds the folder path from it and creates the
 * folder.
 */
#include "common/ProgramDirectory.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

fs::path ResolveProgramDirectory(const std::string& envName, const std::string& folderName) {
    fs::path dir;
    // A variable that is set but empty counts as unset.
    if (const char* own = std::getenv(envName.c_str()); own && *own) {
        dir = own;
    } else if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        dir = fs::path(data) / folderName;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = fs::path(home) / ".local" / "share" / folderName;
    } else {
        return {};
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // This test decides, not the result of the creation, so a plain file at that path also gives
    // an empty path.
    return fs::is_directory(dir, ec) ? dir : fs::path();
}
