// Goal: a read batch over 100 selected rows of a 50,000-row site table against the device
// simulator's direct mode on loopback TCP costs within 10 ms a row of the same batch over a table
// of just those 100 rows. The window's waits run on a test clock that moves on only while one is pending, so they
// take no time. The same batch over a table of just those 100 rows is the comparison: the difference
// per row is what the big table adds.
#include "bench/support/GuiBench.h"
#include "codec/ConfigurationSave.h"
#include "link/ManualSessionClock.h"
#include "model/FieldText.h"
#include "model/NewConfiguration.h"
#include "platform/dialogs/Dialogs.h"
#include "servicecenter/FormConversionCenter.h"
#include "shell/Main.h"
#include "tests/server/LoopbackSupport.h"
#include "tools/devsim/DirectStore.h"
#include "tools/devsim/SimulatedDevice.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Times a read batch from the service centre window against simulated devices in the same process.
// DeviceImage makes the configuration the devices hold, and DeviceRack serves it from a thread of
// its own. BM_ReadBatch fills the site table, selects the rows that carry the rack's address,
// starts the batch and drives both the Qt events and the test clock until read mode ends. The
// number of selected rows is the same for each table size, so the times per row can be compared.
constexpr int BatchRows = 100;

// The window hook captures nothing and reads this pointer when it runs, so each pass can supply a
// clock of its own. It has to be set before the service centre is opened, and the clock must
// outlive the form.
ManualSessionClock* benchClock = nullptr;

