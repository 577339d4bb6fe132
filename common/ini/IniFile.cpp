/*
 * Holds a settings file as a list of raw lines plus two hash indexes from folded names to line
 * positions. Loading splits the bytes into lines, classifies each one and builds the indexes;
 * look-ups fold the names they are given in the same way and cut the value out of the raw line.
 * Changes edit the line list, rebuild the indexes and then save the whole file. Text is converted
 * between UTF-8 and Windows-1252 at the public methods, so everything stored stays Windows-1252.
 */
#include "common/ini/IniFile.h"

#include "common/AtomicFile.h"
#include "common/Cp1252.h"

#include <charconv>
#include <limits>

namespace {

// Stands between section and key in the index, so that "AB" with "C" and "A" with "BC" stay
// different entries.
constexpr char Separator = '\x01';

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string StripQuotes(std::string value) {
    // Both ends must be the same quote character, and a lone quote is kept as the value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

} // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) { Reload(); }

IniFile::IniFile(std::filesystem::path path, std::string_view contents) : path_(std::move(path)), exists_(true) {
    Parse(contents);
}

void IniFile::Reload() {
    std::string bytes;
    exists_ = ReadWholeFile(path_, bytes);
    // Runs after a failed read too, so the lines of the earlier contents do not remain.
    Parse(bytes);
}

void IniFile::Parse(std::string_view bytes) {
    lines_.clear();
    std::size_t start = 0;
    // A last line without a line feed counts, while a line feed at the very end adds no empty
    // line: "a\r\nb" and "a\r\nb\r\n" both give two lines.
    while (start < bytes.size()) {
        auto end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string raw(bytes.substr(start, end - start));
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        lines_.push_back(ParseLine(std::move(raw)));
        start = end + 1;
    }
    Index();
}

// Stored and requested names must both pass through here, or they would not match in the indexes.
std::string IniFile::Fold(const std::string& cp1252) {
    std::string folded = Trim(cp1252);
    for (char& c : folded) {
        c = Cp1252ToUpper(c);
    }
    return folded;
}

std::string IniFile::KeyOf(const std::string& raw) { return Trim(raw.substr(0, raw.find('='))); }

// Splits at the first '=', so a value may contain more of them. Blanks go before the quotes do,
// which keeps blanks inside the quotes. Meant for key lines, which have a '='.
std::string IniFile::ValueOf(const std::string& raw) { return StripQuotes(Trim(raw.substr(raw.find('=') + 1))); }

IniFile::Line IniFile::ParseLine(std::string raw) {
    Line line;
    const std::string trimmed = Trim(raw);
    if (!trimmed.empty() && trimmed.front() == '[') {
        line.isHeader = true;
        // " [ Main ] x" gives "MAIN": text after the bracket is ignored. Without a closing bracket
        // the length becomes huge and the name runs to the end of the line.
        line.section = Fold(trimmed.substr(1, trimmed.find(']') - 1));
    } else if (!trimmed.empty() && trimmed.front() != ';' && trimmed.find('=') != std::string::npos) {
        line.isKey = true;
        line.key = Fold(KeyOf(trimmed));
    }
    line.raw = std::move(raw);
    return line;
}

// Must follow every change to lines_, because inserting or erasing shifts the positions the
// indexes hold. It also raises the revision by which readers notice the change.
void IniFile::Index() {
    ++revision_;
    sectionIndex_.clear();
    keyIndex_.clear();
    const std::string* current = nullptr;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.isHeader) {
            current = &line.section;
            // try_emplace keeps an existing entry, so the first of several equal headers or keys
            // is the one found. Keys under a repeated header are indexed as well.
            sectionIndex_.try_emplace(line.section, i);
        } else if (line.isKey && current) {
            keyIndex_.try_emplace(*current + Separator + line.key, i);
        }
    }
}

// The pointer leads into lines_ and holds only until the next change or reload.
const IniFile::Line* IniFile::FindKey(const std::string& section, const std::string& key) const {
    const auto it = keyIndex_.find(Fold(Utf8ToCp1252(section)) + Separator + Fold(Utf8ToCp1252(key)));
    return it == keyIndex_.end() ? nullptr : &lines_[it->second];
}

long IniFile::FindSection(const std::string& section) const {
    const auto it = sectionIndex_.find(Fold(Utf8ToCp1252(section)));
    return it == sectionIndex_.end() ? -1 : static_cast<long>(it->second);
}

// With the header at 4, keys at 5 and 6, a blank line at 7 and the next header at 8, the result is
// 7: a new key goes directly below the others and the blank line still separates the sections.
std::size_t IniFile::SectionEnd(std::size_t header) const {
    std::size_t end = header + 1;
    for (std::size_t i = header + 1; i < lines_.size() && !lines_[i].isHeader; ++i) {
        if (!Trim(lines_[i].raw).empty()) {
            end = i + 1;
        }
    }
    return end;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    const Line* line = FindKey(section, key);
    // The default is for a missing key only; a key with nothing after '=' gives an empty text.
    return line ? Cp1252ToUtf8(ValueOf(line->raw)) : def;
}

