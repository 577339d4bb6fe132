// Status records of a connected device into the service view, as the session hands them over:
// decoded, then shown (LEDs, paths, signal bars, IP panel, versions, tree images). A device
// sends one every few seconds; the goal is below 5 ms a record.

#include "bench/support/GuiBench.h"
#include "link/ManualSessionClock.h"
#include "platform/dialogs/Dialogs.h"
#include "service/Framehlpdsk.h"
#include "shell/Main.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Measures how fast a service view decodes and shows a run of status records made up in advance.
// StatusRecords builds raw byte records that differ from one to the next, so that showing one
// after another keeps changing the view. BM_StatusRecords sets up the main window and the frame,
// gives the frame its system information, and then times decoding and showing together. The setup
// comes before the loop and is not timed.
constexpr int Records = 1000;

// Records that change from one to the next: paths, levels, masks, IP and maintenance time.
std::vector<std::vector<std::uint8_t>> StatusRecords() {
    std::vector<std::vector<std::uint8_t>> records;
    for (int i = 0; i < Records; ++i) {
        std::vector<std::uint8_t> r(183, 0);
        r[0] = 2;
        r[1] = static_cast<std::uint8_t>(i & 0x87);
        r[2] = static_cast<std::uint8_t>(0x1E | (i & 1));
        r[3] = 0x05;
        r[4] = static_cast<std::uint8_t>(i % 3 == 0 ? 2 : 0);
        r[6] = static_cast<std::uint8_t>(i % 5 == 0 ? 1 : 0);
        r[8] = static_cast<std::uint8_t>(i % 101);
        // The shift binds tighter than the ors, so i % 4 lands in bits 4 and 5. For i = 3 this
        // gives 0x04 | 0x30 | 0x40 = 0x74, for i = 2 it gives 0x63.
        r[9] = static_cast<std::uint8_t>((i % 2 ? 0x04 : 0x03) | (i % 4) << 4 | 0x40);
        r[10] = static_cast<std::uint8_t>(i & 0x3F);
        r[11] = static_cast<std::uint8_t>(0x06 | 0x10);
        r[17] = static_cast<std::uint8_t>(i & 7);
        r[18] = static_cast<std::uint8_t>(i % 2 ? 0x80 : 0);
        for (int b = 21; b < 55; ++b) {
            // The cast keeps the low eight bits, so the sum wraps: b = 21 with i = 255 gives 276,
            // stored as 20.
            r[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b + i);
        }
        r[57] = static_cast<std::uint8_t>(i % 32);
        r[58] = static_cast<std::uint8_t>(i % 6);
        for (int b = 60; b < 70; ++b) {
            // Depends on b alone, so each record carries the same ten letters, from I (60 % 26 =
            // 8) to R (69 % 26 = 17).
            r[static_cast<std::size_t>(b)] = 'A' + static_cast<std::uint8_t>(b % 26);
        }
        r[88] = static_cast<std::uint8_t>(i);
        r[117] = static_cast<std::uint8_t>(i % 7);
        for (int k = 0; k < 16; ++k) {
            r[119 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k % 3);
            r[135 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(i % 9);
        }
        records.push_back(std::move(r));
    }
    return records;
}

void BM_StatusRecords(benchmark::State& state) {
    BenchApplication("bench_service");
    const BenchProgramFolder folder;
    const ScriptedDialogs dialogs;
    TMainForm form(folder.Path(), QString());
    form.WorkingImage.IpPathBlock.TcpFctActive = 1;
    form.show();
    ManualSessionClock clock;
    auto* frame = new TFrame_HlpDsk(form, form.centralWidget(), &clock);
    form.HelpdeskFrame = frame;
    form.ServiceViewWindow = frame;
    frame->show();
    std::vector<std::uint8_t> info(96, 0);
    info[1] = 1;
    for (int k = 0; k < 6; ++k) {
        info[77 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(k % 2 ? 1 : 2);
    }
    frame->ShowSystemInfo(ServiceReplies::SystemInfoRecord::Decode(info), 7, "QX V6.10", "610", 0);
    frame->IoTreeReady = true;
    frame->LineConfigured.fill(1);
    frame->LineState.fill(1);
    const auto records = StatusRecords();
    for (auto _ : state) {
        for (const auto& record : records) {
            frame->ShowSystemStatus(ServiceReplies::SystemStatusRecord::Decode(record));
        }
        // Runs once a pass, inside the timed part, so events posted while the 1,000 records were
        // shown are paid for here.
        QCoreApplication::processEvents();
    }
    // Rate and invert together give seconds per record: 3 passes are 3,000 records, and 6 s for
    // them would show as 0.002.
    state.counters["per_record"] = benchmark::Counter(static_cast<double>(state.iterations()) * Records,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    form.ServiceViewWindow = nullptr;
    // The clock is declared after the form and so goes first at the end of the scope. Deleting the
    // frame here ends it while the clock it was given still exists.
    delete frame;
    form.HelpdeskFrame = nullptr;
}

} // namespace

BENCHMARK(BM_StatusRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
