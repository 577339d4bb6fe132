#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

// A language file in which every text is its own "Section.Key", made from the shipped file, so a
// test asserts on the texts a window shows with nothing but the section and key names. Sections in
// `verbatim` keep their shipped texts ([Version] always does: the main window checks it).
inline std::string FixtureLanguageText(const std::string& shipped,
                                       const std::set<std::string>& verbatim = {}) {
    std::istringstream in(shipped);
    std::string out;
    std::string section;
    bool keep = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto equals = line.find('=');
        if (!line.empty() && line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            keep = section == "Version" || verbatim.contains(section);
        } else if (!keep && equals != std::string::npos && line.front() != ';') {
            line = line.substr(0, equals + 1) + section + "." + line.substr(0, equals);
        }
        out += line + "\r\n";
    }
    return out;
}

inline std::filesystem::path ShippedLanguageFile() {
    return std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "KorvelNG.txt";
}

inline void WriteFixtureLanguageFile(const std::filesystem::path& to,
                                     const std::set<std::string>& verbatim = {}) {
    std::ifstream in(ShippedLanguageFile(), std::ios::binary);
    const std::string shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::ofstream(to, std::ios::binary) << FixtureLanguageText(shipped, verbatim);
}
