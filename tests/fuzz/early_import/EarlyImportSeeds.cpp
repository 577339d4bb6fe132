// Seeds for the importers of the formats 2.91 to 3.30: one file per format and configuration type with
// a record of every kind, built from the formats' layout tables.
#include "tests/codec/LayoutBytes.h"
#include "tests/codec/OldFormatFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The versions are written as hexadecimal digits, so 2.91 is 0x0291. The index into SizeWordsAt is
// the configuration type, so its length also sets how many seeds a format gets.
struct Format {
    const char* Name;
    unsigned FormatByte;
    unsigned Version;
    std::size_t Directory; // the NSL target slots; the other slots follow at the same distances
    std::size_t BoardSlots;
    std::size_t NameSize;
    std::vector<std::size_t> SizeWordsAt; // by configuration type
};

// Repeatable filler that differs by seed and stays below 0x80. Seed 1 gives 1, 38, 75, 112 and
// then 21, since 149 is cut to seven bits.
LayoutBytes Pattern(std::size_t size, unsigned seed) {
    LayoutBytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes.U8(i, (seed + 37 * i) & 0x7F);
    }
    return bytes;
}

// Builds the file from the inside out: Text1, Text2 and Record each return the 16-bit value that
// the referring record or directory slot stores, so a record must be added before whatever points
// to it.
std::vector<std::uint8_t> SeedFile(const Format& format, int type, std::size_t sizeWordsAt) {
    OldFormatFile file(static_cast<std::uint16_t>(format.Version), type, sizeWordsAt);
    OldFormatFile& head = file;
    head.U8(4, format.FormatByte);
    head.U8(20, 1);
    head.U16(8, file.Text2("0;1;1;1;0;1;0;1;1;0;0;0;0;0;0;0;0;0;1;0;0;0;0;Kunde;"));
    const std::size_t nsl = format.Directory;
    const std::uint16_t text1 = file.Text1("0301234");
    const std::uint16_t text2 = file.Text2("Name");
    // The pattern fills the whole record first, and the U16 calls then overwrite the words that
    // hold references or zero. The other way round the filler would wipe the references out.
    LayoutBytes target = Pattern(120, 1);
    target.U16(0, text2).U16(2, 0).U16(4, text1).U16(24, 0).U16(26, 0).U16(32, 0).U16(34, 0);
    head.U16(nsl, file.Record(target));
    head.U16(nsl + 48, file.Record(Pattern(32, 2).U16(0, text2).U16(2, text1)));
    head.U16(nsl + 96, file.Record(Pattern(24, 3).U16(0, text2).U16(2, text1).U16(6, 0).U16(10, 0)));
    const std::uint16_t event = file.Record(Pattern(56, 4));
    // The slots keep their distances in each format: with the directory at 660 the messages start
    // at 1076, with 700 at 1116.
    const std::size_t messages = nsl + 416;
    head.U16(messages, file.Record(Pattern(12, 5).U16(0, event)));
    // Refers to the same event record as the slot before it, so the seed also holds a record
    // reached by two paths. The schedule below is shared in the same way.
    head.U16(messages + 8, file.Record(LayoutBytes(16).U16(0, event).U16(2, text2)));
    const std::uint16_t schedule = file.Record(Pattern(24, 6));
    head.U16(messages + 80, file.Record(Pattern(6, 7).U16(0, schedule).U16(2, 0)));
    head.U16(messages + 88, file.Record(LayoutBytes(4).U16(0, schedule).U16(2, text2)));
    const std::uint16_t twoWay = file.Record(Pattern(96, 8));
    head.U16(messages + 160, file.Record(LayoutBytes(6).U16(0, twoWay)));
    const std::uint16_t channel = file.Record(Pattern(20, 9).U16(4, 0).U16(10, 0));
    // One channel record serves three words of the line, while the last two words are cleared so
    // that no filler stands in them.
    const std::uint16_t line = file.Record(Pattern(26, 10)
                                               .U16(0, text1)
                                               .U16(16, channel)
                                               .U16(18, channel)
                                               .U16(20, channel)
                                               .U16(22, 0)
                                               .U16(24, 0));
    const std::uint16_t port = file.Record(Pattern(12, 11).U16(0, text1).U8(4, 5).U8(8, 6));
    // Line and port hang on the board record, whose reference sits two bytes into the board slot.
    // For 3.30 that is offset 286, with the byte 0x10 at 285.
    head.U16(format.BoardSlots + 2, file.Record(LayoutBytes(20).U16(0, line).U16(16, port)));
    head.U8(format.BoardSlots + 1, 0x10);
    file.Names({"Ansage"}, format.NameSize);
    return file.File();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s 291|328|330 corpus-folder\n", argv[0]);
        return 2;
    }
    const Format formats[] = {
        {"291", 0, 0x0291, 660, 248, 21, {1760, 1892, 2000, 1828}},
        {"328", 0, 0x0328, 660, 248, 21, {1760, 1892, 2000, 1828, 1980, 2088, 1796}},
        {"330", 2, 0x0330, 700, 284, 50, {1844, 2052, 2136, 1988, 2136, 2220, 1880, 1920}},
    };
    for (const Format& format : formats) {
        // The std::string makes this a comparison of the text; two plain char pointers would
        // compare addresses.
        if (argv[1] != std::string(format.Name)) {
            continue;
        }
        std::filesystem::create_directories(argv[2]);
        // Writes type0 to type3 for 291, type0 to type6 for 328 and type0 to type7 for 330.
        for (std::size_t type = 0; type < format.SizeWordsAt.size(); ++type) {
            const auto bytes = SeedFile(format, static_cast<int>(type), format.SizeWordsAt[type]);
            std::ofstream(std::filesystem::path(argv[2]) / ("type" + std::to_string(type)), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
    }
    return 0;
}
