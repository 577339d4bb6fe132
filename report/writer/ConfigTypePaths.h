#pragma once

#include <cstdint>

// The [MainForm] keys of the names of a configuration type's first and second transmission path.
struct ConfigTypePaths {
    const char* First;
    const char* Second; // null for a type with one path
};

// The paths of configuration type 0-11; null for any other type.
const ConfigTypePaths* PathsOfConfigType(std::int32_t configType);