bool IniFile::ParseInteger(const std::string& text, int& value) {
    std::string digits = Trim(text);
    bool negative = false;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.erase(0, 1);
    }
    int base = 10;
    if (!digits.empty() && digits[0] == '$') {
        // The sign is already removed here, so "-$1F" gives -31 and "0x10" gives 16. A bare "0x"
        // stays decimal and fails at the 'x'.
        base = 16;
        digits.erase(0, 1);
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.erase(0, 2);
    }
    long long magnitude = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, magnitude, base);
    if (digits.empty() || ec != std::errc() || ptr != end) {
        return false;
    }
    // The wider type holds 2147483648, so that the smallest int can be read before the range is
    // checked. On failure `value` is left untouched.
    const long long result = negative ? -magnitude : magnitude;
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max()) {
        return false;
    }
    value = static_cast<int>(result);
    return true;
}

IniFile::Number IniFile::ReadNumber(const std::string& section, const std::string& key) const {
    Number number;
    const Line* line = FindKey(section, key);
    if (!line) {
        return number;
    }
    number.status = ParseInteger(ValueOf(line->raw), number.value) ? NumberStatus::Valid : NumberStatus::Invalid;
    return number;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    const Number number = ReadNumber(section, key);
    return number.status == NumberStatus::Valid ? number.value : def;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    // Any number but 0 is true; a word such as "yes" is no number and gives the default.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    const std::string raw = Trim(Utf8ToCp1252(key)) + "=" + Utf8ToCp1252(value);
    const auto it = keyIndex_.find(Fold(Utf8ToCp1252(section)) + Separator + Fold(Utf8ToCp1252(key)));
    if (it != keyIndex_.end()) {
        // The whole line is replaced, so the key takes the spelling of this call.
        lines_[it->second] = ParseLine(raw);
    } else if (const long header = FindSection(section); header >= 0) {
        // A new key goes to the end of the first block with this section name.
        lines_.insert(lines_.begin() + static_cast<long>(SectionEnd(static_cast<std::size_t>(header))),
                      ParseLine(raw));
    } else {
        // A new section is set off by one blank line, unless the file is empty or already ends
        // with one.
        if (!lines_.empty() && !Trim(lines_.back().raw).empty()) {
            lines_.push_back(ParseLine(""));
        }
        std::string sectionHeader = "[";
        sectionHeader += Trim(Utf8ToCp1252(section));
        sectionHeader += ']';
        lines_.push_back(ParseLine(std::move(sectionHeader)));
        lines_.push_back(ParseLine(raw));
    }
    Index();
    return Save();
}

bool IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(const std::string& section) const { return FindSection(section) >= 0; }

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
    return FindKey(section, key) != nullptr;
}

std::vector<std::string> IniFile::ReadSections() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // Lists a repeated section once, at its first header. The name is cut from the raw line
        // because the stored one is in upper case.
        if (lines_[i].isHeader && sectionIndex_.at(lines_[i].section) == i) {
            const std::string trimmed = Trim(lines_[i].raw);
            names.push_back(Cp1252ToUtf8(Trim(trimmed.substr(1, trimmed.find(']') - 1))));
        }
    }
    return names;
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> values;
    const long header = FindSection(section);
    if (header < 0) {
        return values;
    }
    // Stops at the next header, so unlike ReadSectionEntries it sees only the first block of a
    // repeated section.
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < lines_.size() && !lines_[i].isHeader; ++i) {
        if (lines_[i].isKey) {
            values.emplace_back(Cp1252ToUtf8(KeyOf(lines_[i].raw)), Cp1252ToUtf8(ValueOf(lines_[i].raw)));
        }
    }
    return values;
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
    std::vector<std::string> keys;
    for (auto& [key, value] : ReadSectionValues(section)) {
        (void)value;
        keys.push_back(std::move(key));
    }
    return keys;
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionEntries(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    const std::string folded = Fold(Utf8ToCp1252(section));
    bool inSection = false;
    for (const Line& line : lines_) {
        if (line.isHeader) {
            // Decided anew at each header, which picks up later blocks of the same name.
            inSection = line.section == folded;
        } else if (line.isKey && inSection) {
            entries.emplace_back(Cp1252ToUtf8(KeyOf(line.raw)), Cp1252ToUtf8(ValueOf(line.raw)));
        }
    }
    return entries;
}

bool IniFile::EraseSection(const std::string& section) {
    const long header = FindSection(section);
    if (header < 0) {
        // Nothing to remove counts as success, and the file is not written.
        return true;
    }
    auto last = static_cast<std::size_t>(header) + 1;
    // Comments and blank lines up to the next header go with the section.
    while (last < lines_.size() && !lines_[last].isHeader) {
        ++last;
    }
    lines_.erase(lines_.begin() + header, lines_.begin() + static_cast<long>(last));
    Index();
    return Save();
}

bool IniFile::DeleteKey(const std::string& section, const std::string& key) {
    const auto it = keyIndex_.find(Fold(Utf8ToCp1252(section)) + Separator + Fold(Utf8ToCp1252(key)));
    if (it == keyIndex_.end()) {
        return true;
    }
    // Removes one line; if the key repeats, its next entry is the one found from then on.
    lines_.erase(lines_.begin() + static_cast<long>(it->second));
    Index();
    return Save();
}

bool IniFile::Save() {
    std::string bytes;
    for (const Line& line : lines_) {
        bytes += line.raw;
        // Each line ends in CR LF, also when the file that was read had bare line feeds.
        bytes += "\r\n";
    }
    const bool written = WriteFileAtomically(path_, bytes);
    // A failed write does not make a file that was there count as missing.
    exists_ = exists_ || written;
    return written;
}
