/*
 * Times Dyna_Speicher_Fkt in both directions on one filled configuration, and separately the
 * creation of an empty image and option block. FullDocument owns the data and the context that the
 * codecs work on. The decode benchmark encodes its own input before the loop, and each pass builds
 * a new codec, so no codec state carries over.
 */
#include "codec/Dynaspeicherfkt.h"
#include "tests/codec/FullConfiguration.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct FullDocument {
    std::unique_ptr<ConfigImage> Image = std::make_unique<ConfigImage>();
    std::unique_ptr<OptionBlock> Options = std::make_unique<OptionBlock>();
    std::vector<std::string> Names = FullAnnouncementTable();
    // Members are initialised in declaration order, so Context must stay below Image and Options,
    // which it dereferences.
    CodecContext Context{.Image = *Image, .Options = *Options};

    FullDocument() {
        FillFullConfiguration(*Image, *Options, 5);
        Context.AnnouncementNames = Names;
        // A fixed stamp keeps the encoded time equal from run to run.
        Context.TimeStamp = [] { return FixedTimeStamp; };
    }
};

void BM_EncodeFullConfiguration(benchmark::State& state) {
    FullDocument document;
    for (auto _ : state) {
        Dyna_Speicher_Fkt codec(document.Context);
        codec.Encode();
        benchmark::DoNotOptimize(codec.FileBytes(true));
    }
}
BENCHMARK(BM_EncodeFullConfiguration);

void BM_DecodeFullConfiguration(benchmark::State& state) {
    FullDocument document;
    Dyna_Speicher_Fkt encoder(document.Context);
    encoder.Encode();
    const std::vector<std::uint8_t> file = encoder.FileBytes(true).value();
    for (auto _ : state) {
        Dyna_Speicher_Fkt codec(document.Context);
        benchmark::DoNotOptimize(codec.ReadKonfigImage(file, Dyna_Speicher_Fkt::ModeDecode));
    }
}
BENCHMARK(BM_DecodeFullConfiguration);

// The cleared image and option block a decode into a new document starts from.
void BM_NewDocument(benchmark::State& state) {
    for (auto _ : state) {
        auto image = std::make_unique<ConfigImage>();
        auto options = std::make_unique<OptionBlock>();
        // Handing out the pointers keeps the compiler from dropping the otherwise unused
        // allocations.
        benchmark::DoNotOptimize(image.get());
        benchmark::DoNotOptimize(options.get());
    }
}
BENCHMARK(BM_NewDocument);

} // namespace
