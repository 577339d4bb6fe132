#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// A fresh folder for the files of a fuzz target, removed when the target ends. It lies in memory
// (/dev/shm) where there is one: a writer's sync to disk would hold each input for a disk write.
inline std::filesystem::path MakeFuzzTempFolder() {
    static std::string folder;
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(memory, ec) ? memory : std::filesystem::temp_directory_path();
    folder = (base / "korvel-fuzz-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::abort();
    }
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return folder;
}
