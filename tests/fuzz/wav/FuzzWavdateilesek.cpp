// Feeds arbitrary files to the WAV reader. The first two bytes choose the mode, quality, options,
// channel and target rate; the rest is the file.
#include "common/wav/Wavdateilesek.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// The input file, in a folder of this run that goes at the end.
const std::filesystem::path& InputPath() {
    static const std::filesystem::path path = MakeFuzzTempFolder() / "input.wav";
    return path;
}

constexpr std::int32_t kTargets[] = {8000, 9600, 11025, 8000};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::uint8_t choice = data[0];
    const std::int32_t mode = std::min(choice & 0x03, 2);
    const std::int32_t quality = (choice >> 2) & 0x07;
    const std::uint32_t options = ((choice & 0x20) ? WavDateiLeseK::kOptionUlaw : 0) |
                                  ((choice & 0x40) ? WavDateiLeseK::kOptionDigest : 0);
    const std::int32_t channel = data[1] & 0x03;
    const std::int32_t target = kTargets[(data[1] >> 2) & 0x03];

    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (!file) {
        return 0;
    }
    std::fwrite(data + 2, 1, size - 2, file);
    std::fclose(file);

    WavDateiLeseK reader(InputPath(), mode, 0, quality, channel, target, options);
    reader.Done().acquire();
    std::uint8_t buffer[777];
    std::uint64_t delivered = 0;
    std::int32_t n = 0;
    while ((n = reader.Read(buffer, sizeof buffer)) > 0) {
        delivered += static_cast<std::uint64_t>(n);
    }
    if (delivered > reader.Available() || (reader.Error() == 0 && !reader.AtEnd())) {
        std::abort();
    }
    reader.Rewind();
    reader.Read(buffer, sizeof buffer);
    return 0;
}
