// Goals, in the service center window: a post of one row under 5 ms on 10,000 and on 100,000 rows
// (the duplicate check, the write and the grid's refresh); a new order of 10,000 rows with all of
// them selected in read mode under 100 ms; on a table file of 1,000,000 rows the window open with
// its grid filled under 5 s (100,000: under 1 s) and a post with every row selected under 5 ms.
#include "bench/servicecenter/SiteTableFile.h"
#include "bench/support/GuiBench.h"
#include "platform/dialogs/Dialogs.h"
#include "servicecenter/FormConversionCenter.h"
#include "shell/Main.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The main window with its service center over a table of the given number of sites, each with a
// number of its own on both paths.
struct CentreWithRows {
    // Opens the window first and fills the table through the centre's own cursor. The hook has to
    // be in place before the menu item is triggered, since that is what opens the service centre.
    explicit CentreWithRows(int rows) {
        BenchApplication("bench_servicecenter_window");
        TMainForm::MakeServiceCentreWindow = [](TMainForm& main) -> ServiceCentreWindow* {
            return TFormConversion_Center::Open(main);
        };
        form = std::make_unique<TMainForm>(folder.Path(), QString());
        form->FormActivate();
        form->MenuItem("MenuServiceCenteraktivieren")->trigger();
        centre = dynamic_cast<TFormConversion_Center*>(form->ConversionCenterWindow);
        SiteCursor& row = centre->TableConVer;
        // Held until the last row is posted, so that filling does not write the table for each
        // row.
        centre->Table->HoldWrites();
        for (int i = 0; i < rows; ++i) {
            char site[16];
            // Spreads the names out of order without repeating one: 7919 is a prime that does not
            // divide 10,000 or 100,000, so each number below rows comes once. With 10,000 rows, i
            // = 1 gives S007919 and i = 2 gives S005838. The product stays within an int up to
            // about 271,000 rows.
            std::snprintf(site, sizeof site, "S%06d", (i * 7919) % rows);
            row.Append();
            row.SetValue(ColStandort, site);
            row.SetValue(ColWeg, "ISDN");
            row.SetValue(ColRufnummer, "030" + std::to_string(i));
            row.SetValue(ColWeg2, "GSM");
            row.SetValue(ColRufnummer2, "0170" + std::to_string(i));
            row.Post();
        }
        centre->Table->ReleaseWrites();
        // Puts the cursor in the middle, row 5,000 of 10,000, so that the posts timed later do not
        // work on an end of the table.
        centre->TableConVer.MoveTo(rows / 2);
        centre->ShowCursorRow();
    }
    // The form is destroyed here, while the folder and the dialogs it ran with still exist. The
    // hook is static and would otherwise stay set for the next benchmark.
    ~CentreWithRows() {
        form.reset();
        TMainForm::MakeServiceCentreWindow = nullptr;
    }

    // The folder and the dialogs are declared before the form, so they are built before it and
    // destroyed after it.
    BenchProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> form;
    // Not owned: the window is reached through the form and the pointer is of no use once the form
    // is reset.
    TFormConversion_Center* centre = nullptr;
};

// Each pass writes a text that differs from the last, 1%, 2% up to 99%, then 0%, so a post has a
// real change to store. A refused row stops the run, since its time would not be that of a full
// post.
void BM_PostRow(benchmark::State& state) {
    CentreWithRows table(static_cast<int>(state.range(0)));
    TFormConversion_Center& centre = *table.centre;
    int n = 0;
    for (auto _ : state) {
        centre.TableConVerBeforeEdit();
        centre.TableConVer.SetValue(ColGSMQuall, std::to_string(++n % 100) + "%");
        if (!centre.PostRow()) {
            state.SkipWithError("the row was refused");
            break;
        }
    }
}
BENCHMARK(BM_PostRow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Emits the header's signal directly, which runs what is connected to a click without mouse
// events. The column changes with each pass, starting with ColRufnummer, so that no pass asks for
// the order already in force. The count at the end shows that the selection came through the
// reordering whole.
void BM_OrderChangeAllSelected(benchmark::State& state) {
    CentreWithRows table(static_cast<int>(state.range(0)));
    TFormConversion_Center& centre = *table.centre;
    centre.ChBoxReadModus->click();
    centre.DBGrid1->selectAll();
    int column = ColStandort;
    for (auto _ : state) {
        column = column == ColStandort ? ColRufnummer : ColStandort;
        emit centre.DBGrid1->horizontalHeader()->sectionClicked(column);
    }
    if (centre.SelectedRecords().size() != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("the selection was not kept");
    }
}
BENCHMARK(BM_OrderChangeAllSelected)->Arg(10000)->Unit(benchmark::kMillisecond);

// The service center opened over a table file written before.
struct CentreOverFile {
    // Copies the table file into place before the form exists and stops short of opening the
    // service centre, so that a benchmark can time Activate on its own.
    explicit CentreOverFile(int rows) {
        BenchApplication("bench_servicecenter_window");
        TMainForm::MakeServiceCentreWindow = [](TMainForm& main) -> ServiceCentreWindow* {
            return TFormConversion_Center::Open(main);
        };
        std::filesystem::create_directories(folder.dir / "dbf");
        std::filesystem::copy_file(benchtable::TableFile(rows), folder.dir / "dbf" / "ConvCfg.dbf");
        form = std::make_unique<TMainForm>(folder.Path(), QString());
        form->FormActivate();
    }
    ~CentreOverFile() {
        form.reset();
        TMainForm::MakeServiceCentreWindow = nullptr;
    }
    // Returns null if the menu item left no window of this type. The pointer holds only as long as
    // this object's form.
    TFormConversion_Center* Activate() {
        form->MenuItem("MenuServiceCenteraktivieren")->trigger();
        return dynamic_cast<TFormConversion_Center*>(form->ConversionCenterWindow);
    }

    BenchProgramFolder folder;
    ScriptedDialogs dialogs;
    std::unique_ptr<TMainForm> form;
};

// The setup and the teardown lie outside the clock. The object is on the heap so that it can be
// destroyed at a chosen point, while the clock stands.
void BM_OpenWithGridFilled(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto opened = std::make_unique<CentreOverFile>(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        TFormConversion_Center* centre = opened->Activate();
        // The row count is compared with the size of the table file, so a window that opened with
        // a partly filled grid is not taken as a result.
        if (!centre || centre->DBGrid1->model()->rowCount() != state.range(0)) {
            state.SkipWithError("the grid was not filled");
            break;
        }
        // repaint paints at once where update would only queue the painting, so the first drawing
        // of the grid falls within the timed part.
        centre->DBGrid1->viewport()->repaint();
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWithGridFilled)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PostRowAllSelected(benchmark::State& state) {
    CentreOverFile opened(static_cast<int>(state.range(0)));
    TFormConversion_Center& centre = *opened.Activate();
    centre.ChBoxReadModus->click();
    centre.DBGrid1->selectAll();
    // Done after selectAll, so the posts work on the middle row whatever selecting did to the
    // cursor.
    centre.TableConVer.MoveTo(static_cast<int>(state.range(0)) / 2);
    int n = 0;
    for (auto _ : state) {
        centre.TableConVer.SetValue(ColGSMQuall, std::to_string(++n % 100) + "%");
        centre.PostRow();
    }
    // Checked after the loop so that the counting is not timed. The posts must have left all the
    // rows selected, otherwise the times would be for a smaller selection.
    if (centre.SelectedRecords().size() != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("the selection was not kept");
    }
}
BENCHMARK(BM_PostRowAllSelected)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