// Gets the image by saving a new configuration through the codec and reading the file back, so the
// devices hold the same bytes the program itself writes. The file device.img stays in the given
// folder.
std::vector<std::uint8_t> DeviceImage(const std::filesystem::path& folder) {
    auto image = std::make_unique<ConfigImage>();
    auto options = std::make_unique<OptionBlock>();
    NewConfigurationChoice choice;
    choice.ConfigType = 1;
    BuildNewConfiguration(*image, *options, choice);
    SetText(image->SystemName, "Anlage");
    SetText(options->CustomerRecord.CustomerName, "Kunde");
    CodecContext context{.Image = *image, .Options = *options};
    Dyna_Speicher_Fkt codec(context);
    const std::filesystem::path path = folder / "device.img";
    SaveConfiguration(codec, context, path, SaveForm::DeviceImage);
    const std::string bytes = TempDir::ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

// Simulated devices on one loopback port: each connection gets a device of its own, in turn.
class DeviceRack {
public:
    // The thread starts in the constructor's body, when the listener and the stop flag it uses are
    // already constructed. It serves one connection at a time: the next accept comes only after
    // Run has returned.
    explicit DeviceRack(std::vector<std::uint8_t> image) : image_(std::move(image)) {
        thread_ = std::thread([this] {
            while (!stop_) {
                const int socket = listener_.Accept(200);
                // No connection came, so the loop goes back to test stop_. Without this return the
                // destructor's join could wait for a connection that never comes.
                if (socket < 0) {
                    continue;
                }
                devsim::DeviceOptions options;
                options.Direct = true;
                options.Identity.TypeId = 0x0000B001;
                options.Identity.Structure = 6;
                // A new store for each connection, so nothing one session writes is seen by the
                // next. image_ is not moved from, as later connections need it too.
                options.Data = std::make_shared<devsim::DirectStore>();
                options.Data->Areas[1] = image_;
                devsim::SimulatedDevice(options).Run(socket);
            }
        });
    }
    // The flag must be set before the join, or the loop would not end. The join is needed because
    // destroying a running std::thread terminates the program, and it also waits for a session
    // still in Run.
    ~DeviceRack() {
        stop_ = true;
        thread_.join();
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(listener_.Port()); }

private:
    std::vector<std::uint8_t> image_;
    loopback::PeerListener listener_;
    // Written by the benchmark's thread and read by the rack's, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_ReadBatch(benchmark::State& state) {
    BenchApplication("bench_servicecenter_read");
    const int tableRows = static_cast<int>(state.range(0));
    // The distance between two rows of the batch: 500 in a table of 50,000 rows, 1 in a table of
    // 100. The table needs at least BatchRows rows, since a step of 0 would divide by zero below.
    const int step = tableRows / BatchRows;
    TMainForm::MakeServiceCentreWindow = [](TMainForm& main) -> ServiceCentreWindow* {
        return TFormConversion_Center::Open(main, benchClock);
    };
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchProgramFolder folder;
        TempDir::WriteFile(folder.dir / "KorvelNG.ini", "[Urdo]\r\nUrdoHost=127.0.0.1\r\nAutoStart=0\r\n");
        std::filesystem::create_directories(folder.dir / "Daten");
        DeviceRack rack(DeviceImage(folder.dir.Path()));
        ManualSessionClock clock;
        benchClock = &clock;
        ScriptedDialogs dialogs;
        auto form = std::make_unique<TMainForm>(folder.Path(), QString());
        form->FormActivate();
        form->MenuItem("MenuServiceCenteraktivieren")->trigger();
        auto* centre = dynamic_cast<TFormConversion_Center*>(form->ConversionCenterWindow);
        SiteCursor& row = centre->TableConVer;
        // Held so that the table is written once for all the rows, not once for each post.
        centre->Table->HoldWrites();
        for (int i = 0; i < tableRows; ++i) {
            row.Append();
            char site[16];
            std::snprintf(site, sizeof site, "S%06d", i);
            row.SetValue(ColStandort, site);
            row.SetValue(ColWeg, "IP");
            // Rows 0, 500, 1000 and so on up to 49500 lead to the rack, 100 in all. The others get
            // a loopback address that is not the rack's.
            row.SetValue(ColRufnummer, i % step == 0 ? rack.Address() : "127.0.0.1:1");
            row.Post();
        }
        centre->Table->ReleaseWrites();
        centre->TableConVer.First();
        centre->ShowCursorRow();
        centre->DBEditPwd->setText("1234");
        centre->DBEditUser->setText("Bench");
        centre->ChBoxReadModus->click();
        QTableView* grid = centre->DBGrid1;
        // Uses the same step as the filling loop, so grid row i must be the i-th row added. The
        // zero-padded names keep that true when sorted by site. Select without Clear adds each row
        // to those already selected.
        for (int i = 0; i < tableRows; i += step) {
            grid->selectionModel()->select(grid->model()->index(i, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        state.ResumeTiming();
        QElapsedTimer elapsed;
        elapsed.start();
        centre->ButtonAnwahl->click();
        // Ends when the window leaves read mode, or after ten minutes so that a stuck batch cannot
        // hang the run.
        while (centre->ReadMode() && elapsed.elapsed() < 600000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            // The sockets work in real time while the window's waits stand on the test clock.
            // Moving it only when something is deferred lets those waits run out without real time
            // passing.
            if (clock.HasDeferred()) {
                clock.Advance(100, [] { QCoreApplication::processEvents(); });
            }
        }
        seconds += elapsed.elapsed() / 1000.0;
        state.PauseTiming();
        // Two ways to fail: read mode is still on after the time limit, or it ended without the
        // closing message in the log.
        if (centre->ReadMode() || !centre->RichEditVerbInfos->toPlainText().contains(centre->Text("MsgAllRecLoaded"))) {
            state.SkipWithError("the batch did not read every row");
        }
        // The form goes before the clock pointer is cleared and before the clock itself leaves the
        // scope, as its window was opened with that clock.
        form.reset();
        benchClock = nullptr;
        state.ResumeTiming();
    }
    // Milliseconds for one row of the batch: 2 s for 100 rows in one pass gives 20. What the big
    // table adds is this figure at 50,000 rows less the one at 100.
    state.counters["ms_per_row"] = benchmark::Counter(seconds * 1000.0 / BatchRows / static_cast<double>(state.iterations()));
    TMainForm::MakeServiceCentreWindow = nullptr;
}
BENCHMARK(BM_ReadBatch)->Arg(BatchRows)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
