/*
 * Runs the configuration decoder twice on each input: first on the bytes as they come, then on a
 * copy whose length and checksum fit. Each run builds a Document over the shared cleared records,
 * reads the version and then decodes into the same context. When the decode reports success, the
 * image is encoded again and the result is held against the write limit.
 */
#include "codec/ConfigFile.h"
#include "codec/Dynaspeicherfkt.h"
#include "tests/fuzz/FuzzDocument.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// Image and Options must stay declared above Context, which is initialised from them. A second
// Document would clear the records of the first, so one must be finished before the next is made.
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

// The input with its length word and checksum made to fit, so that the decoder behind them is reached.
std::vector<std::uint8_t> WithFittingFrame(std::span<const std::uint8_t> input) {
    std::vector<std::uint8_t> file(input.begin(), input.end());
    if (file.size() < 4) {
        return file;
    }
    // The length goes in before the sum, which covers it. A 10-byte input gets 0A 00 in bytes 2
    // and 3, then the checksum of bytes 2 to 9 in bytes 0 and 1, low byte first.
    const std::size_t length = std::min<std::size_t>({file.size(), ConfigFile::ReadLimit, 0xFFFF});
    file[2] = static_cast<std::uint8_t>(length);
    file[3] = static_cast<std::uint8_t>(length >> 8);
    const std::uint16_t sum = Dyna_Speicher_Fkt::Checksum16(std::span(file).subspan(2, length - 2));
    file[0] = static_cast<std::uint8_t>(sum);
    file[1] = static_cast<std::uint8_t>(sum >> 8);
    return file;
}

void Decode(std::span<const std::uint8_t> bytes) {
    Document document;
    Dyna_Speicher_Fkt(document.Context).ReadKonfigImage(bytes, Dyna_Speicher_Fkt::ModeVersion);
    if (Dyna_Speicher_Fkt(document.Context).ReadKonfigImage(bytes, Dyna_Speicher_Fkt::ModeDecode) == 1) {
        // Whatever a file brought in, encoding it again stays inside the format.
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
    Decode(input);
    Decode(WithFittingFrame(input));
    return 0;
}
