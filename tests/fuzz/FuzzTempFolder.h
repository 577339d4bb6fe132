#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Where a fuzz target keeps its files: in memory (/dev/shm) where there is one, since a writer's
// file calls and syncs would hold each input for the disk.
inline std::filesystem::path FuzzFileBase() {
    std::error_code ec;
    const std::filesystem::path memory = "/dev/shm";
    return std::filesystem::is_directory(memory, ec) ? memory : std::filesystem::temp_directory_path();
}

// A fresh folder for the files of a fuzz target under FuzzFileBase, removed when the target ends.
inline std::filesystem::path MakeFuzzTempFolder() {
    static std::string folder;
    folder = (FuzzFileBase() / "korvel-fuzz-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::abort();
    }
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return folder;
}
