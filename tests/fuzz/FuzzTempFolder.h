#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// A fresh folder for the files of a fuzz target, removed when the target ends.
inline std::filesystem::path MakeFuzzTempFolder() {
    static std::string folder;
    folder = (std::filesystem::temp_directory_path() / "korvel-fuzz-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::abort();
    }
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return folder;
}
