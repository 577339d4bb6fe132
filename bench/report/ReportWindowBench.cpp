#include "bench/report/MaximalConfiguration.h"
#include "platform/dialogs/Dialogs.h"
#include "report/Formreport.h"
#include "shell/Main.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QTextEdit>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The report window over the main window that holds the maximal configuration.
void BM_ReportWindowMaximal(benchmark::State& state) {
    TempDir runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_report_window";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    // Messages (announcement files that are missing) are answered, not shown.
    const ScriptedDialogs dialogs;
    TempDir dir;
    std::filesystem::copy_file(std::filesystem::path(KORVEL_SOURCE_DIR) / "resources" / "KorvelNG.txt",
                               dir / "KorvelNG.txt");
    TMainForm form(QString::fromStdString(dir.Path().string()), QString());
    form.FormActivate();
    FillMaximalConfiguration(form.WorkingImage, form.WorkingOptionBlock);
    for (auto _ : state) {
        TFormReport report(&form);
        benchmark::DoNotOptimize(report.RichEdit1->document()->blockCount());
    }
}

} // namespace

BENCHMARK(BM_ReportWindowMaximal)->Unit(benchmark::kMillisecond);
