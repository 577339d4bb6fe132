#pragma once

#include "common/ini/IniFile.h"

#include <filesystem>
#include <memory>

// Settings and language files read again and again (at every activation of a
// window) are parsed once and reused until the file's size or time changes.
class IniCache {
public:
    static std::shared_ptr<IniFile> Get(const std::filesystem::path& path);
};
