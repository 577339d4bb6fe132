/*
 * Writes nine files, one per configuration type, each with a header text, a target, a message with
 * its event, and a board with line and port. Inner records are added first, because Record returns
 * the reference that the outer record or directory slot stores. The exit code is 2 for a wrong
 * argument count and 1 when a file can't be written.
 */
#include "tests/codec/OldFormatFile.h"

#include <fstream>
#include <string>

// Seeds of the importer fuzz targets: files of format 4.30 (types 0-7) and 4.25 (type 8) built from the
// layout tables, with a few records behind the directory.
int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    constexpr std::size_t SizeWordsAt[] = {1852, 2060, 2144, 1996, 2144, 2228, 1888, 1928, 1992};
    for (int type = 0; type < 9; ++type) {
        OldFormatFile file(type == 8 ? 0x0425 : 0x0430, type, SizeWordsAt[type]);
        file.U8(20, 1);
        file.U16(8, file.Text2("0;1;1;1;0;0;0;0;0;0;0;0;0;0;0;0;0;0;2;0;0;0;0;Kunde;;;;;;;;;;;;;"));
        auto target = OldFormatFile::Blank(120);
        // Put writes the value at the given offset with the given width, here the two-byte
        // reference to the text.
        OldFormatFile::Put(target, 0, file.Text2("Ziel"), 2);
        OldFormatFile::Put(target, 4, file.Text1("10.0.0.1:80"), 2);
        target[28] = 0x03;
        target[29] = 4;
        file.U16(708, file.Record(target));
        auto event = OldFormatFile::Blank(72);
        event[40] = 1;
        OldFormatFile::Put(event, 12, 120, 2);
        auto message = OldFormatFile::Blank(56);
        OldFormatFile::Put(message, 0, file.Record(event), 2);
        file.U16(1124, file.Record(message));
        auto line = OldFormatFile::Blank(32);
        line[0] = 1;
        auto port = OldFormatFile::Blank(28);
        port[9] = 3;
        auto board = OldFormatFile::Blank(20);
        OldFormatFile::Put(board, 0, file.Record(line), 2);
        OldFormatFile::Put(board, 16, file.Record(port), 2);
        file.U8(293, 0x10);
        // The board is added only after its line and port references are in place; its slot
        // follows the byte set at 293.
        file.U16(294, file.Record(board));
        file.Names({"Ansage"}, 50);
        const auto bytes = file.File();
        std::ofstream out(std::string(argv[1]) + "/seed-type" + std::to_string(type) + ".cfg", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The stream's state covers a failed open as well as a failed write.
        if (!out) {
            return 1;
        }
    }
    return 0;
}
