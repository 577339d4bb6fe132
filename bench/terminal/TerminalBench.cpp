// Device text into the shown terminal window, byte by byte as the main window receives it. A line
// at 115,200 bit/s carries about 11.5 KB/s; the window should take text far faster.

#include "bench/support/GuiBench.h"
#include "link/ManualSessionClock.h"
#include "link/forms/Formterm.h"
#include "platform/dialogs/Dialogs.h"
#include "shell/Main.h"

#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

namespace {

constexpr int TextSize = 1 << 20;
// The blocks a socket read typically delivers.
constexpr int BlockSize = 1460;

// 1 MiB of device text, with a line break every `lineLength` characters (0: none).
QByteArray DeviceText(int lineLength) {
    QByteArray text;
    text.reserve(TextSize);
    for (int i = 0; text.size() < TextSize; ++i) {
        if (lineLength > 0 && i % lineLength == lineLength - 2) {
            text += "\r\n";
            i += 1;
        } else {
            text += static_cast<char>('A' + i % 26);
        }
    }
    text.truncate(TextSize);
    return text;
}

void BM_TerminalText(benchmark::State& state) {
    BenchApplication("bench_terminal");
    const BenchProgramFolder folder;
    const ScriptedDialogs dialogs;
    TMainForm form(folder.Path(), QString());
    ManualSessionClock clock;
    auto* term = new TFormTerm(&form, &clock);
    form.TerminalForm = term;
    const QByteArray text = DeviceText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        term->hide();
        term->show();
        for (int start = 0; start < text.size(); start += BlockSize) {
            const int count = std::min<int>(BlockSize, static_cast<int>(text.size()) - start);
            for (int i = 0; i < count; ++i) {
                form.PassTerminalByte(static_cast<std::uint8_t>(text[start + i]), i, count);
            }
            QCoreApplication::processEvents();
        }
        clock.Advance(TFormTerm::ShowDataMs);
        benchmark::DoNotOptimize(term->RichEditTerm->document()->characterCount());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    form.DeleteTerminalForm();
}

} // namespace

// With a line break every 80 characters, and without any.
BENCHMARK(BM_TerminalText)->Arg(80)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
