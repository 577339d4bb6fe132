#pragma once

#include "model/ConfigImage.h"
#include "model/OptionBlock.h"
#include "servicecenter/update/UpdateFile.h"
#include "tests/model/RecordBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One key of an update file, as UTF-8 text.
struct IniEntry {
    std::string Section;
    std::string Key;
    std::string Value;
};

// Bytes expected at an offset of the image or of the option block after an update.
struct Patch {
    enum Region { Image, Options } In;
    std::size_t Offset;
    std::string Bytes;
};

inline std::string LittleEndian(std::int32_t value) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF);
    }
    return bytes;
}
inline Patch Word(std::size_t offset, std::int32_t value, Patch::Region in = Patch::Image) {
    return {in, offset, LittleEndian(value)};
}
// A text field of the given width: the Windows-1252 text and zero bytes up to the width.
inline Patch Text(std::size_t offset, std::size_t width, const std::string& cp1252,
                  Patch::Region in = Patch::Image) {
    std::string bytes = cp1252;
    bytes.resize(width, '\0');
    return {in, offset, bytes};
}
inline Patch Octets(std::size_t offset, unsigned a, unsigned b, unsigned c, unsigned d) {
    return {Patch::Image,
            offset,
            {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)}};
}
inline Patch Byte(std::size_t offset, unsigned value) {
    return {Patch::Image, offset, std::string(1, static_cast<char>(value))};
}

inline std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Writes the entries as an ini file with crudini (UTF-8) and turns it into Windows-1252 with iconv
// (or leaves it UTF-8). Values with blanks at an end are set one by one, as a merge would drop them.
inline void WriteUpdateFile(const TempDir& dir, const std::filesystem::path& file,
                            const std::vector<IniEntry>& entries, bool toCp1252 = true) {
    const std::filesystem::path utf8 = dir / "utf8.ini";
    const std::filesystem::path merge = dir / "merge.ini";
    std::filesystem::remove(utf8);
    std::string text = "[Vorspann]\nDatei = Test\n";
    std::string sets;
    std::string section;
    for (const IniEntry& entry : entries) {
        const bool blankEnd =
            !entry.Value.empty() && (entry.Value.front() == ' ' || entry.Value.back() == ' ');
        if (blankEnd) {
            sets += " && crudini --set " + ShellQuoted(utf8.string()) + " " + ShellQuoted(entry.Section) +
                    " " + ShellQuoted(entry.Key) + " " + ShellQuoted(entry.Value);
            continue;
        }
        if (entry.Section != section) {
            section = entry.Section;
            text += "[" + section + "]\n";
        }
        text += entry.Key + " = " + entry.Value + "\n";
    }
    TempDir::WriteFile(merge, text);
    std::string command =
        "crudini --merge " + ShellQuoted(utf8.string()) + " < " + ShellQuoted(merge.string()) + sets;
    command += toCp1252 ? " && iconv -f UTF-8 -t WINDOWS-1252 " + ShellQuoted(utf8.string()) + " > " +
                              ShellQuoted(file.string())
                        : " && cp " + ShellQuoted(utf8.string()) + " " + ShellQuoted(file.string());
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A filled image and option block (no byte 0), a file written from entries and the check of the
// bytes after the update against the bytes before with the patches laid over them.
class UpdateFixture : public ::testing::Test {
protected:
    UpdateFixture() {
        FillPattern(*image);
        FillPattern(*options);
        image->SystemTypeWords.ConfigType = 3; // IP + GSM: every remote-access block
    }

    std::filesystem::path File(const std::vector<IniEntry>& entries, bool toCp1252 = true) {
        const std::filesystem::path file = dir / "Update.ini";
        WriteUpdateFile(dir, file, entries, toCp1252);
        return file;
    }

    // Applies the file to the image and the option block; false when the file was refused.
    bool Apply(const std::filesystem::path& file) {
        const std::optional<UpdateFile> update = UpdateFile::Read(file);
        if (!update) {
            return false;
        }
        update->ApplyTo(*image, *options);
        return true;
    }

    // Every byte of both records equals the bytes before the update with the patches laid over them.
    void ExpectOnly(const std::vector<unsigned char>& imageBefore,
                    const std::vector<unsigned char>& optionsBefore, const std::vector<Patch>& patches,
                    const std::string& label = {}) {
        std::vector<unsigned char> imageWant = imageBefore;
        std::vector<unsigned char> optionsWant = optionsBefore;
        for (const Patch& patch : patches) {
            std::vector<unsigned char>& want = patch.In == Patch::Image ? imageWant : optionsWant;
            ASSERT_LE(patch.Offset + patch.Bytes.size(), want.size()) << label;
            std::copy(patch.Bytes.begin(), patch.Bytes.end(), want.begin() + static_cast<long>(patch.Offset));
        }
        ExpectBytes(BytesOf(*image), imageWant, "image", label);
        ExpectBytes(BytesOf(*options), optionsWant, "option block", label);
    }

    static void ExpectBytes(const std::vector<unsigned char>& got, const std::vector<unsigned char>& want,
                            const char* what, const std::string& label) {
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (got[i] != want[i]) {
                ADD_FAILURE() << label << ": " << what << " byte " << i << " is " << int(got[i])
                              << ", expected " << int(want[i]);
                return;
            }
        }
    }

    TempDir dir;
    std::unique_ptr<ConfigImage> image = std::make_unique<ConfigImage>();
    std::unique_ptr<OptionBlock> options = std::make_unique<OptionBlock>();
};

// Offsets of the records and of their entries.
#define IMAGE_AT(member) offsetof(ConfigImage, member)
#define CUSTOMER_AT(member) (offsetof(OptionBlock, CustomerRecord) + offsetof(CustomerRecord, member))
#define OPTION_AT(member) offsetof(OptionBlock, member)
template <typename Entry> std::size_t EntryAt(std::size_t table, std::size_t index, std::size_t field) {
    return table + index * sizeof(Entry) + field;
}
