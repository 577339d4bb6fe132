/*
 * Exercises the announcement table from collecting names to handling their files. Names are
 * gathered from a configuration image, a callback converts each one, and sizes, block sums and
 * offsets are then taken from the PCM files. The tests write files with predictable bytes into a
 * temporary directory and compare the slots with a sum computed independently here. Further tests
 * cover which names may become paths, how WAV files are listed and PCM files deleted, and what is
 * kept of names that come from a device or a loaded file.
 */
#include "codec/AnnouncementTable.h"

#include "codec/Dynaspeicherfkt.h"
#include "model/FieldText.h"
#include "tests/codec/CodecFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An announcement folder with PCM files of known sizes and bytes.
struct AnnouncementFolder {
    TempDir Dir;
    // Dir has to stay declared above Folder: members are initialised in declaration order, and
    // Folder is built from Dir.
    fs::path Folder = Dir / "Ansagen";

    AnnouncementFolder() { fs::create_directory(Folder); }

    // A file of `size` bytes with byte i = (i * 7 + seed) mod 256.
    std::string Write(const std::string& name, std::size_t size, unsigned seed) const {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            // The pattern wraps at 256: with seed 200, byte 8 is 56 + 200 = 256 and is stored as
            // 0. The seed shifts the pattern, so files written with different seeds differ in
            // content as well as in size.
            bytes[i] = static_cast<char>((i * 7 + seed) % 256);
        }
        TempDir::WriteFile(Folder / name, bytes);
        return bytes;
    }
};

// The sum as the device checks it: the 16-bit sums of the 1,024-byte blocks added up.
std::uint32_t BlockSum(const std::string& bytes) {
    std::uint32_t total = 0;
    for (std::size_t start = 0; start < bytes.size(); start += 1024) {
        unsigned block = 0;
        for (std::size_t i = start; i < std::min(bytes.size(), start + 1024); ++i) {
            // The cast to unsigned char matters: where char is signed, a byte such as 200 would
            // otherwise be added as -56.
            block += static_cast<unsigned char>(bytes[i]);
        }
        // Each block is cut to 16 bits before it is added, but the total is not cut. A full block
        // can reach 1,024 * 255 = 261,120, so the cut does take effect.
        total += block % 65536;
    }
    return total;
}

// Builds an image with one name or more in each source that CollectNames visits. "Eins" stands in
// two lines and in a PSTN entry to show that duplicates are dropped, and "-----" is an entry that
// must not become a name.
std::unique_ptr<ConfigImage> ImageWithAnnouncements() {
    auto image = std::make_unique<ConfigImage>();
    SetText(image->LineVoiceTable[3].Announcement, "Eins");
    SetText(image->LineVoiceTable[9].Announcement, "Eins");
    SetText(image->LineVoiceTable[10].Announcement, "-----");
    SetText(image->GsmRemoteTable[1].Announcement, "Zwei");
    SetText(image->PstnRemoteTable[0].Announcement, "Eins");
    SetText(image->AnnouncementNames[2], "Drei");
    SetText(image->RoutineVoiceTable[0].AnnouncementName, "Vier");
    SetText(image->SysMsgVoiceTable[0].Announcement[6], "Sieben");
    SetText(image->SysMsgVoiceTable[0].Announcement[7], "Acht");
    return image;
}

// Reads the slots directly without looking at Count, so a caller can ask for one more than it
// expects and see that the following slot is empty. The count must not exceed the size of Slots.
std::vector<std::string> FirstNames(const AnnouncementTable& table, std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        names.push_back(table.Slots[i].Name);
    }
    return names;
}

