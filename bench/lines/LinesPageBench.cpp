/*
 * Times the lines page in two ways: building it up to its voice tab, and moving between its page
 * buttons once it stands. Both benchmarks first set up the application, which widgets need, and
 * then a WorstLinesPage, whose main window holds the filled configuration. That setup lies outside
 * the timed loops. The pages read their data through the form, so the fixture must outlive them.
 */
#include "bench/support/GuiBench.h"
#include "model/FieldText.h"
#include "model/ImageDefaults.h"
#include "model/LineTables.h"
#include "pages/lines/Framelinie.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Main.h"
#include "widgets/PageControl.h"

#include <QPushButton>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The worst lines page: the virtual lines with every option on, named targets in every channel and
// 1,024 announcement files to list.
struct WorstLinesPage {
    WorstLinesPage() {
        const TempDir& dir = folder.dir;
        std::filesystem::create_directories(dir / "Ansagen");
        for (int n = 0; n < 1024; ++n) {
            // A0000.wav to A1023.wav take nine characters and the terminator, which fits the 16
            // bytes.
            char name[16];
            std::snprintf(name, sizeof name, "A%04d.wav", n);
            TempDir::WriteFile(dir / "Ansagen" / name, "");
        }
        form = std::make_unique<TMainForm>(folder.Path(), QString());
        form->FormActivate();
        // These are references into the form, and they are filled after FormActivate so that
        // activation cannot replace the values.
        ConfigImage& image = form->WorkingImage;
        OptionBlock& options = form->WorkingOptionBlock;
        SetLineDefaults(image, false);
        image.SystemSettings.MeldgartLock = 1;
        options.NslChannelOn = options.SmsChannelOn = options.VoiceChannelOn = 1;
        options.LineDelays = options.NakPort = options.GroupOption = options.ExternalLed = 1;
        options.LineFunctionOption = options.MaintenanceFunctions = options.SysMsgLineNumbers = 1;
        options.FeatureBits = 0xFF;
        // One loop fills both tables, so the SMS target table must have at least NslTargetCount
        // entries.
        for (std::size_t t = 0; t < NslTargetCount; ++t) {
            SetText(image.NslTargetTable[t].Name, "NSL " + std::to_string(t));
            SetText(image.SmsTargetTable[t].Name, "SMS " + std::to_string(t));
            SetText(image.SmsTargetTable[t].Number, "0171");
        }
        for (std::size_t t = 0; t < VoiceTargetCount; ++t) {
            SetText(image.VoiceTargetTable[t].Name, "Voice " + std::to_string(t));
            SetText(image.VoiceTargetTable[t].Number1, "0171");
        }
    }

    // Members are destroyed in reverse order: the form goes first, while the dialogs and the
    // folder it works with still exist.
    BenchProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> form;
};

void BM_LinesPageBuild(benchmark::State& state) {
    BenchApplication("bench_lines_page");
    WorstLinesPage fixture;
    for (auto _ : state) {
        // The page is local to the pass, so its destruction is timed along with the build and the
        // tab change.
        TFrame_Linie page(fixture.form.get(), 0, VirtualLinesBoardKind, 0);
        page.PageControlLinie->SelectByUser(TFrame_Linie::TabVoice);
        benchmark::DoNotOptimize(page.RowCount);
    }
}

void BM_LinesPageSwitch(benchmark::State& state) {
    BenchApplication("bench_lines_page");
    WorstLinesPage fixture;
    TFrame_Linie page(fixture.form.get(), 0, VirtualLinesBoardKind, 0);
    page.PageControlLinie->SelectByUser(TFrame_Linie::TabVoice);
    int button = 1;
    for (auto _ : state) {
        page.Button[static_cast<std::size_t>(button)]->click();
        // Wraps round so that each click goes to another button than the last: with four buttons
        // the order would be 1, 2, 3, 0, 1.
        button = (button + 1) % TFrame_Linie::PageButtonCount;
        benchmark::DoNotOptimize(page.FirstLine);
    }
}

} // namespace

// Goals: under 300 ms per build, under 200 ms per switch.
BENCHMARK(BM_LinesPageBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesPageSwitch)->Unit(benchmark::kMillisecond);
