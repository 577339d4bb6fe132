// Goal: the customer scan over 1,000 customer files written by the codec under 5 s.
#include "bench/support/GuiBench.h"
#include "codec/ConfigurationSave.h"
#include "model/FieldText.h"
#include "model/NewConfiguration.h"
#include "platform/dialogs/Dialogs.h"
#include "servicecenter/FormConversionCenter.h"
#include "shell/Main.h"

#include <QAction>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times one scan of a folder of customer files by the service centre window. WriteCustomerFiles
// fills the folder through the codec, then the main window is opened on it, its service centre is
// started from the menu, and the scan runs with the clock on. The row count of the centre's table
// afterwards shows whether each file gave a row.
constexpr int Files = 1000;

// Builds one configuration and saves it again and again, changing only the system name and the
// customer name. The files are Kunde0.ISDNGSM to Kunde999.ISDNGSM, each holding the name it is
// filed under.
void WriteCustomerFiles(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    auto image = std::make_unique<ConfigImage>();
    auto options = std::make_unique<OptionBlock>();
    NewConfigurationChoice choice;
    choice.ConfigType = 1;
    BuildNewConfiguration(*image, *options, choice);
    for (int i = 0; i < Files; ++i) {
        const std::string name = "Kunde" + std::to_string(i);
        SetText(image->SystemName, name);
        SetText(options->CustomerRecord.CustomerName, name);
        CodecContext context{.Image = *image, .Options = *options};
        Dyna_Speicher_Fkt codec(context);
        SaveConfiguration(codec, context, folder / (name + ".ISDNGSM"), SaveForm::DeviceImage);
    }
}

void BM_ScanCustomerFiles(benchmark::State& state) {
    BenchApplication("bench_servicecenter_scan");
    TMainForm::MakeServiceCentreWindow = [](TMainForm& main) -> ServiceCentreWindow* {
        return TFormConversion_Center::Open(main);
    };
    for (auto _ : state) {
        state.PauseTiming();
        // Made and removed while the clock stands, as is everything but the scan.
        auto folder = std::make_unique<BenchProgramFolder>();
        WriteCustomerFiles(folder->dir / "Daten");
        auto dialogs = std::make_unique<ScriptedDialogs>();
        auto form = std::make_unique<TMainForm>(folder->Path(), QString());
        form->FormActivate(); // reads the texts, the [TypText] extensions among them
        form->MenuItem("MenuServiceCenteraktivieren")->trigger();
        auto* centre = dynamic_cast<TFormConversion_Center*>(form->ConversionCenterWindow);
        state.ResumeTiming();
        centre->ScanCustomerFiles();
        state.PauseTiming();
        // Read before the form is reset, because the window that holds the table is reached
        // through the form.
        const int rows = centre->TableConVer.Count();
        form.reset();
        dialogs.reset();
        folder.reset();
        // The library stops the clock itself when the loop ends, so it has to be running again by
        // then.
        state.ResumeTiming();
        // One row per file is expected. With 999 rows the run is reported as failed with the text
        // "rows: 999" instead of giving a time for an incomplete scan.
        if (rows != Files) {
            state.SkipWithError(("rows: " + std::to_string(rows)).c_str());
            break;
        }
    }
}
BENCHMARK(BM_ScanCustomerFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