TEST(AnnouncementTable, CollectsEachNameOnceInTheirOrder) {
    const auto image = ImageWithAnnouncements();
    OptionBlock options{};
    AnnouncementTable table;
    options.VoiceChannelOn = 1;
    table.CollectNames(*image, options);
    EXPECT_EQ(table.Count, 6u);
    // Lines, remote access, device announcements, routine calls, system messages (event 8 before 7).
    EXPECT_EQ(FirstNames(table, 7),
              (std::vector<std::string>{"Eins", "Zwei", "Drei", "Vier", "Acht", "Sieben", ""}));
    // Indexes count from 1, which leaves 0 for "not found". The empty name also gives 0, although
    // unused slots hold an empty name.
    EXPECT_EQ(table.FindIndex("Eins"), 1);
    EXPECT_EQ(table.FindIndex("Sieben"), 6);
    EXPECT_EQ(table.FindIndex(""), 0);

    options.VoiceChannelOn = 0;
    // With the voice channel off only the remote-access names remain. "Eins" now comes from its
    // PSTN entry and therefore follows the GSM name "Zwei". The empty third slot shows that the
    // earlier collection was cleared, since "Drei" stood there before.
    table.CollectNames(*image, options);
    EXPECT_EQ(FirstNames(table, 3), (std::vector<std::string>{"Zwei", "Eins", ""}));
}

// The folder's PCM files fix sizes, sums and offsets: end = start + size rounded down to 4 + 68,
// total = sum of (size + 64).
TEST(AnnouncementTable, SlotsFromThePcmFiles) {
    const AnnouncementFolder folder;
    // The three sizes cover the rounding: 2,500 is a multiple of 4, 3,001 goes down to 3,000, and
    // 3 goes down to 0, so that the last slot spans just the 68 extra bytes.
    const std::string eins = folder.Write("Eins.pcm", 2500, 1);
    const std::string zwei = folder.Write("Zwei.pcm", 3001, 200);
    const std::string drei = folder.Write("Drei.pcm", 3, 9);
    ConfigImage image{};
    SetText(image.IsdnRemoteTable[0].Announcement, "Eins");
    SetText(image.IsdnRemoteTable[1].Announcement, "Zwei");
    SetText(image.IsdnRemoteTable[2].Announcement, "Drei");
    std::vector<std::string> converted;
    AnnouncementTable table;
    // The callback stands in for the conversion and only records the names it is given. The PCM
    // files already exist, so Collect finds them when it returns true.
    const auto result = table.Collect(image, OptionBlock{}, folder.Folder, [&](const std::string& name) {
        converted.push_back(name);
        return true;
    });
    ASSERT_EQ(result, AnnouncementTable::Result::Ok);
    EXPECT_EQ(converted, (std::vector<std::string>{"Eins", "Zwei", "Drei"}));
    struct Expected {
        std::uint32_t Size;
        std::int32_t Start;
        std::int32_t End;
        std::uint32_t Sum;
    };
    // Each start is the end of the slot before it: 0 + 2,500 + 68 = 2,568, then 2,568 + 3,000 + 68
    // = 5,636, and finally 5,636 + 68 = 5,704.
    const Expected expected[] = {
        {2500, 0, 2568, BlockSum(eins)},
        {3001, 2568, 2568 + 3000 + 68, BlockSum(zwei)},
        {3, 5636, 5636 + 68, BlockSum(drei)},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const AnnouncementSlot& slot = table.Slots[i];
        EXPECT_EQ(slot.PcmSize, expected[i].Size) << i;
        EXPECT_EQ(slot.StartOffset, expected[i].Start) << i;
        EXPECT_EQ(slot.EndOffset, expected[i].End) << i;
        EXPECT_EQ(slot.Sum, expected[i].Sum) << i;
        EXPECT_EQ(slot.Number, static_cast<std::int32_t>(i) + 1);
    }
    // The total uses the unrounded sizes and 64 extra bytes for each file. It comes to 5,696 and
    // so differs from the last end offset, 5,704.
    EXPECT_EQ(table.Total, 2564u + 3065u + 67u);
    unsigned all = 0;
    for (const char c : zwei) {
        all += static_cast<unsigned char>(c);
    }
    // Cutting a block to 16 bits only removes multiples of 65,536, so the slot's sum and the plain
    // byte sum agree modulo 65,536. In 1,024 bytes of the pattern each byte value occurs four
    // times, giving 130,560, which is cut to 65,024; the two full blocks alone make 130,048.
    EXPECT_EQ(table.Slots[1].Sum % 65536, all % 65536);
    EXPECT_GT(table.Slots[1].Sum, 65535u) << "the block sums are added up, not cut to 16 bits";
}

