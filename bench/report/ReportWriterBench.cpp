/*
 * Times WriteReport on two configurations, without any window. FullReport prepares everything a
 * report needs once: the data, a language file and a selection file in a temporary directory, and
 * the ReportInput that ties them together. The second benchmark refills the same objects with the
 * larger configuration before its loop, so the timed part is the writing alone.
 */
#include "bench/report/MaximalConfiguration.h"
#include "common/LanguageTexts.h"
#include "common/ini/IniFile.h"
#include "report/writer/ReportWriter.h"
#include "tests/codec/FullConfiguration.h"
#include "tests/support/FixtureLanguage.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A fully filled configuration on a GOF device with every block selected.
struct FullReport {
    // Declared first and so destroyed last, after the objects that were opened on its files.
    TempDir Dir;
    std::unique_ptr<ConfigImage> Image = std::make_unique<ConfigImage>();
    std::unique_ptr<OptionBlock> Options = std::make_unique<OptionBlock>();
    ReportMainItems Main;
    std::unique_ptr<LanguageTexts> Texts;
    std::unique_ptr<IniFile> Selection;
    std::unique_ptr<IniFile> Settings;
    // Holds plain pointers to the other members, Main among them, so a FullReport must not be
    // copied or moved: the new object's Input would still point into the old one.
    ReportInput Input;

    FullReport() {
        FillFullConfiguration(*Image, *Options, 5);
        WriteFixtureLanguageFile(Dir / "KorvelNG.txt");
        TempDir::WriteFile(Dir / "Korv_Cfg.ini", "[ReportForm]\r\nRep_FrameKunde=1\r\n");
        Texts = std::make_unique<LanguageTexts>(Dir / "KorvelNG.txt");
        Selection = std::make_unique<IniFile>(Dir / "Korv_Cfg.ini");
        // The fixture writes no KorvelNG.ini, unlike the two files above.
        Settings = std::make_unique<IniFile>(Dir / "KorvelNG.ini");
        Main.GofDeviceType = true;
        Main.LabelGofTypVisible = true;
        Main.LabelGofTypCaption = "GOF-Typ 1";
        Input.Image = Image.get();
        Input.Options = Options.get();
        Input.Main = &Main;
        Input.Texts = Texts.get();
        Input.BlockSelection = Selection.get();
        Input.Settings = Settings.get();
        Input.AnnouncementNames = FullAnnouncementTable();
        // A fixed time keeps the report text the same in every run.
        Input.Clock = [] { return ReportTime{2024, 3, 5, 7, 8, 9, "CET"}; };
        Input.ShortDateFormat = "dd.MM.yyyy";
        Input.LongTimeFormat = "HH:mm:ss";
    }
};

void BM_WriteFullReport(benchmark::State& state) {
    FullReport report;
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteReport(report.Input));
    }
}

// 256 lines, 152 ports and 32 voice targets, every line and port in the report.
void BM_WriteMaximalReport(benchmark::State& state) {
    FullReport report;
    // Overwrites the contents in place, so the pointers already stored in Input stay valid.
    FillMaximalConfiguration(*report.Image, *report.Options);
    for (std::size_t node = 0; node < ReportMainItems::TreeNodeCount; ++node) {
        report.Main.TreeNodeNames[node] = "Knoten " + std::to_string(node);
    }
    // A single entry covers all 256 lines and all 152 ports.
    report.Main.BoardRanges[0] = {0, 1, 256, 1, 152};
    for (auto _ : state) {
        benchmark::DoNotOptimize(WriteReport(report.Input));
    }
}

} // namespace

BENCHMARK(BM_WriteFullReport);
BENCHMARK(BM_WriteMaximalReport);
