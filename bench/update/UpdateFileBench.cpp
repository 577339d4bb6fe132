#include "servicecenter/update/UpdateFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The update file with every key of every section (the fuzz target's seed).
const std::filesystem::path EveryKeyFile =
    std::filesystem::path(KORVEL_SOURCE_DIR) / "tests/fuzz/corpus/fuzz_update/every-key.ini";

// One device of a batch: the file read and applied to the configuration.
void BM_ReadAndApplyEveryKey(benchmark::State& state) {
    auto image = std::make_unique<ConfigImage>();
    auto options = std::make_unique<OptionBlock>();
    Clear(*image);
    Clear(*options);
    image->SystemTypeWords.ConfigType = 3;
    if (!UpdateFile::Read(EveryKeyFile)) {
        state.SkipWithError("the file with every key is missing");
        return;
    }
    for (auto _ : state) {
        const std::optional<UpdateFile> update = UpdateFile::Read(EveryKeyFile);
        update->ApplyTo(*image, *options);
        benchmark::DoNotOptimize(image->LineNslTable[255].Target[7]);
    }
}

} // namespace

// The goal: under 10 ms a file.
BENCHMARK(BM_ReadAndApplyEveryKey)->Unit(benchmark::kMillisecond);
