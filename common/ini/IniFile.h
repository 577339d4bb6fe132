#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Settings file with the semantics of the Windows profile functions:
// sections and keys match without regard to case, blanks around keys and
// values are ignored, one pair of surrounding quotes is removed from a value,
// lines starting with ';' are comments. The file is Windows-1252; the
// interface speaks UTF-8. Every write updates the file at once (through a
// temporary file) and keeps all other lines as they were.
class IniFile {
public:
    enum class NumberStatus { Missing, Valid, Invalid };
    struct Number {
        NumberStatus status = NumberStatus::Missing;
        int value = 0;
    };

    explicit IniFile(std::filesystem::path path);
    // The bytes given stand for the file's contents (nothing is read); writes go to `path`.
    IniFile(std::filesystem::path path, std::string_view contents);

    const std::filesystem::path& FileName() const { return path_; }
    bool Exists() const { return exists_; }
    // Reads the file again (another writer may have changed it).
    void Reload();
    // Changes whenever the contents do: what a reader derived from them holds while it stays.
    std::uint64_t Revision() const { return revision_; }

    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    // The default when the key is missing or its value is not a whole number.
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    // Tells missing, valid and invalid numbers apart.
    Number ReadNumber(const std::string& section, const std::string& key) const;
    bool ReadBool(const std::string& section, const std::string& key, bool def) const;

    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool WriteInteger(const std::string& section, const std::string& key, int value);
    bool WriteBool(const std::string& section, const std::string& key, bool value);

    bool SectionExists(const std::string& section) const;
    bool ValueExists(const std::string& section, const std::string& key) const;
    std::vector<std::string> ReadSections() const;
    std::vector<std::string> ReadSection(const std::string& section) const;
    // The keys and values under every header of the section's name, in file order: where a key
    // repeats, the look-ups find its first entry.
    std::vector<std::pair<std::string, std::string>> ReadSectionEntries(const std::string& section) const;
    std::vector<std::pair<std::string, std::string>> ReadSectionValues(const std::string& section) const;

    bool EraseSection(const std::string& section);
    bool DeleteKey(const std::string& section, const std::string& key);

    // Parses a whole number as the settings hold them: decimal with sign, or hexadecimal after "$" or "0x".
    static bool ParseInteger(const std::string& text, int& value);

private:
    struct Line {
        std::string raw;     // Windows-1252, without line end
        std::string section; // upper-case name for a header line
        std::string key;     // upper-case key for a key line
        bool isHeader = false;
        bool isKey = false;
    };

    void Parse(std::string_view bytes);
    static Line ParseLine(std::string raw);
    static std::string Fold(const std::string& cp1252);
    static std::string KeyOf(const std::string& raw);
    static std::string ValueOf(const std::string& raw);
    void Index();
    bool Save();
    const Line* FindKey(const std::string& section, const std::string& key) const;
    // Index of the header line of a section, or -1.
    long FindSection(const std::string& section) const;
    // Line index after the last non-blank line of the section starting at header.
    std::size_t SectionEnd(std::size_t header) const;

    std::filesystem::path path_;
    bool exists_ = false;
    std::vector<Line> lines_;
    std::unordered_map<std::string, std::size_t> sectionIndex_;
    std::unordered_map<std::string, std::size_t> keyIndex_;
    std::uint64_t revision_ = 0;
};
