/*
 * Times DataCheck::Run alone: the image and the options are filled once before the loop, and each
 * pass checks the same data.
 */
#include "bench/report/MaximalConfiguration.h"
#include "model/DataCheck.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Goal: under 50 ms for the fully populated image with every check option on.
void BM_DataCheckMaximalConfiguration(benchmark::State& state) {
    auto image = std::make_unique<ConfigImage>();
    auto options = std::make_unique<OptionBlock>();
    FillMaximalConfiguration(*image, *options);
    // Set after the fill, which clears the option block first.
    options->LineNumbering = 1;
    options->SysMsgLineNumbers = 1;
    DataCheck::Texts texts;
    // Each message is its own key, so no language file is loaded.
    texts.Message = [](const char* key) { return std::string(key); };
    for (auto _ : state) {
        DataCheck::Result result = DataCheck::Run({*image, *options, true, false, true}, texts);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_DataCheckMaximalConfiguration)->Unit(benchmark::kMillisecond);

} // namespace
