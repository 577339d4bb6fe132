#pragma once

#include "common/ini/IniFile.h"
#include "model/ConfigImage.h"
#include "model/OptionBlock.h"

#include <filesystem>
#include <optional>

// A configuration update file: an ini file (Windows-1252) whose keys overwrite chosen settings of a
// configuration. Every key is optional; a missing key, the value "**" and an empty value leave
// their field as it is.
class UpdateFile {
public:
    // The parsed file; none when it does not exist, is no ordinary file or cannot be read, so that
    // nothing is applied from it.
    static std::optional<UpdateFile> Read(const std::filesystem::path& file);

    // Writes the present keys into the image and the customer record of the option block, section
    // by section (Kunde, System, Weg, Ziele, SysMeld, Routine, Fernzu, Linie).
    void ApplyTo(ConfigImage& image, OptionBlock& options) const;

private:
    explicit UpdateFile(IniFile ini) : ini_(std::move(ini)) {}

    IniFile ini_;
};
