/*
 * Brings one option bit into line with the NSL targets, runs the codec's three encoding steps in
 * their fixed order and writes the file in the chosen form.
 */
#include "codec/ConfigurationSave.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::int32_t FeatureNslKindTwoOrThree = 0x02;

void MarkNslTargetKinds(const ConfigImage& image, OptionBlock& options) {
    // Cleared first, so the bit also goes away once no such target is left.
    options.LineBlocking &= ~FeatureNslKindTwoOrThree;
    if (std::any_of(std::begin(image.NslTargetTable), std::end(image.NslTargetTable),
                    [](const NslTargetEntry& t) { return t.TargetKind == 2 || t.TargetKind == 3; })) {
        options.LineBlocking |= FeatureNslKindTwoOrThree;
    }
}

} // namespace

bool SaveConfiguration(Dyna_Speicher_Fkt& codec, CodecContext& context, const std::filesystem::path& path,
                       SaveForm form) {
    // Must precede BuildHeader, which turns the options into the option text.
    MarkNslTargetKinds(context.Image, context.Options);
    codec.BuildHeader();
    codec.EncodePathBlocks();
    codec.BuildTables();
    if (form == SaveForm::DeviceImage) {
        return codec.WriteKonfigBin(path, false);
    }
    return codec.WriteKonfigBin(path);
}
