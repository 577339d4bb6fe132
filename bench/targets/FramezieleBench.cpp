/*
 * Times building one page of the main window, and taking it down again, with long lists to fill.
 * The folder, the form and its working image are prepared once, outside the loop, and each round
 * then makes a new page on the same form. The image is cleared first and filled afterwards, so
 * each run starts from the same content.
 */
#include "bench/support/GuiBench.h"
#include "model/FieldText.h"
#include "model/ImageDefaults.h"
#include "pages/targets/Frameziele.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Main.h"
#include "widgets/ComboBox.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int AnnouncementFiles = 1024;

// The alarm targets page built over a configuration with every target named and 1,024 announcement
// files in the program folder (the goal is under 300 ms per build).
void BM_TargetsPageBuild(benchmark::State& state) {
    BenchApplication("bench_targets_page");
    const ScriptedDialogs dialogs;
    const BenchProgramFolder folder;
    const TempDir& dir = folder.dir;
    std::filesystem::create_directories(dir / "Ansagen");
    for (int i = 0; i < AnnouncementFiles; ++i) {
        std::ofstream(dir / "Ansagen" / ("Ansage" + std::to_string(i) + ".wav")) << "RIFF";
    }
    TMainForm form(folder.Path(), QString());
    form.FormActivate();
    ConfigImage& image = form.WorkingImage;
    // Drops whatever activating the form put into the image; the type, defaults and names below
    // must follow it.
    Clear(image);
    image.SystemTypeWords.ConfigType = 7;
    form.WorkingOptionBlock.NslChannelOn = form.WorkingOptionBlock.SmsChannelOn =
        form.WorkingOptionBlock.VoiceChannelOn = 1;
    SetTargetDefaults(image, form.WorkingOptionBlock);
    // Each target gets its own name and number, counted from 1, while PathSelect alternates
    // between 0 and 1.
    for (std::size_t i = 0; i < NslTargetCount; ++i) {
        SetText(image.NslTargetTable[i].Name, "Ziel" + std::to_string(i + 1));
        SetText(image.NslTargetTable[i].CallNumber[0], "10.0.0." + std::to_string(i + 1) + ":9000");
        image.NslTargetTable[i].PathSelect = static_cast<std::int32_t>(i % 2);
    }
    for (VoiceTargetEntry& target : image.VoiceTargetTable) {
        SetText(target.Name, "Sprache");
    }
    for (auto _ : state) {
        TFrame_Ziele page(&form);
        // Reading the count of a filled list keeps the compiler from dropping the work.
        benchmark::DoNotOptimize(page.CBoxZVoice->count());
    }
}

} // namespace

BENCHMARK(BM_TargetsPageBuild)->Unit(benchmark::kMillisecond);
