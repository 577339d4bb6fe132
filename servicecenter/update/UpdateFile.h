#pragma once

#include "common/ini/IniFile.h"
#include "model/ConfigImage.h"
#include "model/OptionBlock.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A configuration update file: an ini file (Windows-1252, or UTF-8 when its bytes are valid UTF-8
// with letters beyond ASCII) whose keys overwrite chosen settings of a
// configuration. Every key is optional; a missing key, the value "**" and an empty value leave
// their field as it is.
class UpdateFile {
public:
    // The parsed file; none when it does not exist, is no ordinary file or cannot be read, so that
    // nothing is applied from it.
    static std::optional<UpdateFile> Read(const std::filesystem::path& file);
    // The file's contents parsed as they are given.
    static UpdateFile Parse(std::string_view contents);
    // The file named in the site table, read from the folder Update of the program folder; none for
    // a name that is not a plain file name (UpdateFilePath) and for a file that Read refuses.
    static std::optional<UpdateFile> Open(const std::filesystem::path& programFolder, std::string_view name);

    // Writes the present keys into the image and the customer record of the option block, section
    // by section (Kunde, System, Weg, Ziele, SysMeld, Routine, Fernzu, Linie).
    void ApplyTo(ConfigImage& image, OptionBlock& options) const;
    // The keys of section Ziele that the file gives for targets without a name in the image: such a
    // target is not a target of the configuration, so what they set does not count.
    std::vector<std::string> KeysOfUnnamedTargets(const ConfigImage& image) const;

    // How the file's texts are read: files written on this system are UTF-8, the others Windows-1252.
    struct Source {
        const IniFile& Ini;
        bool Utf8;
    };

private:
    UpdateFile(IniFile ini, bool utf8) : ini_(std::move(ini)), utf8_(utf8) {}

    IniFile ini_;
    bool utf8_;
};
