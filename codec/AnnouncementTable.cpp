/*
 * Gathers the announcement names a configuration refers to into numbered slots and measures the
 * PCM file behind each. Collect runs the whole chain: names are entered in a fixed order, checked
 * and converted one by one, then sizes, sums and offsets are filled in from the files. Named slots
 * lie without gaps from slot 0, so the loops that collect and fill stop at the first empty name.
 * File paths are built through AnnouncementFilePath, which refuses names that are not plain.
 * Listing the WAV files reuses the same slots and discards what was collected before.
 */
#include "codec/AnnouncementTable.h"

#include "common/Conversions.h"
#include "common/Cp1252.h"
#include "model/FieldText.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t SumBlockSize = 1024;
constexpr std::uint32_t SlotOverhead = 64;  // added to the total per announcement
constexpr std::int32_t OffsetOverhead = 68; // between the start and the end of a slot

// System-message announcements in the order they are numbered: events 1-6, 8, 7, 9.
constexpr std::array<std::size_t, SysEventCount> SysMsgAnnouncementOrder{0, 1, 2, 3, 4, 5, 7, 6, 8};

bool IsControl(char c) {
    // Where char is signed, a byte such as 0xE4 is negative and would pass for a control character
    // without the cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// The file name of a Windows-1252 name on this system.
fs::path FileName(std::string_view name, std::string_view extension) {
    return fs::path(Cp1252ToUtf8(name) + std::string(extension));
}

// The sum of the file's 16-bit block sums; nothing when it cannot be read.
std::optional<std::uint32_t> BlockSums(const fs::path& path, std::uint32_t& size) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::uint32_t sum = 0;
    size = 0;
    std::array<std::uint8_t, SumBlockSize> block{};
    while (in) {
        // Clears what the previous block left behind, since the sum covers the whole array. With a
        // 1,500-byte file the second read brings 476 bytes and the other 548 must be zero.
        block.fill(0);
        in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
        const auto read = static_cast<std::uint32_t>(in.gcount());
        if (read == 0) {
            break;
        }
        size += read;
        sum += ByteSum16(block);
    }
    // A normal end of file also sets the fail bit, so only the bad bit counts as a read error. An
    // empty file succeeds with size 0 and sum 0.
    if (in.bad()) {
        return std::nullopt;
    }
    return sum;
}

} // namespace

bool IsPlainAnnouncementName(std::string_view name, std::size_t maxLength) {
    return !name.empty() && name.size() <= maxLength &&
           name.find_first_of("/\\:") == std::string_view::npos &&
           name.find("..") == std::string_view::npos && std::none_of(name.begin(), name.end(), IsControl);
}

std::optional<fs::path> AnnouncementFilePath(const fs::path& folder, std::string_view name,
                                             std::string_view extension) {
    if (!IsPlainAnnouncementName(name)) {
        return std::nullopt;
    }
    const fs::path file = FileName(name, extension);
    // Checks again after the conversion to UTF-8 that the result is a single path component, so
    // that joining it cannot leave the folder.
    if (file.has_parent_path() || file.filename() != file) {
        return std::nullopt;
    }
    return folder / file;
}

std::vector<std::string> CopyAnnouncementNames(std::span<const std::uint8_t> table, std::size_t entrySize) {
    std::vector<std::string> names(DeviceAnnouncementCount);
    // Only complete entries are read: 100 bytes of 21-byte entries give four names, and the last
    // 16 bytes are ignored. The test for zero comes first because entrySize - 1 would wrap around.
    for (std::size_t i = 0; i < names.size() && entrySize > 0 && (i + 1) * entrySize <= table.size(); ++i) {
        const auto entry = table.subspan(i * entrySize, entrySize - 1);
        const std::string name(entry.begin(), std::find(entry.begin(), entry.end(), 0));
        if (IsPlainAnnouncementName(name, entrySize - 1)) {
            names[i] = name;
        }
    }
    return names;
}

std::vector<std::string> PlainAnnouncementNames(std::span<const std::string> names) {
    std::vector<std::string> plain(names.begin(), names.end());
    // Rejected names are blanked, not erased, so the names behind them keep their positions.
    for (std::string& name : plain) {
        if (!IsPlainAnnouncementName(name)) {
            name.clear();
        }
    }
    return plain;
}

void AnnouncementTable::Clear() {
    Count = 0;
    Total = 0;
    Slots.fill({});
    FailedName.clear();
}

void AnnouncementTable::Enter(std::string_view name) {
    // A name that arrives when all slots are taken is dropped without an error.
    if (name.empty() || name == NoAnnouncementName || FindIndex(name) != 0 || Count >= Slots.size()) {
        return;
    }
    Slots[Count++].Name = name;
}

