#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/ini/IniFile.h"

// Texts of the language file, read by section and key. A missing key yields
// "**" (or the caller's default) and is recorded, so tests can prove that a
// window reads only keys the shipped language file has. The parsed file is
// shared between readers until it changes.
class LanguageTexts {
public:
    static constexpr const char* Missing = "**";

    explicit LanguageTexts(const std::filesystem::path& file);
    // The texts of a file parsed already.
    explicit LanguageTexts(std::shared_ptr<IniFile> ini) : ini_(std::move(ini)) {}

    bool Exists() const { return ini_->Exists(); }
    std::string Text(const std::string& section, const std::string& key) const;
    std::string Text(const std::string& section, const std::string& key, const std::string& def) const;
    // The text with every "$" turned into a line feed.
    std::string TextLines(const std::string& section, const std::string& key) const;

    static std::string ExpandLineBreaks(std::string text);

    // "Section.Key" of every missing key asked for since the last clear, sorted.
    static std::vector<std::string> MissingKeys();
    static void ClearMissingKeys();

private:
    std::shared_ptr<IniFile> ini_;
};
