/*
 * Measures the repeated construction of one page of the main window over a heavily filled
 * configuration. Everything costly around it happens once before the loop: the announcement files
 * are written, the form is activated, and its working image and option block are cleared and
 * filled. The page reads that state from the form, so the filling has to be finished before the
 * first page is made.
 */
#include "bench/support/GuiBench.h"
#include "model/FieldText.h"
#include "model/ImageDefaults.h"
#include "pages/system/Framesysmeldg.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Main.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A WAV file of 80 ms of silence, 8 kHz, 8 bit; the page only lists the names.
std::string SilentWav() {
    // 640 samples at 8,000 a second make the 80 ms; at one byte each, this is also the length of
    // the data chunk.
    constexpr std::uint32_t samples = 640;
    std::string bytes = "RIFF";
    // WAV numbers are stored low byte first: 8000, or 0x1F40, goes out as 40 1F 00 00.
    const auto put32 = [&bytes](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes += static_cast<char>((value >> shift) & 0xFF);
        }
    };
    const auto put16 = [&bytes](std::uint16_t value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>(value >> 8);
    };
    // The size counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // chunk's head, then the samples.
    put32(36 + samples);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(8000);
    put32(8000);
    put16(1);
    put16(8);
    bytes += "data";
    put32(samples);
    // Samples of 8 bits are unsigned in WAV, so silence is the middle value 0x80 and not zero.
    bytes.append(samples, '\x80');
    return bytes;
}

// The system messages page built over a configuration with all three channels on, its targets named
// and 1,024 announcements in the folder.
void BM_SystemMessagesPageBuild(benchmark::State& state) {
    BenchApplication("bench_sysmeld");
    const ScriptedDialogs dialogs;
    const BenchProgramFolder folder;
    const TempDir& dir = folder.dir;
    std::filesystem::create_directory(dir / "Ansagen");
    const std::string wav = SilentWav();
    for (int i = 0; i < 1024; ++i) {
        TempDir::WriteFile(dir / "Ansagen" / ("Ansage " + std::to_string(i) + ".wav"), wav);
    }
    TMainForm form(folder.Path(), QString());
    form.FormActivate();
    // Clearing comes after FormActivate and before the settings below, which it would otherwise
    // wipe.
    Clear(form.WorkingImage);
    Clear(form.WorkingOptionBlock);
    form.WorkingImage.SystemTypeWords.ConfigType = 1;
    form.WorkingOptionBlock.DeviceFamily = 2;
    form.WorkingOptionBlock.NslChannelOn = form.WorkingOptionBlock.SmsChannelOn = 1;
    form.WorkingOptionBlock.VoiceChannelOn = 1;
    SetSystemMessageDefaults(form.WorkingImage, form.WorkingOptionBlock, AllChannels);
    for (std::size_t t = 0; t < NslTargetCount; ++t) {
        SetText(form.WorkingImage.NslTargetTable[t].Name, "Leitstelle");
    }
    for (VoiceTargetEntry& target : form.WorkingImage.VoiceTargetTable) {
        SetText(target.Name, "Telefon");
        SetText(target.Number1, "0301234");
    }
    for (auto _ : state) {
        // The page is destroyed at the end of each round, so its teardown is in the measured time
        // too.
        TFrame_SysMeldg page(form.centralWidget());
        benchmark::DoNotOptimize(page.Rows(TFrame_SysMeldEvent::Voice)[8]);
    }
}

} // namespace

// The goal: under 300 ms for one build.
BENCHMARK(BM_SystemMessagesPageBuild)->Unit(benchmark::kMillisecond);
