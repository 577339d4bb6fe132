#include "bench/report/MaximalConfiguration.h"
#include "bench/support/GuiBench.h"
#include "platform/dialogs/Dialogs.h"
#include "report/Formreport.h"
#include "shell/Main.h"

#include <QTextEdit>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The report window over the main window that holds the maximal configuration.
void BM_ReportWindowMaximal(benchmark::State& state) {
    BenchApplication("bench_report_window");
    const BenchProgramFolder folder;
    // Messages (announcement files that are missing) are answered, not shown.
    const ScriptedDialogs dialogs;
    TMainForm form(folder.Path(), QString());
    form.FormActivate();
    FillMaximalConfiguration(form.WorkingImage, form.WorkingOptionBlock);
    for (auto _ : state) {
        TFormReport report(&form);
        benchmark::DoNotOptimize(report.RichEdit1->document()->blockCount());
    }
}

} // namespace

BENCHMARK(BM_ReportWindowMaximal)->Unit(benchmark::kMillisecond);
