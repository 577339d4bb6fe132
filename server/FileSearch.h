#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Attributes of a found file, with the bit values devices know from DOS.
inline constexpr std::uint32_t AttributeReadOnly = 0x01; // the owner cannot write
inline constexpr std::uint32_t AttributeHidden = 0x02;   // the name begins with '.'
inline constexpr std::uint32_t AttributeSystem = 0x04;
inline constexpr std::uint32_t AttributeDirectory = 0x10;
inline constexpr std::uint32_t AttributeArchive = 0x20; // always set
inline constexpr std::uint32_t AttributeDevice = 0x40;  // neither a regular file nor a folder
inline constexpr std::uint32_t AttributeOffline = 0x1000;

struct FoundFile {
    std::string Name;
    std::uint32_t Attributes = 0;
    std::uint64_t Size = 0;
};

// True for a file the transfers send: no folder, hidden, system, device or offline file, and
// below 4 GB.
bool IsPlainFile(const FoundFile& file);

// The matches of a file pattern "folder/name" whose name may hold '*' and '?' (compared without
// regard to case; "*.*" takes names without a point too), in name order.
class FileSearch {
public:
    // Starts a search; false when the folder cannot be read or nothing matches.
    bool Open(const std::string& pattern);
    void Close();
    bool IsOpen() const { return open_; }
    // The next match of any kind; false at the end.
    bool Next(FoundFile& found);
    // The next plain match; false at the end.
    bool NextPlain(FoundFile& found);
    // True when a plain match is still to come.
    bool HasPlain() const;

private:
    std::vector<FoundFile> matches_;
    std::size_t next_ = 0;
    bool open_ = false;
};

// True when the name matches the pattern ('*', '?', case ignored, "*.*" as "*").
bool MatchesPattern(const std::string& name, const std::string& pattern);