// The order of these loops decides the slot numbers, because each new name takes the next free
// slot. Changing it renumbers the announcements.
void AnnouncementTable::CollectNames(const ConfigImage& image, const OptionBlock& options) {
    Clear();
    const bool voice = options.VoiceChannelOn != 0;
    if (voice) {
        for (const LineVoiceEntry& line : image.LineVoiceTable) {
            Enter(TextOf(line.Announcement));
        }
    }
    for (const IsdnRemoteEntry& entry : image.IsdnRemoteTable) {
        Enter(TextOf(entry.Announcement));
    }
    for (const GsmRemoteEntry& entry : image.GsmRemoteTable) {
        Enter(TextOf(entry.Announcement));
    }
    for (const PstnRemoteEntry& entry : image.PstnRemoteTable) {
        Enter(TextOf(entry.Announcement));
    }
    if (!voice) {
        return;
    }
    for (const auto& name : image.AnnouncementNames) {
        Enter(TextOf(name));
    }
    for (const RoutineVoiceCall& call : image.RoutineVoiceTable) {
        Enter(TextOf(call.AnnouncementName));
    }
    for (const SysMsgVoice& message : image.SysMsgVoiceTable) {
        for (const std::size_t event : SysMsgAnnouncementOrder) {
            Enter(TextOf(message.Announcement[event]));
        }
    }
}

AnnouncementTable::Result AnnouncementTable::Collect(const ConfigImage& image, const OptionBlock& options,
                                                     const fs::path& folder, const Converter& convert) {
    CollectNames(image, options);
    for (const AnnouncementSlot& slot : Slots) {
        if (slot.Name.empty()) {
            break;
        }
        // Tested before the converter is called, so it is handed plain names only.
        if (!IsPlainAnnouncementName(slot.Name)) {
            FailedName = slot.Name;
            return Result::FileError;
        }
        // An empty converter skips this step and uses the PCM files as they are. After a failed
        // conversion FailedName stays empty, the later names are not converted, and the slots keep
        // their names.
        if (convert && !convert(slot.Name)) {
            return Result::ConversionFailed;
        }
    }
    if (const auto failed = FillFromPcmFiles(folder)) {
        FailedName = *failed;
        return Result::FileError;
    }
    return Result::Ok;
}

// Stops at the first unreadable file, leaving the slots before it filled and Total covering only
// those.
std::optional<std::string> AnnouncementTable::FillFromPcmFiles(const fs::path& folder) {
    Total = 0;
    for (std::size_t i = 0; i < Slots.size() && !Slots[i].Name.empty(); ++i) {
        AnnouncementSlot& slot = Slots[i];
        const auto path = AnnouncementFilePath(folder, slot.Name, AnnouncementPcmExtension);
        std::uint32_t size = 0;
        const auto sum = path ? BlockSums(*path, size) : std::nullopt;
        if (!sum) {
            return slot.Name;
        }
        slot.PcmSize = size;
        slot.Sum = *sum;
        Total += size + SlotOverhead;
        slot.Number = static_cast<std::int32_t>(i) + 1;
        slot.StartOffset = i == 0 ? 0 : Slots[i - 1].EndOffset;
        // The size is rounded down to a multiple of four for the offsets, but not for Total. Files
        // of 1,001 and 10 bytes give slots 0 to 1068 and 1068 to 1144, and a Total of 1,139.
        slot.EndOffset = slot.StartOffset + static_cast<std::int32_t>(size & ~3u) + OffsetOverhead;
    }
    return std::nullopt;
}

void AnnouncementTable::ListWavFiles(const fs::path& folder) {
    Clear();
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened sets the error at once, so the loop is skipped and the table
    // stays empty.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string file = Utf8ToCp1252(it->path().filename().string());
        const std::string_view extension = AnnouncementWavExtension;
        // The limit of 54 leaves at most 53 characters, which is a 49-character name plus the
        // extension. A file called just ".wav" is skipped because its name would be empty.
        if (!it->is_regular_file(error) || file.size() >= AnnouncementListLimit ||
            file.size() <= extension.size() || !file.ends_with(extension)) {
            continue;
        }
        const std::string name = file.substr(0, file.size() - extension.size());
        if (IsPlainAnnouncementName(name)) {
            names.push_back(name);
        }
    }
    // Directory iteration has no defined order, so sorting is what makes the slot positions
    // repeatable.
    std::sort(names.begin(), names.end());
    const std::size_t count = std::min(names.size(), Slots.size());
    for (std::size_t i = 0; i < count; ++i) {
        Slots[i].Name = names[i];
    }
}

void AnnouncementTable::DeletePcmFiles(const fs::path& folder) const {
    for (const AnnouncementSlot& slot : Slots) {
        // Unused slots need no check of their own: an empty name is not plain and yields no path.
        if (const auto path = AnnouncementFilePath(folder, slot.Name, AnnouncementPcmExtension)) {
            std::error_code ignored;
            fs::remove(*path, ignored);
        }
    }
}

int AnnouncementTable::FindIndex(std::string_view name) const {
    // Unused slots have empty names, so an empty search would otherwise return the first free
    // slot.
    if (name.empty()) {
        return 0;
    }
    for (std::size_t i = 0; i < AnnouncementLookupCount; ++i) {
        if (Slots[i].Name == name) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// Returns an entry for each slot, the unused ones as empty strings, so that index i still means
// number i + 1.
std::vector<std::string> AnnouncementTable::Names() const {
    std::vector<std::string> names;
    names.reserve(Slots.size());
    for (const AnnouncementSlot& slot : Slots) {
        names.push_back(slot.Name);
    }
    return names;
}
