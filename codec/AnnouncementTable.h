#pragma once

#include "model/ConfigImage.h"
#include "model/OptionBlock.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The announcements of a configuration: WAV files in the folder "Ansagen" of the program folder,
// converted into headerless PCM files of the same name before a store, and numbered by their slot in
// the announcement table. Names are Windows-1252 texts; a name becomes a file name only when it is a
// plain name, and every path stays inside the announcement folder.

inline constexpr const char* AnnouncementFolderName = "Ansagen";
inline constexpr const char* AnnouncementWavExtension = ".wav";
inline constexpr const char* AnnouncementPcmExtension = ".pcm";
// Stands for no announcement wherever a name is chosen.
inline constexpr const char* NoAnnouncementName = "-----";

inline constexpr std::size_t AnnouncementSlotCount = 1024;
inline constexpr std::size_t AnnouncementLookupCount = 256; // slots that numbers and lookups reach
inline constexpr std::size_t AnnouncementNameLength = 49;   // a 50-byte field with its NUL
inline constexpr std::size_t DeviceAnnouncementCount = 256;
inline constexpr std::size_t AnnouncementListLimit = 54; // listed file names are shorter

// Non-empty, at most `maxLength` bytes, no path separator or drive colon, no "..", no control character.
bool IsPlainAnnouncementName(std::string_view name, std::size_t maxLength = AnnouncementNameLength);

// folder / (name + extension) for a plain name; nothing for any other name.
std::optional<std::filesystem::path> AnnouncementFilePath(const std::filesystem::path& folder,
                                                          std::string_view name, std::string_view extension);

// The names of a table of fixed-size entries (21 or 50 bytes), each up to its first NUL and at most
// entrySize - 1 bytes; a name that is not plain becomes empty. Always DeviceAnnouncementCount names.
std::vector<std::string> CopyAnnouncementNames(std::span<const std::uint8_t> table, std::size_t entrySize);
// The same for names already read; a name that is not plain becomes empty.
std::vector<std::string> PlainAnnouncementNames(std::span<const std::string> names);

struct AnnouncementSlot {
    std::string Name;
    std::uint32_t PcmSize = 0;
    std::int32_t StartOffset = 0;
    std::int32_t EndOffset = 0;
    std::int32_t Number = 0; // 1-based
    std::uint32_t Sum = 0;   // its low 16 bits are the 16-bit sum of the file's bytes
};

class AnnouncementTable {
public:
    enum class Result { Ok, ConversionFailed, FileError };
    // Converts the WAV file of a name into its PCM file; false when it has failed (and said so).
    using Converter = std::function<bool(const std::string& name)>;

    void Clear();

    // The names the configuration uses, each once: with the voice channel on the announcements of the
    // lines, always those of the ISDN, GSM and PSTN remote-access entries, and with the voice channel on
    // the three device announcements, the routine calls and the system messages. "-----" never enters.
    void CollectNames(const ConfigImage& image, const OptionBlock& options);
    // Collects the names, converts each and fills the slots from the PCM files in `folder`. On
    // FileError `FailedName` is the name whose PCM file could not be read.
    Result Collect(const ConfigImage& image, const OptionBlock& options, const std::filesystem::path& folder,
                   const Converter& convert);
    // Size, sum, number and offsets of each named slot from its PCM file; the first name whose file
    // cannot be read (or that is not plain) is returned.
    std::optional<std::string> FillFromPcmFiles(const std::filesystem::path& folder);

    // The WAV files of the folder whose file names are shorter than 54 characters, without ".wav",
    // sorted by name, into the slots from 0 on; Count stays 0.
    void ListWavFiles(const std::filesystem::path& folder);
    // Deletes the PCM file of every named slot; a missing file is no error.
    void DeletePcmFiles(const std::filesystem::path& folder) const;

    // 1-based slot of the name among the first 256 slots; 0 for an empty or unlisted name.
    int FindIndex(std::string_view name) const;
    // The names in slot order, as the codec numbers them.
    std::vector<std::string> Names() const;

    std::uint32_t Count = 0;
    std::uint32_t Total = 0;
    std::array<AnnouncementSlot, AnnouncementSlotCount> Slots{};
    std::string FailedName;

private:
    void Enter(std::string_view name);
};
