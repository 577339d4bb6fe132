// Goal: the name of the next history copy of a customer file, which every save in service-centre
// mode writes, costs the same with 10,000 copies in Daten/History as with none.
#include "bench/support/GuiBench.h"
#include "model/FieldText.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Main.h"

#include <benchmark/benchmark.h>

namespace {

void BM_NextHistoryCopyName(benchmark::State& state) {
    BenchApplication("bench_servicecenter_window");
    BenchProgramFolder folder;
    const ScriptedDialogs dialogs;
    TMainForm form(folder.Path(), QString());
    SetText(form.WorkingImage.SystemName, "Kunde");
    const std::filesystem::path history = folder.dir / "Daten" / "History";
    std::filesystem::create_directories(history);
    for (int i = 1; i <= state.range(0); ++i) {
        TempDir::WriteFile(history / ("Anlage" + std::to_string(i) + ".ISDN.~" + std::to_string(i)), "");
    }
    for (auto _ : state) {
        // Each copy is written, as the save does.
        TempDir::WriteFile(form.NextHistoryCopyName().toStdString(), "");
    }
}
BENCHMARK(BM_NextHistoryCopyName)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
