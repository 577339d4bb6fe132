#pragma once

#include "tests/support/CommandOutput.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <map>
#include <string>

// Runs a Python script with Debian's interpreter (where python3-dbfread, python3-dbf live) and
// returns the "key=value" lines it prints.
inline std::map<std::string, std::string> RunPython(const TempDir& dir, const std::string& script,
                                                    const std::string& arguments = {}) {
    const std::filesystem::path file = dir / "oracle.py";
    TempDir::WriteFile(file, script);
    return KeyValueLinesOf("/usr/bin/python3 " + file.string() + " " + arguments + " 2>&1");
}