TEST(AnnouncementTable, CollectStopsAtAFailedConversionOrAMissingFile) {
    const AnnouncementFolder folder;
    folder.Write("Eins.pcm", 10, 0);
    ConfigImage image{};
    SetText(image.IsdnRemoteTable[0].Announcement, "Eins");
    SetText(image.IsdnRemoteTable[1].Announcement, "Fehlt");
    AnnouncementTable table;
    // A false from the callback ends the collection although Eins.pcm exists. In the second run
    // the conversion succeeds, "Eins" passes, and the missing Fehlt.pcm is what stops it.
    EXPECT_EQ(table.Collect(image, OptionBlock{}, folder.Folder, [](const std::string&) { return false; }),
              AnnouncementTable::Result::ConversionFailed);
    EXPECT_EQ(table.Collect(image, OptionBlock{}, folder.Folder, [](const std::string&) { return true; }),
              AnnouncementTable::Result::FileError);
    EXPECT_EQ(table.FailedName, "Fehlt");
}

// Names from files and devices become file names only when they are plain names.
TEST(AnnouncementTable, OnlyPlainNamesBecomePaths) {
    // The length limit lies between 49 and 50 characters. Separators, a drive colon, "..", control
    // characters and the empty name are refused, while spaces and umlauts are accepted.
    const std::pair<std::string, bool> names[] = {
        {"Ansage 1", true},
        {"Tür-Öffner", true},
        {std::string(49, 'a'), true},
        {std::string(50, 'a'), false},
        {"", false},
        {"../Konfig", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {"C:x", false},
        {"a\x01", false},
        {"a\x7f", false},
        {"Zeile\r\nneu", false},
    };
    const fs::path folder = "/tmp/Ansagen";
    for (const auto& [name, plain] : names) {
        EXPECT_EQ(IsPlainAnnouncementName(name), plain) << name;
        const auto path = AnnouncementFilePath(folder, name, AnnouncementPcmExtension);
        EXPECT_EQ(path.has_value(), plain) << name;
        // A refused name yields no path at all, so the result may be dereferenced only after this
        // check.
        if (path) {
            EXPECT_EQ(path->parent_path(), folder);
            EXPECT_EQ(path->extension(), ".pcm");
        }
    }

    const AnnouncementFolder files;
    fs::create_directory(files.Dir / "aussen");
    // Write joins the name to Folder, so this file lands beside it. It really exists, which proves
    // that the later FileError comes from the name and not from a missing file.
    files.Write("../aussen/Ziel.pcm", 5, 0);
    ConfigImage image{};
    SetText(image.IsdnRemoteTable[0].Announcement, "../aussen/Ziel");
    std::vector<std::string> converted;
    AnnouncementTable table;
    EXPECT_EQ(table.Collect(image, OptionBlock{}, files.Folder,
                            [&](const std::string& name) {
                                converted.push_back(name);
                                return true;
                            }),
              AnnouncementTable::Result::FileError);
    // The name is refused before the callback runs, so no conversion is attempted for it.
    EXPECT_TRUE(converted.empty());
    EXPECT_EQ(table.FailedName, "../aussen/Ziel");
    // Deletion goes by the names in the table. The refused name must not lead it to the file
    // outside the folder.
    table.DeletePcmFiles(files.Folder);
    EXPECT_TRUE(fs::exists(files.Dir / "aussen" / "Ziel.pcm"));
}

TEST(AnnouncementTable, ListsTheWavFilesAndDeletesTheirPcmFiles) {
    const AnnouncementFolder folder;
    folder.Write("Beta.wav", 1, 0);
    folder.Write("Alpha.wav", 1, 0);
    folder.Write(std::string(49, 'x') + ".wav", 1, 0);
    folder.Write(std::string(50, 'y') + ".wav", 1, 0); // 54 characters
    folder.Write("Gross.WAV", 1, 0);
    folder.Write("Kein.txt", 1, 0);
    fs::create_directory(folder.Folder / "Ordner.wav");
    folder.Write("Alpha.pcm", 1, 0);
    folder.Write("Beta.pcm", 1, 0);
    folder.Write("Fremd.pcm", 1, 0);
    AnnouncementTable table;
    // A stale count is set on purpose, to show that listing WAV files resets it to 0 although the
    // slots receive names.
    table.Count = 5;
    table.ListWavFiles(folder.Folder);
    // The names come out sorted although Beta was written first. The 50-character name, the
    // upper-case extension, the text file and the directory are left out.
    EXPECT_EQ(FirstNames(table, 4), (std::vector<std::string>{"Alpha", "Beta", std::string(49, 'x'), ""}));
    EXPECT_EQ(table.Count, 0u);

    // Count is 0 here, so the deletion has to work from the slot names. Fremd.pcm has no listed
    // WAV file and stays.
    table.DeletePcmFiles(folder.Folder);
    EXPECT_FALSE(fs::exists(folder.Folder / "Alpha.pcm"));
    EXPECT_FALSE(fs::exists(folder.Folder / "Beta.pcm"));
    EXPECT_TRUE(fs::exists(folder.Folder / "Fremd.pcm"));
    EXPECT_TRUE(fs::exists(folder.Folder / "Alpha.wav"));
}

TEST(AnnouncementTable, CopiesDeviceNamesOfBothEntryWidths) {
    for (const std::size_t width : {std::size_t{21}, std::size_t{50}}) {
        SCOPED_TRACE(width);
        std::vector<std::uint8_t> source(256 * width, 0);
        const auto put = [&](std::size_t i, const std::string& name) {
            // Entry i starts at byte i * width, so entry 7 is at 147 for width 21 and at 350 for
            // width 50. No terminator is copied; the zero-filled source supplies it for shorter
            // names.
            std::copy(name.begin(), name.end(), source.begin() + static_cast<std::ptrdiff_t>(i * width));
        };
        put(0, "Ansage");
        put(1, "../boese");
        put(255, "Letzte");
        put(7, std::string(width, 'z')); // fills the entry without a NUL
        const std::vector<std::string> names = CopyAnnouncementNames(source, width);
        ASSERT_EQ(names.size(), 256u);
        EXPECT_EQ(names[0], "Ansage");
        // A name that is not plain becomes empty but keeps its place, so the following entries do
        // not shift.
        EXPECT_EQ(names[1], "");
        // The last byte of an entry is not taken as text, which leaves 20 or 49 characters of a
        // completely filled one.
        EXPECT_EQ(names[7], std::string(width - 1, 'z'));
        EXPECT_EQ(names[255], "Letzte");
    }
}

// The names a file brings for the device are plain names or nothing.
TEST(AnnouncementTable, DeviceNamesOfALoadedFileArePlain) {
    CodecFixture f;
    f.SetAnnouncements({"Gut", "../../etc/boese", "Auch gut"});
    f.Image->SystemTypeWords.ConfigType = 10;
    f.Options->DeviceFamily = 1;
    // The path-like name does not make the read fail: it still returns 1, and only that entry
    // comes back empty.
    ASSERT_EQ(f.Read(f.EncodeFile()), 1);
    EXPECT_EQ(f.DeviceNames[0], "Gut");
    EXPECT_EQ(f.DeviceNames[1], "");
    EXPECT_EQ(f.DeviceNames[2], "Auch gut");
}

} // namespace
