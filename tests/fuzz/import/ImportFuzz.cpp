#include "codec/Dynaspeicherfkt.h"
#include "codec/Dynaspfktv425.h"
#include "codec/Dynaspfktv430.h"
#include "tests/fuzz/FuzzDocument.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The importer named by KORVEL_IMPORTER reads the input as a file of its format. Every offset in it is
// checked; whatever it imports, the current writer can encode it again within the format's limits.

namespace {

struct Document {
    ConfigImage& Image = ClearedRecord<ConfigImage>();
    OptionBlock& Options = ClearedRecord<OptionBlock>();
    std::vector<std::string> DeviceNames;
    CodecContext Context{.Image = Image, .Options = Options};

    Document() {
        Context.DeviceAnnouncementNames = &DeviceNames;
        Context.TimeStamp = [] { return std::uint32_t{1}; };
    }
};

// A version of the importer's range and a known type, so that the decoders behind the checks are reached.
std::vector<std::uint8_t> WithinRange(std::span<const std::uint8_t> input, std::uint16_t version) {
    std::vector<std::uint8_t> file(input.begin(), input.end());
    file.resize(std::max<std::size_t>(file.size(), 24), 0);
    file[14] = static_cast<std::uint8_t>(version);
    file[15] = static_cast<std::uint8_t>(version >> 8);
    file[5] = static_cast<std::uint8_t>(file[5] % 9);
    file[20] = static_cast<std::uint8_t>(file[20] | 1);
    return file;
}

void Import(std::span<const std::uint8_t> bytes) {
    Document document;
    KORVEL_IMPORTER importer(document.Context);
    importer.ReadBytes(bytes, ConfigImporter::ModeVersion);
    if (importer.ReadBytes(bytes, ConfigImporter::ModeDecode) == 1) {
        document.Options.DeviceFamily = 2;
        Dyna_Speicher_Fkt codec(document.Context);
        codec.Encode();
        const auto file = codec.FileBytes(true);
        if (file && file->size() > ConfigFile::WriteLimit) {
            __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    Import(input);
    const std::uint16_t version = size > 0 && (data[0] & 1) != 0 ? 0x0425 : static_cast<std::uint16_t>(0x0331 + (size % 0x100));
    Import(WithinRange(input, version));
    return 0;
}
