// Arbitrary bytes as the contents of a configuration update file, applied to a filled image under
// each configuration type; applying it a second time must change nothing more.
#include "servicecenter/update/UpdateFile.h"
#include "tests/model/RecordBytes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

// The filled records every input starts from.
std::unique_ptr<ConfigImage> gFilledImage;
OptionBlock gFilledOptions;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFilledImage = std::make_unique<ConfigImage>();
    FillPattern(*gFilledImage);
    FillPattern(gFilledOptions);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const UpdateFile update = UpdateFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    static auto image = std::make_unique<ConfigImage>();
    static auto once = std::make_unique<ConfigImage>();
    static OptionBlock options;
    static OptionBlock optionsOnce;
    *image = *gFilledImage;
    options = gFilledOptions;
    image->SystemTypeWords.ConfigType = (size > 0 ? data[0] : 0) % 13;
    update.ApplyTo(*image, options);
    *once = *image;
    optionsOnce = options;
    update.ApplyTo(*image, options);
    if (std::memcmp(image.get(), once.get(), sizeof(ConfigImage)) != 0 ||
        std::memcmp(&options, &optionsOnce, sizeof(OptionBlock)) != 0) {
        __builtin_trap();
    }
    return 0;
}
